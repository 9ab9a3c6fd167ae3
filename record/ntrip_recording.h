#pragma once
// talvenor-record's corrections: the feed from the caster for the whole run,
// what it says and its counts every status interval on the standard error.

#include "correction_feed.h"
#include "ntrip_options.h"

#include <QObject>
#include <QTimer>

class NtripRecording : public QObject {
    Q_OBJECT
public:
    NtripRecording(Recorder &recorder, const NtripOptions &options, bool quiet);

    // 0, or -errno.
    int Start();
    // Ends the connection; nothing waits on the network.
    void Stop();

private:
    void Say(const QString &text) const;

    CorrectionFeed feed_;
    const bool quiet_;
    QTimer statusTimer_;
};
