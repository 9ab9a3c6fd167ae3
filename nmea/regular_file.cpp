#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Non-blocking, so that opening a FIFO never waits for its other end; no
// O_TRUNC, which would empty whatever is there before its type is known.
int OpenRegular(const char *path, int flags)
{
    const int fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

} // namespace

int OpenRegularForWriting(const char *path)
{
    const int fd = OpenRegular(path, O_WRONLY | O_CREAT);
    if (fd < 0)
        return -1;
    if (::fcntl(fd, F_SETFL, 0) != 0 || ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

FILE *OpenRegularStream(const char *path)
{
    const int fd = OpenRegularForWriting(path);
    if (fd < 0)
        return nullptr;
    FILE *stream = fdopen(fd, "wb");
    if (!stream) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return stream;
}

ssize_t ReadRegularHead(const char *path, void *buffer, size_t size)
{
    // Opening a device can act on it (a serial port's control lines), so
    // its type is looked at first.
    struct stat info;
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    const int fd = OpenRegular(path, O_RDONLY);
    if (fd < 0)
        return -1;
    ssize_t done = 0;
    while (size_t(done) < size) {
        const ssize_t n = ::read(fd, static_cast<char *>(buffer) + done, size - size_t(done));
        if (n > 0)
            done += n;
        else if (n == 0)
            break;
        else if (errno != EINTR) {
            done = -1;
            break;
        }
    }
    ::close(fd);
    return done;
}
