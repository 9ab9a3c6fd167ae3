#pragma once
// Corrections from a caster for the recording: the NTRIP client for as long
// as the feed runs (across file cuts and searches), its corrections handed
// to the recorder, which writes them to the receiver's port while it
// records; the receiver's position sent back as GGA; and, when asked, the
// correction stream kept beside each record file, under its number, with
// the extension ".rtcm". talvenor-record and the program's corrections
// window each run one.

#include "ntrip_client.h"
#include "recorder.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdio>
#include <memory>

class CorrectionFeed : public QObject {
    Q_OBJECT
public:
    // The client's User-Agent names the program's version; save: the .rtcm files.
    CorrectionFeed(Recorder &recorder, NtripClientOptions client, bool save);
    ~CorrectionFeed() override;

    // 0, or -errno.
    int Start();
    // Ends the connection; nothing waits on the network.
    void Stop();

    // "NTRIP: 1005 1077 1087, 1.9 kB/s", the rate since the last call; empty
    // while not connected.
    QString CountsLine();

signals:
    // The connection's state and failures ("NTRIP: connected to ...",
    // "NTRIP: user or password refused; trying again in 4 s"), and a .rtcm
    // file that cannot be written. Never with the password.
    void Said(const QString &text);

private:
    void OnCorrections(const QByteArray &bytes);
    void OnUpdate(const ReceiverUpdate &update);
    void FollowRecordFile();

    Recorder &recorder_;
    std::unique_ptr<NtripClient> client_;
    QElapsedTimer rateClock_;
    uint64_t bytesAtLastLine_ = 0;
    FILE *saveFile_ = nullptr;
    QString saveName_;
};
