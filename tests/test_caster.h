#pragma once
// A caster of the tests' own on 127.0.0.1: it takes one connection at a
// time, reads the request's head, and lets the test's answer() write the
// reply. While answer() says to keep the connection, what the client sends
// afterwards (its GGA sentences) is kept; the connection ends when the client
// closes it or answer() said to drop it.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestCaster {
public:
    // The request's head and its number (0 for the first); whether to keep
    // the connection open after the reply.
    using Answer = std::function<bool(int fd, const std::string &request, int index)>;

    explicit TestCaster(Answer answer) : answer_(std::move(answer))
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listen_, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(listen_, 4) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~TestCaster()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(listen_);
    }

    uint16_t Port() const { return port_; }
    std::vector<std::string> Requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::string Received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }
    static void Write(int fd, const std::string &bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += size_t(n);
        }
    }

private:
    bool Readable(int fd)
    {
        pollfd p = {fd, POLLIN, 0};
        return ::poll(&p, 1, 20) > 0;
    }

    void Run()
    {
        while (!stop_) {
            if (!Readable(listen_))
                continue;
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            Serve(fd);
            ::close(fd);
        }
    }

    void Serve(int fd)
    {
        std::string head;
        char c;
        while (!stop_ && head.find("\r\n\r\n") == std::string::npos) {
            if (!Readable(fd))
                continue;
            if (::recv(fd, &c, 1, 0) != 1)
                return;
            head += c;
        }
        int index;
        {
            std::lock_guard lock(mutex_);
            index = int(requests_.size());
            requests_.push_back(head);
        }
        if (!answer_(fd, head, index))
            return;
        char buffer[512];
        while (!stop_) {
            if (!Readable(fd))
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            {
                std::lock_guard lock(mutex_);
                received_.append(buffer, size_t(n));
            }
            }
    }

    Answer answer_;
    int listen_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::string received_;
};
