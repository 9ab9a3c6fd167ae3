/*
 * Puts a stdio stream in front of a writing thread. fopencookie sends the stream's output to
 * Write, which copies it into filling_; HandOver swaps a full buffer with writing_, and Run writes
 * that one to the descriptor. pending_ says whose turn it is: nonzero while the thread owns
 * writing_, zero when the buffers may be swapped. fclose reaches Close, which hands over the rest
 * and joins the thread.
 */
#include "background_file.h"

#include "regular_file.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace {

constexpr size_t BufferSize = 1 << 20;

// Two buffers: the stream fills one while the thread writes the other.
class BackgroundFile {
public:
    explicit BackgroundFile(int fd) : fd_(fd), filling_(new char[BufferSize]), writing_(new char[BufferSize])
    {
        // Started in the body, once all members are constructed, since Run uses the mutex and
        // buffers at once.
        thread_ = std::thread([this] { Run(); });
    }

    ssize_t Write(const char *bytes, size_t size)
    {
        for (size_t done = 0; done < size;) {
            if (const int error = error_.load(std::memory_order_relaxed)) {
                errno = error;
                return -1;
            }
            const size_t n = std::min(size - done, BufferSize - filled_);
            std::memcpy(filling_.get() + filled_, bytes + done, n);
            filled_ += n;
            done += n;
            // Handing over as soon as the buffer is full keeps filled_ below BufferSize at the top
            // of the loop, so n is at least 1 and the loop advances.
            if (filled_ == BufferSize)
                HandOver(false);
        }
        return ssize_t(size);
    }

    // Writes what is left, ends the thread and closes the file.
    int Close()
    {
        // Needed even when filled_ is 0: finished_ is what wakes the thread to end, and WriteAll
        // of 0 bytes does nothing.
        HandOver(true);
        thread_.join();
        int error = error_.load();
        if (::close(fd_) != 0 && error == 0)
            error = errno;
        if (error == 0)
            return 0;
        errno = error;
        return -1;
    }

private:
    void HandOver(bool last)
    {
        std::unique_lock lock(mutex_);
        // Run reads writing_ without the lock, so the swap must wait until it has set pending_
        // back to 0.
        changed_.wait(lock, [this] { return pending_ == 0; });
        std::swap(filling_, writing_);
        pending_ = filled_;
        filled_ = 0;
        finished_ = last;
        changed_.notify_all();
    }

    void Run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return pending_ != 0 || finished_; });
            const size_t size = pending_;
            const char *bytes = writing_.get();
            lock.unlock();
            const int error = WriteAll(bytes, size);
            lock.lock();
            if (error != 0 && error_.load() == 0)
                error_.store(error);
            // Cleared after a failed write too, or HandOver would wait forever. finished_ then
            // belongs to the buffer just written, as the last hand-over could not pass its wait
            // earlier.
            pending_ = 0;
            changed_.notify_all();
            if (finished_)
                return;
        }
    }

    int WriteAll(const char *bytes, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::write(fd_, bytes, size);
            if (n < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes counts as EIO, since repeating it might never end.
            if (n <= 0)
                return n < 0 ? errno : EIO;
            bytes += n;
            size -= size_t(n);
        }
        return 0;
    }

    const int fd_;
    std::unique_ptr<char[]> filling_; // the stream's, unguarded
    size_t filled_ = 0;
    std::unique_ptr<char[]> writing_;
    // Guarded by mutex_: the bytes of writing_ still to be written, and
    // whether the stream has ended.
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t pending_ = 0;
    bool finished_ = false;
    std::atomic<int> error_ = 0; // the first error of a write

    std::thread thread_;
};

ssize_t WriteCookie(void *cookie, const char *bytes, size_t size)
{
    return static_cast<BackgroundFile *>(cookie)->Write(bytes, size);
}

int CloseCookie(void *cookie)
{
    auto *file = static_cast<BackgroundFile *>(cookie);
    const int result = file->Close();
    // Deleting the object may change errno, which fclose's caller reads.
    const int error = errno;
    delete file;
    errno = error;
    return result;
}

} // namespace

FILE *OpenBackgroundFile(const char *path)
{
    const int fd = OpenRegularForWriting(path);
    if (fd < 0)
        return nullptr;
    BackgroundFile *file = nullptr;
    try {
        file = new BackgroundFile(fd);
    } catch (...) {
        ::close(fd);
        errno = ENOMEM;
        return nullptr;
    }
    const cookie_io_functions_t functions{nullptr, WriteCookie, nullptr, CloseCookie};
    FILE *stream = fopencookie(file, "w", functions);
    if (!stream) {
        // Close joins the thread first: destroying a std::thread that is still joinable ends the
        // program.
        file->Close();
        delete file;
        errno = ENOMEM;
    }
    return stream;
}
