#pragma once
// The running program: the recorder, the accuracy session, the tone output,
// the twelve windows created in their order at start, and the dispatch that
// shows each decoded message in them. The main window goes first at the end, because it writes
// the settings that the other windows' state feeds; then the session, and the
// recorder last, after every window that shows them.

#include "accuracy_session.h"
#include "nmea_serving.h"
#include "tone_output.h"
#include "windows.h"

#include <memory>

class Recorder;
class DisplayDispatch;
class FirstFixStatus;
class CorrectionsLink;

class Program {
public:
    Program();
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    Windows windows;
    Recorder &recorder() { return *recorder_; }
    AccuracySession &session() { return *session_; }
    CorrectionsLink &corrections() { return *corrections_; }
    NmeaServing &serving() { return *serving_; }

private:
    std::unique_ptr<Recorder> recorder_;
    // The reference, the plotted points and the accuracy figures that the
    // plot, statistics, profile and options windows share.
    std::unique_ptr<AccuracySession> session_;
    // The NMEA server of the options window, fed by the recorder.
    std::unique_ptr<NmeaServing> serving_;
    // The alert tones of the main and position windows, on the default device.
    ToneOutput tone_;
    std::unique_ptr<DisplayDispatch> dispatch_;
    // The status line's first fix after a restart from the control window.
    std::unique_ptr<FirstFixStatus> firstFix_;
    // The corrections window's connection to a caster.
    std::unique_ptr<CorrectionsLink> corrections_;
};
