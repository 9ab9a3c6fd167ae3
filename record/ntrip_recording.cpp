/*
 * Runs the correction feed and prints what it says, with its counts at the timer's ticks, to
 * standard error; when quiet, the timer stays off and Say prints nothing, but the feed still runs.
 */
#include "ntrip_recording.h"

#include "unattended_recording.h"

#include <cstdio>

NtripRecording::NtripRecording(Recorder &recorder, const NtripOptions &options, bool quiet)
    : feed_(recorder, options.client, options.save), quiet_(quiet)
{
    connect(&feed_, &CorrectionFeed::Said, this, &NtripRecording::Say);
    connect(&statusTimer_, &QTimer::timeout, this, [this] {
        const QString line = feed_.CountsLine();
        if (!line.isEmpty())
            Say(line);
    });
}

int NtripRecording::Start()
{
    if (!quiet_)
        statusTimer_.start(UnattendedRecording::StatusIntervalMs);
    return feed_.Start();
}

void NtripRecording::Stop()
{
    feed_.Stop();
    statusTimer_.stop();
}

void NtripRecording::Say(const QString &text) const
{
    // The temporary byte array lives until fprintf returns, so its pointer holds that long.
    if (!quiet_)
        std::fprintf(stderr, "talvenor-record: %s\n", text.toLocal8Bit().constData());
}
