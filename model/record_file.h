#pragma once
// The open record file: the raw serial stream written unbuffered, chunk by
// chunk, straight to the file's descriptor, so that every byte accepted is
// the kernel's at once and a failure shows at the write that meets it.

#include <cstddef>
#include <cstdint>
#include <string>

class RawRecordFile {
public:
    RawRecordFile() = default;
    ~RawRecordFile() { Close(); }
    RawRecordFile(const RawRecordFile &) = delete;
    RawRecordFile &operator=(const RawRecordFile &) = delete;

    // Creates a new file; an existing file (or link) of that name is never
    // opened, let alone truncated. 0, or the errno value.
    int Create(const std::string &path);
    // Writes all count bytes unless an error stops it; returns how many went
    // in. After a short write, Error() tells why.
    size_t Write(const uint8_t *bytes, size_t count);
    // Closes and opens the same file again for appending (it is not created
    // anew if it has gone). 0, or the errno value; the file is closed then.
    int Reopen();
    // 0, or the errno value of a failed close. Harmless when closed.
    int Close();

    bool IsOpen() const { return fd_ >= 0; }
    // The file's path, and the bytes written into it since Create.
    const std::string &Path() const { return path_; }
    int64_t Written() const { return written_; }
    // The errno value of the first failure since Create; 0 when none.
    int Error() const { return error_; }

private:
    int Fail(int error); // keeps the first; returns error

    int fd_ = -1;
    int error_ = 0;
    int64_t written_ = 0;
    std::string path_;
};
