// The NMEA server against plain sockets on 127.0.0.1: who gets what, and
// that a client that does not keep up costs the others nothing.

#include "nmea_server.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace {

// The number is padded to eight digits, so sentences 0 to 99999999 are all 71 bytes long with the
// number at bytes 7 to 14. Tests can then cut a stream by length and read the number back. The
// checksum is a constant 00, not computed.
std::string Sentence(int n)
{
    char text[96];
    std::snprintf(text, sizeof text, "$GPTXT,%08d,padding to a receiver's usual length of a sentence*00\r\n", n);
    return text;
}

// A client socket to the server; receiveBuffer > 0 makes its window small.
int Connect(uint16_t port, int receiveBuffer = 0)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before connect, because TCP settles its window scaling in the handshake.
    if (receiveBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// What arrives within a short wait; false once the server has closed the connection.
bool ReadSome(int fd, std::string &into)
{
    pollfd p = {fd, POLLIN, 0};
    // A timeout, or an error of poll, counts as still open, so callers can repeat this through
    // WaitUntil and collect a stream in pieces.
    if (poll(&p, 1, 20) <= 0)
        return true;
    char buffer[65536];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    // Zero is the server's orderly close, a negative value an error such as a reset; both end the
    // connection for the caller.
    if (n <= 0)
        return false;
    into.append(buffer, size_t(n));
    return true;
}

TEST(ServeAddress, TakesPortAloneOrAddressAndPort)
{
    const struct {
        const char *text;
        const char *served; // nullptr: refused
    } cases[] = {
        {"2947", "127.0.0.1:2947"},
        {"0.0.0.0:10110", "0.0.0.0:10110"},
        {"[::1]:2947", "[::1]:2947"},
        {"localhost:65535", "localhost:65535"},
        {"", nullptr},
        {"0", nullptr},
        {"65536", nullptr},
        {":2947", nullptr},
        {"host:", nullptr},
        {"[::1]2947", nullptr},
        {"tcp://127.0.0.1:2947", nullptr},
        {"2947x", nullptr},
    };
    for (const auto &c : cases) {
        TcpAddress address;
        const bool taken = ParseServeAddress(c.text, address);
        EXPECT_EQ(taken, c.served != nullptr) << c.text;
        // A text taken by mistake fails once, on the flag above, and its null pointer is not
        // compared.
        if (taken && c.served) {
            EXPECT_EQ(HostAndPortText(address), c.served) << c.text;
        }
    }
}

TEST(NmeaServer, SaysWhyAnAddressCannotBeServed)
{
    NmeaServer first;
    // Port 0 lets the kernel choose a free port; Port() tells which, and the second server asks
    // for that one while the first still holds it.
    ASSERT_EQ(first.Start({"127.0.0.1", 0}), "");
    const TcpAddress taken{"127.0.0.1", first.Port()};
    NmeaServer second;
    EXPECT_EQ(second.Start(taken), "Cannot serve NMEA on " + HostAndPortText(taken) + ": Address already in use");
    EXPECT_FALSE(second.Serving());
}

// An IPv6 address is served as typed, in brackets.
TEST(NmeaServer, ServesOnIpv6Loopback)
{
    NmeaServer server;
    const std::string failure = server.Start({"::1", 0});
    if (!failure.empty())
        GTEST_SKIP() << "no IPv6 loopback here: " << failure;
    int client = -1;
    ASSERT_EQ(ConnectTcp(("tcp://[::1]:" + std::to_string(server.Port())).c_str(), &client), PortResult::Ok);
    // connect can return before the server has accepted the connection. Waiting for the count
    // keeps the single sentence from going out before there is a client to get it.
    ASSERT_TRUE(WaitUntil([&] { return server.Clients() == 1; }));
    const std::string s = Sentence(1);
    server.Send(s.data(), s.size());
    std::string received;
    ASSERT_TRUE(WaitUntil([&] { return ReadSome(client, received) && received.size() >= s.size(); }));
    EXPECT_EQ(received, s);
    close(client);
}

// One client reads nothing through a small window; the other reads all.
// Each burst is read before the next goes, so only the silent one falls behind.
TEST(NmeaServer, DropsAClientThatDoesNotReadAndTheOthersGetEverySentence)
{
    NmeaServer server;
    ASSERT_EQ(server.Start({"127.0.0.1", 0}), "");
    const int silent = Connect(server.Port(), 4096);
    const int reader = Connect(server.Port());
    ASSERT_GE(silent, 0);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(WaitUntil([&] { return server.Clients() == 2; }));

    // Far more than the silent one's queue and socket buffers hold.
    std::string sent, received;
    // n runs on through both loops, so no number repeats. A burst stops at the first sentence that
    // brings it to half of QueueCapacity, and the reader must have all of it before the next one
    // starts, so its own backlog stays near half a queue.
    for (int n = 0; sent.size() < 32 * NmeaServer::QueueCapacity;) {
        for (size_t burst = 0; burst < NmeaServer::QueueCapacity / 2; ++n) {
            const std::string s = Sentence(n);
            server.Send(s.data(), s.size());
            sent += s;
            burst += s.size();
        }
        ASSERT_TRUE(WaitUntil([&] { return ReadSome(reader, received) && received.size() == sent.size(); }));
    }
    ASSERT_TRUE(WaitUntil([&] { return server.Dropped() == 1; }));
    EXPECT_EQ(server.Clients(), 1);
    EXPECT_EQ(received, sent);

    std::string beforeDrop;
    // ReadSome goes on appending what the socket still holds until it meets the close; the result
    // must be a prefix of what was sent.
    ASSERT_TRUE(WaitUntil([&] { return !ReadSome(silent, beforeDrop); })) << "the silent client is closed";
    EXPECT_EQ(sent.compare(0, beforeDrop.size(), beforeDrop), 0) << "what it took, in order, nothing left out";
    close(silent);
    close(reader);
}

// A client that reads, only too slowly, is dropped at the end of a
// sentence. It reads in small pieces, so that its socket, full by the time
// its queue is, takes sentences in part.
TEST(NmeaServer, ClientDroppedAsTooSlowEndsOnAWholeSentence)
{
    NmeaServer server;
    ASSERT_EQ(server.Start({"127.0.0.1", 0}), "");
    const int slow = Connect(server.Port(), 4096);
    ASSERT_GE(slow, 0);
    ASSERT_TRUE(WaitUntil([&] { return server.Clients() == 1; }));
    std::string sent;
    std::thread feed([&] {
        // At most 71 bytes go out per 250 microseconds, 284 a millisecond, while the client takes
        // at most 200, so its backlog grows. The 64 MiB bound ends the thread if no drop comes.
        // The main thread reads sent only after the join.
        for (int n = 0; server.Dropped() == 0 && sent.size() < (64u << 20); ++n) {
            const std::string s = Sentence(n);
            server.Send(s.data(), s.size());
            sent += s;
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
    });
    std::string received;
    char piece[200];
    for (ssize_t n; (n = recv(slow, piece, sizeof piece, 0)) > 0;) {
        received.append(piece, size_t(n));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    feed.join();
    close(slow);
    EXPECT_EQ(server.Dropped(), 1);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(sent.compare(0, received.size(), received), 0) << "in order, nothing left out";
    EXPECT_TRUE(received.ends_with("\r\n")) << "its last sentence is whole";
}

TEST(NmeaServer, ClientConnectingMidStreamStartsAtASentence)
{
    NmeaServer server;
    ASSERT_EQ(server.Start({"127.0.0.1", 0}), "");
    std::atomic<bool> sending{true};
    std::thread feed([&] {
        for (int n = 0; sending; ++n) {
            const std::string s = Sentence(n % 100000000);
            server.Send(s.data(), s.size());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int client = Connect(server.Port());
    ASSERT_GE(client, 0);
    std::string received;
    const bool enough = WaitUntil([&] { return ReadSome(client, received) && received.size() >= 20 * Sentence(0).size(); });
    // The feed is stopped and joined before the assertion: a failed ASSERT returns from the test,
    // and destroying a thread that is still joinable terminates the program.
    sending = false;
    feed.join();
    ASSERT_TRUE(enough);

    const size_t length = Sentence(0).size();
    // Reads the number of whichever sentence came first; a start in mid-sentence would misalign
    // it. From there the numbers must run on without a gap: the sentence at byte 142 is first + 2.
    // A last piece shorter than a sentence is not compared.
    const int first = std::stoi(received.substr(7, 8));
    for (size_t i = 0; i + length <= received.size(); i += length)
        ASSERT_EQ(received.substr(i, length), Sentence(first + int(i / length))) << "at byte " << i;

    close(client);
    // The feed has ended, so the server must notice the hang-up with no further Send. It counts
    // under Dropped, like a client that is too slow.
    ASSERT_TRUE(WaitUntil([&] { return server.Clients() == 0; })) << "a client that hangs up goes";
    EXPECT_EQ(server.Dropped(), 1);
}

} // namespace
