#pragma once
// A caster's corrections on a thread of its own. It connects, asks for the
// mountpoint, hands each piece of the stream to `corrections` and each
// change of state to `status` (both on its thread), checks and counts the
// RTCM 3 frames, and sends the receiver's position as GGA when the
// mountpoint asks for it (or always, when told). A refused or lost
// connection is tried again after 1, 2, 4 ... 60 s. The password never
// appears in a status text.
//
// The caller never waits on the network: Stop() wakes the thread wherever
// it waits and joins it.

#include "ntrip_url.h"
#include "rtcm3_framer.h"
#include "sourcetable.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct NtripClientOptions {
    NtripUrl url;
    std::string version = "0"; // of the User-Agent
    int ggaIntervalS = 10;
    bool ggaAlways = false;    // GGA whatever the sourcetable says
    int idleTimeoutS = 30;     // no bytes this long: the connection is made anew
    int maxRetryPauseS = 60;
};

struct NtripCounts {
    bool connected = false;
    uint64_t bytes = 0;  // of corrections, since the start
    uint64_t frames = 0;
    uint64_t broken = 0;
    std::array<uint32_t, Rtcm3::MessageNumbers> messages = {};
};

class NtripClient {
public:
    using Corrections = std::function<void(const uint8_t *bytes, size_t count)>;
    using Status = std::function<void(const std::string &text)>;

    NtripClient(NtripClientOptions options, Corrections corrections, Status status);
    ~NtripClient() { Stop(); }
    NtripClient(const NtripClient &) = delete;
    NtripClient &operator=(const NtripClient &) = delete;

    // 0, or -errno.
    int Start();
    void Stop();

    // The latest valid position as a GGA sentence with its line end; any
    // thread.
    void SetGga(std::string_view sentence);
    NtripCounts Counts() const;

private:
    void Run();
    // One connection to the mountpoint; the reason it ended, and whether
    // corrections came.
    std::string Session(bool &delivered);
    void LearnMountpoints();
    // Waits the seconds unless stopped; false when stopped.
    bool Pause(int seconds);
    bool Stopping() const { return stop_.load(); }

    const NtripClientOptions options_;
    const Corrections corrections_;
    const Status status_;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::thread thread_;

    // The thread's own.
    std::vector<SourcetableMount> mounts_;
    bool mountsKnown_ = false;
    bool sendGga_ = false;

    mutable std::mutex mutex_;
    std::string gga_;
    bool connected_ = false;
    Rtcm3Framer framer_;
};

// "NTRIP: 1005 1077 1087, 1.9 kB/s": the message numbers that came, and the
// rate; the broken frames and the bytes dropped on the way to the receiver
// when there are any; "NTRIP: no corrections yet" before any.
std::string NtripStatusLine(const NtripCounts &counts, double bytesPerSecond, uint64_t dropped);

// The caster's sourcetable (url.mount is not used), waiting as long as the
// caster takes; false with failure.
bool FetchSourcetable(const NtripUrl &url, std::string_view version, std::vector<SourcetableMount> &mounts,
                      std::string &failure, int cancelFd = -1);
