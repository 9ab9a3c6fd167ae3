/*
 * Writes raw bytes to a new file through a POSIX descriptor, which is -1 once closed. Reopen
 * relies on the path kept by a successful Create. Failures pass through Fail, which keeps the
 * first one until the next Create.
 */
#include "record_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int RawRecordFile::Create(const std::string &path)
{
    Close();
    error_ = 0;
    written_ = 0;
    // O_EXCL makes an existing file fail with EEXIST, so an earlier recording is not overwritten.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0)
        return Fail(errno);
    path_ = path;
    return 0;
}

size_t RawRecordFile::Write(const uint8_t *bytes, size_t count)
{
    if (fd_ < 0) {
        Fail(EBADF);
        return 0;
    }
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, bytes + done, count - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that takes nothing would repeat for ever, so it ends the loop as a full
            // disk. The caller sees a count below the one asked for.
            Fail(n < 0 ? errno : ENOSPC);
            break;
        }
    }
    written_ += int64_t(done);
    return done;
}

int RawRecordFile::Reopen()
{
    if (const int result = Close(); result != 0)
        return result;
    // Without O_CREAT, a file removed in the meantime gives an error rather than a fresh, empty
    // one.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0)
        return Fail(errno);
    return 0;
}

int RawRecordFile::Close()
{
    if (fd_ < 0)
        return 0;
    // Linux releases the descriptor even when close reports an error: never retry.
    const int result = ::close(fd_);
    fd_ = -1;
    if (result != 0 && errno != EINTR)
        return Fail(errno);
    return 0;
}

int RawRecordFile::Fail(int error)
{
    if (error_ == 0)
        error_ = error;
    return error;
}
