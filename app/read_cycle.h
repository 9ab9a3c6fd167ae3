#pragma once
// The playback thread: reads a recorded file and hands its bytes, in order
// and unchanged, to the main window's receive dispatch by synchronous calls
// on the user-interface thread, as a live receiver's bytes arrive.

#include <QPointer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>

class TMainForm;
class QString;

// A recording opened for playing; it belongs to the thread that plays it.
struct PlaybackFile {
    FILE *file = nullptr;
    int64_t length = 0;
    ~PlaybackFile();
};

std::unique_ptr<PlaybackFile> OpenPlaybackFile(const QString &name);

class TReadCycle;
// Waits for a playback thread to finish while still serving its calls into
// the user-interface thread, which a plain wait would deadlock.
void WaitForEnd(const QPointer<TReadCycle> &cycle);

class TReadCycle : public QThread {
    Q_OBJECT
public:
    static constexpr int ReadSize = 32768;
    static constexpr int PieceSize = 2048;

    TReadCycle(TMainForm *mainForm, std::unique_ptr<PlaybackFile> file);

    // True: one byte per read and hand-over; false: 32 KB reads in 2 KB pieces.
    // Read afresh before every read.
    std::atomic<bool> SingleByteMode{true};

    void Hold();
    void Release();
    void RequestEnd();
    int64_t FileLength() const { return file_->length; }

protected:
    void run() override;

private:
    // Blocks while held; false once an end was requested.
    bool WaitWhileHeld();

    TMainForm *mainForm_;
    std::unique_ptr<PlaybackFile> file_;
    uint8_t buffer_[ReadSize];
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool endRequested_ = false;
};
