#pragma once
// Shows what the recorder decodes: each message goes to the windows that
// use it, in a fixed order and under their check boxes in the main window;
// the windows' own announcements go on to the windows that follow them; and
// the display windows are painted as frames.

#include "frame_pacer.h"
#include "recorder_types.h"
#include "windows.h"

#include <QObject>

class AccuracySession;
class Recorder;
struct ReceiverUpdate;

class DisplayDispatch : public QObject {
    Q_OBJECT
public:
    DisplayDispatch(Recorder &recorder, AccuracySession &session, Windows &windows);

private:
    void ShowMessage(const ReceiverUpdate &update);
    void StartStream();
    void ShowChunk();

    AccuracySession &session_;
    Windows &windows_;
    FramePacer frames_;
};
