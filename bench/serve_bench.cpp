// What the NMEA server costs its caller: one Send of a position message's
// sentences (GGA, RMC, GSA and PORZD, about 300 bytes) with 0, 1 and 8
// clients that read all, and with 8 of which one reads nothing (dropped
// once its queue is full). Sends go in bursts of a hundred, each burst read
// by every reading client before the next (the wait is not timed), so that
// the clients keep up as they would with a receiver.

#include "nmea_server.h"

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string Message =
    "$GPGGA,120000.00,5128.67792,N,00000.08916,W,1,20,0.8,45.11,M,47.00,M,,*5E\r\n"
    "$GPRMC,120000.00,A,5128.67792,N,00000.08916,W,1.09,92.1,151225,,,A*56\r\n"
    "$GPGSA,A,3,04,13,25,30,65,66,73,77,80,85,88,,1.5,0.8,1.2*0C\r\n"
    "$PORZD,A,2.2*3C\r\n";

int Connect(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    return fd;
}

constexpr int Burst = 100;

// Clients on threads of their own, reading everything until the end.
class Readers {
public:
    // Until every reading client has read `bytes` in all.
    void WaitFor(int64_t bytes) const
    {
        for (const auto &read : read_)
            while (read->load() < bytes)
                std::this_thread::yield();
    }

    Readers(uint16_t port, int count, bool oneSilent)
    {
        for (int i = 0; i < count; ++i) {
            const int fd = Connect(port);
            fds_.push_back(fd);
            if (oneSilent && i == 0)
                continue;
            read_.push_back(std::make_unique<std::atomic<int64_t>>(0));
            threads_.emplace_back([this, fd, &read = *read_.back()] {
                char buffer[65536];
                pollfd p = {fd, POLLIN, 0};
                while (!ended_) {
                    if (poll(&p, 1, 50) <= 0)
                        continue;
                    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                    if (n <= 0)
                        return;
                    read += n;
                }
            });
        }
    }
    ~Readers()
    {
        ended_ = true;
        for (std::thread &t : threads_)
            t.join();
        for (const int fd : fds_)
            close(fd);
    }

private:
    std::vector<int> fds_;
    std::vector<std::unique_ptr<std::atomic<int64_t>>> read_;
    std::vector<std::thread> threads_;
    std::atomic<bool> ended_{false};
};

void BM_Send(benchmark::State &state)
{
    NmeaServer server;
    if (!server.Start({"127.0.0.1", 0}).empty()) {
        state.SkipWithError("cannot listen on 127.0.0.1");
        return;
    }
    const int clients = int(state.range(0));
    Readers readers(server.Port(), clients, state.range(1) != 0);
    while (server.Clients() < clients)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int64_t sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < Burst; ++i)
            server.Send(Message.data(), Message.size());
        sent += Burst * int64_t(Message.size());
        state.PauseTiming();
        readers.WaitFor(sent);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Burst);
    state.counters["dropped"] = double(server.Dropped());
}

} // namespace

BENCHMARK(BM_Send)->ArgNames({"clients", "silent"})->Args({0, 0})->Args({1, 0})->Args({8, 0})->Args({8, 1})->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
