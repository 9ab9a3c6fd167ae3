#pragma once
// The master side of a pseudo-terminal pair. The program opens the slave side
// as if it were a serial port; whatever it sets there (raw mode, line rate)
// can be read back through the master.

#include <cstddef>
#include <cstdint>

class PtyMaster {
public:
    static constexpr size_t PathCapacity = 64;

    PtyMaster() = default;
    ~PtyMaster();
    PtyMaster(const PtyMaster &) = delete;
    PtyMaster &operator=(const PtyMaster &) = delete;

    // Opens a new pair, non-blocking, and puts the slave into raw mode (no echo,
    // no line editing, no output processing) so that nothing the receiver
    // sends comes back to it before the program has configured the port.
    // 0, or -errno.
    int Open();
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    const char *SlavePath() const { return path_; }

    // Line rates of the slave side in bits a second: the rate at which the
    // program receives (input) and sends (output); 0 when they cannot be read.
    struct Speeds {
        uint32_t input = 0;
        uint32_t output = 0;
    };
    Speeds SlaveSpeeds() const;

    // As read(2) and write(2) on the master, -errno on failure (-EAGAIN when
    // nothing is waiting or there is no room).
    long Read(uint8_t *buffer, size_t capacity);
    long Write(const uint8_t *bytes, size_t count);

private:
    int fd_ = -1;
    char path_[PathCapacity] = {};
};
