#pragma once
// The running program: the recorder, the accuracy figures,
// the eleven windows created in their order at start, and the dispatch that
// shows each decoded message in them. The main window goes first at the end, because it writes
// the settings that the other windows' state feeds; the recorder goes last,
// after every window that shows it.

#include "accuracy_tracker.h"
#include "windows.h"

#include <memory>

class Recorder;
class DisplayDispatch;

class Program {
public:
    Program();
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    Windows windows;
    Recorder &recorder() { return *recorder_; }
    AccuracyTracker &accuracy() { return accuracy_; }

private:
    std::unique_ptr<Recorder> recorder_;
    // The figures the statistics window shows and the plot's mean.
    AccuracyTracker accuracy_;
    std::unique_ptr<DisplayDispatch> dispatch_;
};
