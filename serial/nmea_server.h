#pragma once
// Serves NMEA sentences to other programs (a map, a position daemon): a TCP
// listener on a thread of its own, which takes any number of clients and
// sends each the text handed to Send from the moment it connected on.
//
// Send never waits for a client, nor for the thread's writing to the
// sockets: it copies the text into each client's bounded queue and wakes
// the thread. A client whose queue cannot take a
// piece whole (it reads too slowly) or whose connection fails is dropped
// and counted. A client receives whole sentences in order, none left out:
// one dropped as too slow is given the rest of the sentence its socket was
// taking first, unless it reads nothing for CloseGraceMs.

#include "tcp_port.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The loopback address served on when only a port is given.
constexpr const char *ServeDefaultHost = "127.0.0.1";

// "[ADDRESS:]PORT": PORT alone serves on ServeDefaultHost; ADDRESS is a
// name, an IPv4 address or "[IPv6]", as in tcp:// addresses. False for
// anything else.
bool ParseServeAddress(const char *text, TcpAddress &address);

class NmeaServer {
public:
    // What one client may have waiting: several seconds of a receiver's
    // sentences at any rate a serial line carries.
    static constexpr size_t QueueCapacity = 64 * 1024;
    // What each client's socket is given to send from.
    static constexpr int SocketBuffer = 64 * 1024;
    static constexpr int Backlog = 16;
    static constexpr int CloseGraceMs = 1000;

    NmeaServer();
    ~NmeaServer();
    NmeaServer(const NmeaServer &) = delete;
    NmeaServer &operator=(const NmeaServer &) = delete;

    // Listens on the address (port 0: one the system picks) and starts the
    // thread; "" once serving, else what to tell the user ("Cannot serve
    // NMEA on 127.0.0.1:2947: Address already in use"). A server already
    // running is stopped first.
    std::string Start(const TcpAddress &address);
    // Closes the listener and every client and ends the thread.
    void Stop();
    bool Serving() const { return thread_.joinable(); }
    // The port listened on; 0 when not serving.
    uint16_t Port() const { return port_; }

    // Queues `size` bytes of whole sentences, each ending in a line feed,
    // for every connected client. From one thread at a time.
    void Send(const char *text, size_t size);

    int Clients() const { return clients_.load(std::memory_order_relaxed); }
    // Clients dropped as too slow or lost since Start.
    int64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    struct Client;

    void Run();
    void Accept();
    // Writes what the client's socket takes now; false when the client is to go.
    bool Flush(Client &client);
    bool FinishSentence(Client &client);
    int PollTimeoutMs();
    void Drop(size_t index, bool counted);
    void Wake();

    int listenFd_ = -1;
    int wakeFd_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_; // the clients' list, while Send goes through it or the thread changes it
    std::vector<std::unique_ptr<Client>> clientList_;
    std::atomic<int> clients_{0};
    std::atomic<int64_t> dropped_{0};
};
