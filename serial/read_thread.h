#pragma once
// The serial reader: a thread that waits on the port's descriptor, reads
// whatever is queued into a buffer of its own and hands it to a sink.
//
// The sink must return promptly (the program's posts a copy of each chunk
// to the window thread and returns), for destroying the reader waits for
// its thread:
//  - Stop() marks the reader stopped and wakes it from its wait; it never
//    waits. Once Stop() has returned, the reader no longer reads or queries
//    the descriptor (the caller may close it at once) and starts no further
//    hand-over; one that was already under way still completes.
//  - The destructor stops the reader and joins its thread, so that nothing
//    of the reader runs once it has returned: at most the hand-over under
//    way is waited for.
//  - Destroyed from inside a hand-over, on its own thread, it cannot wait
//    for itself: the thread is detached, and as it shares its state (buffer,
//    wake-up descriptor, sink) it frees that when the hand-over returns.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

enum class PortResult : int32_t;

// Called on the reader thread; calls must not throw.
class ReadThreadSink {
public:
    virtual ~ReadThreadSink() = default;
    // bytes: 1 to ReadThread::BufferSize of them, valid only during the call.
    virtual void OnData(const uint8_t *bytes, int32_t count) = 0;
    // The driver counted new frame, overrun, parity or break errors.
    virtual void OnLineError() = 0;
    // The port went away (unplugged, hung up) or can no longer be read;
    // the last call, after which the thread ends.
    virtual void OnPortLost() = 0;
};

struct ReaderState;

class ReadThread {
public:
    static constexpr int32_t BufferSize = 20480;

    // Starts reading fd, a non-blocking descriptor that stays the caller's
    // and must stay open until Stop() has returned. Null (with result set) when no thread could start.
    static std::unique_ptr<ReadThread> Start(int fd, std::shared_ptr<ReadThreadSink> sink,
                                             PortResult *result);

    ~ReadThread(); // Stop(), then joins the thread (detaches it on the thread itself)
    ReadThread(const ReadThread &) = delete;
    ReadThread &operator=(const ReadThread &) = delete;

    // Safe from any thread, the reader's own included, and more than once.
    void Stop();
    // True once the thread has made its last call to the sink.
    bool Finished() const;

private:
    explicit ReadThread(std::shared_ptr<ReaderState> state);

    std::shared_ptr<ReaderState> state_;
    std::thread thread_;
};
