#pragma once
// The serial reader: a thread that waits on the port's descriptor, reads
// whatever is queued into a buffer of its own and hands it to a sink.
//
// Stopping never waits for the thread. The program's sink hands each chunk
// over by a blocking call into the user-interface thread, and that thread
// may stop the reader (close the port, even open it again) while the
// reader waits inside such a hand-over; waiting for the reader there would
// deadlock. So:
//  - Stop() only marks the reader stopped and wakes it. Once Stop() has
//    returned, the reader no longer reads or queries the descriptor (the
//    caller may close it at once) and starts no further hand-over; one that
//    was already under way still completes.
//  - The thread's state (buffer, wake-up descriptor, sink) is shared with
//    the thread, so destroying the ReadThread object never waits either: a
//    thread still inside a hand-over is detached and frees its state when
//    the hand-over returns.
//  - Join() waits for the end, for a caller that knows no hand-over can be
//    waiting on it.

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

    ~ReadThread(); // Stop(); joins an ended thread, detaches a running one
    ReadThread(const ReadThread &) = delete;
    ReadThread &operator=(const ReadThread &) = delete;

    // Safe from any thread, the reader's own included, and more than once.
    void Stop();
    void Join();
    // True once the thread has made its last call to the sink.
    bool Finished() const;

private:
    explicit ReadThread(std::shared_ptr<ReaderState> state);

    std::shared_ptr<ReaderState> state_;
    std::thread thread_;
};
