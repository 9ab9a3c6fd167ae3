/*
 * Reads a recording in blocks and hands it on in pieces, each timer turn running Step once and
 * arming the next. It is created held, so nothing plays before Release; Hold stops the timer but
 * keeps the place in the block. At the end of the file Finish closes it and a second timer calls
 * onEnd_ after the delay, whereas End stops both timers, so that a pending call is not made.
 */
#include "playback_loop.h"

#include <QFile>
#include <QString>

#include <algorithm>

PlaybackFile::~PlaybackFile()
{
    if (file)
        std::fclose(file);
}

std::unique_ptr<PlaybackFile> OpenPlaybackFile(const QString &name)
{
    FILE *f = std::fopen(QFile::encodeName(name).constData(), "rb");
    if (!f)
        return nullptr;
    auto playback = std::make_unique<PlaybackFile>();
    playback->file = f;
    // 64-bit length: recordings of 2 GB and more show a right percentage.
    if (fseeko(f, 0, SEEK_END) == 0)
        playback->length = ftello(f);
    fseeko(f, 0, SEEK_SET);
    return playback;
}

PlaybackLoop::PlaybackLoop(std::unique_ptr<PlaybackFile> file, PieceHandler onPiece, Pace pace,
                           std::function<void()> onEnd, int endDelayMs, QObject *parent)
    : QObject(parent), file_(std::move(file)), onPiece_(std::move(onPiece)), pace_(std::move(pace)),
      onEnd_(std::move(onEnd)), endDelayMs_(endDelayMs)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PlaybackLoop::Step);
    endTimer_.setSingleShot(true);
    connect(&endTimer_, &QTimer::timeout, this, [this] { onEnd_(); });
}

void PlaybackLoop::SetFast(bool fast) { fast_ = fast; }

void PlaybackLoop::Hold()
{
    held_ = true;
    timer_.stop();
}

void PlaybackLoop::Release()
{
    held_ = false;
    if (!ended_)
        timer_.start(0);
}

void PlaybackLoop::End()
{
    ended_ = true;
    timer_.stop();
    endTimer_.stop();
}

void PlaybackLoop::Step()
{
    if (held_ || ended_)
        return;
    // A new block is read only when the last is used up, so the bytes still ahead are never
    // overwritten.
    if (position_ == filled_) {
        position_ = 0;
        filled_ = std::fread(buffer_, 1, sizeof buffer_, file_->file);
        if (filled_ == 0) {
            if (!fast_) {
                int waitMs = 0;
                pace_(buffer_, 0, waitMs); // what the last piece held goes now
            }
            // The handler just called may have ended the playback itself; finishing then would
            // start the end timer again.
            if (!ended_)
                Finish();
            return;
        }
    }
    const size_t start = position_;
    int waitMs = 0;
    if (fast_) {
        // The place moves on before the handler runs, so a hold from inside it does not repeat the
        // piece. A block of 5000 bytes goes as 2048, 2048 and 904.
        position_ += std::min<size_t>(FastPieceSize, filled_ - position_);
        onPiece_(buffer_ + start, int32_t(position_ - start));
    } else {
        position_ += pace_(buffer_ + start, filled_ - start, waitMs);
    }
    // The handler may have held or ended the playback during this turn, and arming the timer would
    // undo that.
    if (!held_ && !ended_)
        timer_.start(waitMs);
}

// The end is told a moment after the last piece, as the receiver's last
// bytes would be followed by silence.
void PlaybackLoop::Finish()
{
    ended_ = true;
    timer_.stop();
    std::fclose(file_->file);
    file_->file = nullptr;
    endTimer_.start(endDelayMs_);
}
