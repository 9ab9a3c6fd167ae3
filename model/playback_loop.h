#pragma once
// Playback of a recorded file: its bytes, in order and unchanged, handed to
// the receive dispatch piece by piece from timer turns of the window thread,
// as a live receiver's bytes arrive: in fast play as fast as they are taken,
// in normal play at the pace the handler asks for. Between two pieces the
// event loop runs, so a pause or a stop takes effect at the next piece.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

class QString;

// A recording opened for playing.
struct PlaybackFile {
    FILE *file = nullptr;
    int64_t length = 0;
    ~PlaybackFile();
};

std::unique_ptr<PlaybackFile> OpenPlaybackFile(const QString &name);

class PlaybackLoop : public QObject {
    Q_OBJECT
public:
    static constexpr int ReadSize = 32768;
    static constexpr int FastPieceSize = 2048;
    using PieceHandler = std::function<void(const uint8_t *, int32_t)>;
    // Normal play: takes the next piece out of the bytes ahead (called with
    // none at the end of the file), returns its length and the milliseconds
    // to wait before the next.
    using Pace = std::function<size_t(const uint8_t *ahead, size_t available, int &waitMs)>;

    // Starts held; endDelayMs passes between the file's last piece and onEnd.
    PlaybackLoop(std::unique_ptr<PlaybackFile> file, PieceHandler onPiece, Pace pace, std::function<void()> onEnd,
                 int endDelayMs, QObject *parent);

    void SetFast(bool fast);
    void Hold();
    void Release();
    // Ends the playback for good: nothing more is handed over.
    void End();
    int64_t FileLength() const { return file_->length; }

private:
    void Step();
    void Finish();

    std::unique_ptr<PlaybackFile> file_;
    PieceHandler onPiece_;
    Pace pace_;
    std::function<void()> onEnd_;
    int endDelayMs_;
    QTimer timer_;
    QTimer endTimer_;
    bool fast_ = false;
    bool held_ = true;
    bool ended_ = false;
    size_t filled_ = 0;
    size_t position_ = 0;
    uint8_t buffer_[ReadSize];
};
