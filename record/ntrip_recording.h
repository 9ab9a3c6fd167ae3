#pragma once
// talvenor-record's corrections: the NTRIP client for the whole run (across
// file cuts and searches), its corrections handed to the recorder, which
// writes them to the receiver's port while it records; the receiver's
// position sent back as GGA; a status line beside the recording's; and with
// --ntrip-save the correction stream kept beside each record file, under
// its number, with the extension ".rtcm".

#include "ntrip_client.h"
#include "ntrip_options.h"
#include "recorder.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <memory>

class NtripRecording : public QObject {
    Q_OBJECT
public:
    NtripRecording(Recorder &recorder, const NtripOptions &options, bool quiet);
    ~NtripRecording() override;

    // 0, or -errno.
    int Start();
    // Ends the connection; nothing waits on the network.
    void Stop();

private:
    void OnCorrections(const QByteArray &bytes);
    void OnUpdate(const ReceiverUpdate &update);
    void FollowRecordFile();
    void PrintStatusLine();
    void Say(const std::string &text) const;

    Recorder &recorder_;
    const NtripOptions options_;
    const bool quiet_;
    std::unique_ptr<NtripClient> client_;
    QTimer statusTimer_;
    QElapsedTimer rateClock_;
    uint64_t bytesAtLastLine_ = 0;
    // --ntrip-save.
    FILE *saveFile_ = nullptr;
    QString saveName_;
};
