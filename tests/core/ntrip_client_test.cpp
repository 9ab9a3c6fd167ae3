// The NTRIP client against a caster of the tests' own on 127.0.0.1.

#include "ntrip_client.h"
#include "rtcm3_frames.h"
#include "test_caster.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const std::string Sourcetable = "STR;RTCM3;Here;RTCM 3.3;1005(10);2;GPS+GLO;EX;DEU;50.00;8.00;0;0;x;none;B;N;0;\r\n"
                                "STR;VRS;Near;RTCM 3.3;1005(10);2;GPS;EX;DEU;50.00;8.00;1;1;x;none;B;N;0;\r\n"
                                "ENDSOURCETABLE\r\n";
const std::string Corrections = Rtcm3Stream({1005, 1077, 1087, 1077});
constexpr const char *Password = "Sesame-77";

std::string Chunk(const std::string &data)
{
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

bool IsSourcetableRequest(const std::string &request) { return request.starts_with("GET / "); }

// A version 2 caster: the sourcetable, and the mountpoints of it to a user
// "ann" with the password, in chunks of uneven sizes.
bool Version2(int fd, const std::string &request, int)
{
    if (IsSourcetableRequest(request)) {
        TestCaster::Write(fd, "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nContent-Type: gnss/sourcetable\r\n"
                              "Connection: close\r\n\r\n" + Sourcetable);
        return false;
    }
    const bool known = request.starts_with("GET /RTCM3 ") || request.starts_with("GET /VRS ");
    if (!known) {
        TestCaster::Write(fd, "HTTP/1.1 404 Not Found\r\nNtrip-Version: Ntrip/2.0\r\n\r\n");
        return false;
    }
    // ann:Sesame-77
    if (request.find("Authorization: Basic YW5uOlNlc2FtZS03Nw==\r\n") == std::string::npos) {
        TestCaster::Write(fd, "HTTP/1.1 401 Unauthorized\r\nNtrip-Version: Ntrip/2.0\r\n\r\n");
        return false;
    }
    TestCaster::Write(fd, "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nTransfer-Encoding: chunked\r\n"
                          "Content-Type: gnss/data\r\n\r\n");
    for (size_t at = 0, size = 7; at < Corrections.size(); at += size, size += 13)
        TestCaster::Write(fd, Chunk(Corrections.substr(at, size)));
    return true;
}

// A version 1 caster: the sourcetable, instead of the stream, for a
// mountpoint it does not have.
bool Version1(int fd, const std::string &request, int)
{
    if (request.starts_with("GET /RTCM3 ")) {
        TestCaster::Write(fd, "ICY 200 OK\r\n" + Corrections);
        return true;
    }
    TestCaster::Write(fd, "SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\n" + Sourcetable);
    return false;
}

struct ClientRun {
    explicit ClientRun(const std::string &url, NtripClientOptions options = {})
    {
        EXPECT_TRUE(ParseNtripUrl(url, options.url)) << url;
        client = std::make_unique<NtripClient>(
            options,
            [this](const uint8_t *bytes, size_t count) {
                std::lock_guard lock(mutex);
                received.append(reinterpret_cast<const char *>(bytes), count);
            },
            [this](const std::string &text) {
                std::lock_guard lock(mutex);
                statuses.push_back(text);
            });
        EXPECT_EQ(client->Start(), 0);
    }
    std::string Received()
    {
        std::lock_guard lock(mutex);
        return received;
    }
    bool Said(const std::string &text)
    {
        std::lock_guard lock(mutex);
        for (const std::string &status : statuses)
            if (status.starts_with(text))
                return true;
        return false;
    }
    std::vector<std::string> Statuses()
    {
        std::lock_guard lock(mutex);
        return statuses;
    }

    std::mutex mutex;
    std::string received;
    std::vector<std::string> statuses;
    std::unique_ptr<NtripClient> client;
};

std::string Url(const TestCaster &caster, const std::string &userInfo, const std::string &mount)
{
    return "ntrip://" + userInfo + "127.0.0.1:" + std::to_string(caster.Port()) + "/" + mount;
}

TEST(NtripClient, Version2ChunkedStreamArrivesWholeAndCounted)
{
    TestCaster caster(Version2);
    ClientRun run(Url(caster, std::string("ann:") + Password + "@", "RTCM3"));
    ASSERT_TRUE(WaitUntil([&] { return run.Received().size() == Corrections.size(); }));
    EXPECT_EQ(run.Received(), Corrections);
    const NtripCounts counts = run.client->Counts();
    EXPECT_TRUE(counts.connected);
    EXPECT_EQ(counts.frames, 4u);
    EXPECT_EQ(counts.broken, 0u);
    EXPECT_EQ(counts.bytes, Corrections.size());
    EXPECT_EQ(counts.messages[1005], 1u);
    EXPECT_EQ(counts.messages[1077], 2u);
    EXPECT_EQ(counts.messages[1087], 1u);
    EXPECT_TRUE(run.Said("NTRIP: connected to ntrip://ann@127.0.0.1:"));

    const std::vector<std::string> requests = caster.Requests();
    ASSERT_EQ(requests.size(), 2u); // the sourcetable, then the mountpoint
    EXPECT_TRUE(IsSourcetableRequest(requests[0]));
    EXPECT_TRUE(requests[1].starts_with("GET /RTCM3 HTTP/1.1\r\n"));
    EXPECT_NE(requests[1].find("Ntrip-Version: Ntrip/2.0\r\n"), std::string::npos);
    EXPECT_NE(requests[1].find("User-Agent: NTRIP Talvenor/"), std::string::npos);
    // No GGA: the mountpoint does not ask for it.
    run.client->SetGga("$GNGGA,120000.00,5000.0000,N,00800.0000,E,1,08,1.0,100.0,M,47.0,M,,*5D\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(caster.Received(), "");
}

struct FailureCase {
    const char *name;
    TestCaster::Answer caster;
    const char *userInfo;
    const char *mount;
    const char *said;
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class NtripClientFailure : public testing::TestWithParam<FailureCase> {};

// Each failure says what is wrong, is tried again after a pause, and never
// shows the password.
TEST_P(NtripClientFailure, SaysWhyAndTriesAgain)
{
    const FailureCase &c = GetParam();
    TestCaster caster(c.caster);
    NtripClientOptions options;
    options.maxRetryPauseS = 1;
    ClientRun run(Url(caster, c.userInfo, c.mount), options);
    ASSERT_TRUE(WaitUntil([&] { return run.Said(std::string(c.said) + "; trying again in 1 s"); }));
    // The next attempt asks for the mountpoint again.
    ASSERT_TRUE(WaitUntil([&] { return caster.Requests().size() >= 3; }));
    run.client->Stop();
    EXPECT_EQ(run.Received(), "");
    for (const std::string &status : run.Statuses())
        EXPECT_EQ(status.find(Password), std::string::npos) << status;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NtripClientFailure,
    testing::Values(FailureCase{"WrongPassword", Version2, "ann:Sesame-78@", "RTCM3", "NTRIP: user or password refused"},
                    FailureCase{"NoUser", Version2, "", "VRS", "NTRIP: user or password refused"},
                    FailureCase{"MissingMountpoint", Version2, "ann:Sesame-77@", "NOPE",
                                "NTRIP: no mountpoint NOPE (the caster has: RTCM3, VRS)"},
                    FailureCase{"MissingMountpointVersion1", Version1, "ann:Sesame-77@", "NOPE",
                                "NTRIP: no mountpoint NOPE (the caster has: RTCM3, VRS)"}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// The network's text, and pauses that double.
TEST(NtripClient, NothingListeningGivesTheNetworkTextAndLongerPauses)
{
    ClientRun run("ntrip://127.0.0.1:1/M");
    ASSERT_TRUE(WaitUntil([&] { return run.Said("NTRIP: 127.0.0.1:1 refused the connection; trying again in 4 s"); }));
    run.client->Stop();
    std::vector<std::string> pauses;
    for (const std::string &status : run.Statuses())
        if (const size_t at = status.find("; trying again in "); at != std::string::npos)
            pauses.push_back(status.substr(at + 18));
    EXPECT_EQ(pauses, (std::vector<std::string>{"1 s", "2 s", "4 s"}));
}

// Version 1: "ICY 200 OK" and the data at once; the mountpoint asks for GGA,
// so the first goes as soon as there is a position, and the caster's drop
// is followed by a new connection after a pause of 1 s.
TEST(NtripClient, Version1StreamWithGgaAndReconnection)
{
    const std::string gga = "$GNGGA,120000.00,5000.0000,N,00800.0000,E,1,08,1.0,100.0,M,47.0,M,,*5D\r\n";
    TestCaster caster([&](int fd, const std::string &request, int index) {
        if (IsSourcetableRequest(request)) {
            TestCaster::Write(fd, "SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\n" + Sourcetable);
            return false;
        }
        TestCaster::Write(fd, "ICY 200 OK\r\n" + Corrections);
        return index == 2; // the first stream (after the sourcetable) is dropped at once
    });
    ClientRun run(Url(caster, "", "VRS"));
    ASSERT_TRUE(WaitUntil([&] { return run.Said("NTRIP: the caster closed the connection; trying again in 1 s"); }));
    ASSERT_TRUE(WaitUntil([&] { return caster.Requests().size() == 3; }));
    ASSERT_TRUE(WaitUntil([&] { return run.Received().size() == 2 * Corrections.size(); }));
    EXPECT_EQ(run.Received(), Corrections + Corrections);
    EXPECT_EQ(run.client->Counts().messages[1077], 4u);
    run.client->SetGga(gga);
    ASSERT_TRUE(WaitUntil([&] { return caster.Received() == gga; }));
}

TEST(NtripClient, StopsAtOnceWhileWaiting)
{
    // A caster that never answers the request.
    TestCaster caster([](int, const std::string &, int) { return true; });
    ClientRun run(Url(caster, "", "M"));
    ASSERT_TRUE(WaitUntil([&] { return !caster.Requests().empty(); }));
    const auto start = Clock::now();
    run.client->Stop();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)); // not the reply's time limit
}

} // namespace

namespace {

TEST(NtripStatusLine, MessagesRateAndTrouble)
{
    const auto counts = [](std::initializer_list<int> numbers, uint64_t bytes, uint64_t broken) {
        NtripCounts c;
        for (const int n : numbers) {
            ++c.messages[size_t(n)];
            ++c.frames;
        }
        c.bytes = bytes;
        c.broken = broken;
        return c;
    };
    const struct {
        NtripCounts counts;
        double rate;
        uint64_t dropped;
        const char *line;
    } cases[] = {
        {counts({}, 0, 0), 0, 0, "NTRIP: no corrections yet"},
        {counts({1127, 1005, 1077, 1087, 1097, 1077}, 5000, 0), 1940, 0, "NTRIP: 1005 1077 1087 1097 1127, 1.9 kB/s"},
        {counts({1005}, 900, 3), 120, 512, "NTRIP: 1005, 0.1 kB/s, 3 broken frames, 512 bytes dropped"},
        {counts({}, 700, 2), 70, 0, "NTRIP: 0.1 kB/s, 2 broken frames"}, // nothing but broken frames
    };
    for (const auto &c : cases)
        EXPECT_EQ(NtripStatusLine(c.counts, c.rate, c.dropped), c.line);
}

} // namespace
