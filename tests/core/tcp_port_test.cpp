// The network port against the simulator's network line on 127.0.0.1.

#include "serial_port.h"
#include "tcp_port.h"
#include "tcp_server_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Only a guard against hangs; nothing is measured against it.
constexpr auto Guard = std::chrono::seconds(30);

// A reader delivers its callbacks here while the test body waits, so the mutex covers both
// received and lost, and each change to them wakes the waiting side.
class Sink : public ReadThreadSink {
public:
    void OnData(const uint8_t *bytes, int32_t count) override
    {
        std::lock_guard lock(m);
        received.append(reinterpret_cast<const char *>(bytes), size_t(count));
        cv.notify_all();
    }
    void OnLineError() override {}
    void OnPortLost() override
    {
        std::lock_guard lock(m);
        lost = true;
        cv.notify_all();
    }
    // The predicate runs with m already held, so it can read received and lost directly but must
    // not lock m itself. The result is false if the condition still fails after 30 seconds.
    bool WaitFor(const std::function<bool()> &done)
    {
        std::unique_lock lock(m);
        return cv.wait_for(lock, Guard, done);
    }

    std::mutex m;
    std::condition_variable cv;
    std::string received;
    bool lost = false;
};

TEST(TcpAddress, TakesOnlyHostAndPort)
{
    // The two ends of the port range are tried from outside: 0 and 65536 are refused, the latter
    // being one more than a uint16_t holds. Brackets around an IPv6 host are stripped, so "[::1]"
    // yields "::1".
    const struct {
        const char *text;
        bool valid;
        const char *host;
        uint16_t port;
    } cases[] = {
        {"tcp://127.0.0.1:5017", true, "127.0.0.1", 5017},
        {"tcp://gnss-bridge.local:2000", true, "gnss-bridge.local", 2000},
        {"tcp://[::1]:65535", true, "::1", 65535},
        {"tcp://host:0", false, "", 0},
        {"tcp://host:65536", false, "", 0},
        {"tcp://host:", false, "", 0},
        {"tcp://host", false, "", 0},
        {"tcp://:5017", false, "", 0},
        {"tcp://host:50x", false, "", 0},
        {"tcp://a b:5017", false, "", 0},
        {"tcp://host/path:5017", false, "", 0},
        {"tcp://[::1:5017", false, "", 0},
        {"udp://host:5017", false, "", 0},
        {"/dev/ttyUSB0", false, "", 0},
    };
    for (const auto &c : cases) {
        TcpAddress address;
        EXPECT_EQ(ParseTcpAddress(c.text, address), c.valid) << c.text;
        // In the refused rows host and port are mere fillers, so what a failed parse leaves in
        // address is not checked.
        if (c.valid) {
            EXPECT_EQ(address.host, c.host) << c.text;
            EXPECT_EQ(address.port, c.port) << c.text;
        }
    }
}

TEST(TcpPort, CarriesBothWaysAndEndsWhenTheFarSideDrops)
{
    TcpServerLine server;
    ASSERT_EQ(server.Open(0), 0);
    auto sink = std::make_shared<Sink>();
    TcpPort port;
    // Open has to succeed before the server has accepted anything, because Accept is first called
    // further down on this same thread.
    ASSERT_EQ(port.Open(server.Address(), sink), PortResult::Ok);
    // One deadline serves both polling loops below, so accepting and reading share the 30 seconds.
    const auto deadline = std::chrono::steady_clock::now() + Guard;
    while (!server.Accept() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(server.Fd(), 0);

    const std::string fromReceiver = "$GPGGA,120000.00*00\r\n";
    ASSERT_EQ(server.Write(reinterpret_cast<const uint8_t *>(fromReceiver.data()), fromReceiver.size()),
              long(fromReceiver.size()));
    // TCP may deliver the line in pieces, so the wait is for its full length. Using >= lets
    // surplus bytes end the wait too, and the comparison that follows then reports them.
    EXPECT_TRUE(sink->WaitFor([&] { return sink->received.size() >= fromReceiver.size(); }));
    EXPECT_EQ(sink->received, fromReceiver);

    const uint8_t command[] = {0x10, 0x26, 0x10, 0x03};
    size_t written = 0;
    EXPECT_EQ(port.Write(command, sizeof command, &written), PortResult::Ok);
    EXPECT_EQ(written, sizeof command);
    std::vector<uint8_t> heard;
    // A read may return fewer than the four bytes sent, so pieces are gathered until the command
    // is complete or the deadline passes.
    while (heard.size() < sizeof command && std::chrono::steady_clock::now() < deadline) {
        uint8_t buffer[16];
        const long n = server.Read(buffer, sizeof buffer);
        if (n > 0)
            heard.insert(heard.end(), buffer, buffer + n);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(heard, std::vector<uint8_t>(command, command + sizeof command));

    // The server drops while the port is still open, so lost has to come from the far side's end
    // and not from Close.
    server.Drop();
    EXPECT_TRUE(sink->WaitFor([&] { return sink->lost; })) << "a dropped connection ends the reader";
    port.Close();
}

TEST(TcpPort, AddressWhereNothingListensIsRefused)
{
    // Opening and closing a server yields a well-formed address that no longer has a listener.
    TcpServerLine server;
    ASSERT_EQ(server.Open(0), 0);
    const std::string address = server.Address();
    server.Close();
    TcpPort port;
    EXPECT_EQ(port.Open(address.c_str()), PortResult::Refused);
    EXPECT_FALSE(port.IsOpen());
    // This address has no port, so it fails as a name and not as a refused connection.
    EXPECT_EQ(port.Open("tcp://nowhere"), PortResult::InvalidName);
}

} // namespace
