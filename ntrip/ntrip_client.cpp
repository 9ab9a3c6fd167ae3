/*
 * Runs one worker thread that alternates between a connection to the caster and a growing pause.
 * Run fetches the sourcetable until that has worked once, then calls Session, which passes
 * received bytes to the framer and the corrections callback and sends GGA until the connection
 * ends with a reason text. mutex_ guards the GGA text, the connected flag and the framer, which
 * other threads reach through SetGga and Counts; the mount list and sendGga_ are the worker's and
 * take no lock. Stop sets the flag, wakes the worker through a pipe and joins it.
 */
#include "ntrip_client.h"

#include "ntrip_connection.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t MaxSourcetable = size_t(4) << 20;

std::string ReplyFailure(const NtripConnection &connection, const NtripUrl &url,
                         const std::vector<SourcetableMount> &mounts)
{
    switch (connection.Kind()) {
    case NtripReplyKind::Unauthorized:
        return "NTRIP: user or password refused";
    // A sourcetable in answer to a request for a mountpoint is treated like "not found": the
    // caster does not offer that name.
    case NtripReplyKind::NotFound:
    case NtripReplyKind::Sourcetable:
        return MissingMountText(url.mount, mounts);
    default:
        return "NTRIP: the caster answered \"" + std::string(connection.StatusLine()) + "\"";
    }
}

} // namespace

bool FetchSourcetable(const NtripUrl &url, std::string_view version, std::vector<SourcetableMount> &mounts,
                      std::string &failure, int cancelFd)
{
    NtripUrl table = url;
    // An empty mountpoint asks for the table itself; the copy leaves the caller's url as it was.
    table.mount.clear();
    NtripConnection connection(cancelFd);
    std::string body;
    if (!connection.Open(table, version)) {
        failure = connection.Failure();
        return false;
    }
    if (connection.Kind() != NtripReplyKind::Sourcetable) {
        failure = ReplyFailure(connection, table, {});
        return false;
    }
    if (!connection.ReadAll(body, MaxSourcetable)) {
        failure = connection.Failure();
        return false;
    }
    mounts = ParseSourcetable(body);
    return true;
}

std::string NtripStatusLine(const NtripCounts &counts, double bytesPerSecond, uint64_t dropped)
{
    if (counts.bytes == 0)
        return "NTRIP: no corrections yet";
    std::string line = "NTRIP:";
    for (size_t number = 0; number < counts.messages.size(); ++number)
        if (counts.messages[number])
            line += " " + std::to_string(number);
    char rate[48];
    // The comma only follows message numbers: 1900 bytes per second gives ", 1.9 kB/s" after them
    // and " 1.9 kB/s" without any frame.
    std::snprintf(rate, sizeof rate, "%s %.1f kB/s", counts.frames ? "," : "", bytesPerSecond / 1000);
    line += rate;
    if (counts.broken)
        line += ", " + std::to_string(counts.broken) + " broken frames";
    if (dropped)
        line += ", " + std::to_string(dropped) + " bytes dropped";
    return line;
}

NtripClient::NtripClient(NtripClientOptions options, Corrections corrections, Status status)
    : options_(std::move(options)), corrections_(std::move(corrections)), status_(std::move(status))
{
}

int NtripClient::Start()
{
    if (thread_.joinable())
        return 0;
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        return -errno;
    // Cleared before the thread exists, or a restarted client would see the old stop and end at
    // once.
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return 0;
}

// Must not be called from the callbacks: they run on the worker, which cannot join itself.
void NtripClient::Stop()
{
    if (!thread_.joinable())
        return;
    // Set before the write, so that a worker woken by the pipe already finds it true.
    stop_ = true;
    const char one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &one, 1);
    thread_.join();
    // Closed only after the join, because the worker polls the read end until it finishes.
    for (int &end : wake_) {
        ::close(end);
        end = -1;
    }
}

void NtripClient::SetGga(std::string_view sentence)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    gga_.assign(sentence);
}

NtripCounts NtripClient::Counts() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // The framer lives as long as the client, so these counts add up over reconnections.
    NtripCounts counts;
    counts.connected = connected_;
    counts.bytes = framer_.Bytes();
    counts.frames = framer_.Frames();
    counts.broken = framer_.BrokenFrames();
    counts.messages = framer_.MessageCounts();
    return counts;
}

bool NtripClient::Pause(int seconds)
{
    pollfd wake = {wake_[0], POLLIN, 0};
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (!Stopping()) {
        // Worked out anew on each pass, so a poll that returns early does not shorten the pause.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            return true;
        ::poll(&wake, 1, int(left));
    }
    return false;
}

// Whether the mountpoint wants GGA, and the names for a missing one; a
// caster that gives no sourcetable is asked again at the next connection.
void NtripClient::LearnMountpoints()
{
    std::string failure;
    // On failure sendGga_ keeps its value and mountsKnown_ stays false, which makes Run ask again.
    if (!FetchSourcetable(options_.url, options_.version, mounts_, failure, wake_[0]))
        return;
    mountsKnown_ = true;
    const SourcetableMount *mount = FindMount(mounts_, options_.url.mount);
    sendGga_ = options_.ggaAlways || (mount && mount->needsGga);
}

void NtripClient::Run()
{
    const std::string printable = PrintableUrl(options_.url);
    sendGga_ = options_.ggaAlways;
    int pause = 1;
    while (!Stopping()) {
        status_("NTRIP: connecting to " + printable);
        if (!mountsKnown_)
            LearnMountpoints();
        bool delivered = false;
        const std::string reason = Session(delivered);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            connected_ = false;
        }
        if (Stopping())
            break;
        // A connection that brought corrections starts the series over; otherwise the pauses run
        // 1, 2, 4, 8, 16, 32 and then 60 s with the default limit.
        if (delivered)
            pause = 1;
        status_(reason + "; trying again in " + std::to_string(pause) + " s");
        if (!Pause(pause))
            break;
        pause = std::min(pause * 2, options_.maxRetryPauseS);
    }
}

std::string NtripClient::Session(bool &delivered)
{
    NtripConnection connection(wake_[0]);
    if (!connection.Open(options_.url, options_.version))
        return connection.Failure();
    // The caster's table came instead of the stream, so its names are kept for the failure text.
    // mountsKnown_ stays false, and the next round still fetches the table.
    if (connection.Kind() == NtripReplyKind::Sourcetable && !mountsKnown_) {
        std::string body;
        if (connection.ReadAll(body, MaxSourcetable))
            mounts_ = ParseSourcetable(body);
    }
    if (connection.Kind() != NtripReplyKind::Stream)
        return ReplyFailure(connection, options_.url, mounts_);

    {
        const std::lock_guard<std::mutex> lock(mutex_);
        connected_ = true;
    }
    status_("NTRIP: connected to " + PrintableUrl(options_.url));
    std::vector<uint8_t> buffer(NtripConnection::ReadCapacity);
    auto lastData = Clock::now();
    auto nextGga = Clock::time_point::min(); // the first as soon as there is a position
    for (;;) {
        const long n = connection.Read(buffer.data(), 200);
        const auto now = Clock::now();
        if (n > 0) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                framer_.Push(buffer.data(), size_t(n));
            }
            // Called without the lock, so a slow callback does not hold up SetGga or Counts, and
            // it may call them itself.
            corrections_(buffer.data(), size_t(n));
            lastData = now;
            delivered = true;
        } else if (n == NtripConnection::Closed) {
            return "NTRIP: the caster closed the connection";
        } else if (n != NtripConnection::NoData) {
            return connection.Failure();
        }
        if (now - lastData > std::chrono::seconds(options_.idleTimeoutS))
            return "NTRIP: no corrections for " + std::to_string(options_.idleTimeoutS) + " s";
        if (sendGga_ && now >= nextGga) {
            std::string gga;
            {
                // Copied under the lock and sent after it is released, so that SetGga never waits
                // for the network.
                const std::lock_guard<std::mutex> lock(mutex_);
                gga = gga_;
            }
            if (!gga.empty()) {
                if (!connection.Send(gga))
                    return connection.Failure();
                // Moved on only after a sentence was sent; while there is no position, each pass
                // looks again.
                nextGga = now + std::chrono::seconds(options_.ggaIntervalS);
            }
        }
    }
}
