#pragma once
// The status line's word after a restart: when the first valid solution
// comes, "First fix 31.4 s after cold start", or "No fix 300 s after cold
// start" when none has come by then. The time counts from the moment the
// restart's command was written to the port to the reading of the fix.

#include "first_fix.h"
#include "recorder.h"

#include <QObject>
#include <QTimer>

class FirstFixStatus : public QObject {
    Q_OBJECT
public:
    static constexpr int TimeoutS = 300;

    explicit FirstFixStatus(Recorder &recorder);

private:
    void Restarted(RestartKind kind, qint64 atMs);
    void OnUpdate(const ReceiverUpdate &update);
    void Stop();

    Recorder &recorder_;
    FirstFixTimer timer_;
    RestartKind kind_ = RestartKind::Cold;
    QTimer timeout_;
};
