/*
 * Plays a recording from a thread that passes a gate before each read. Hold, Release and
 * RequestEnd set the gate's two flags under one mutex, and run() leaves its loop at an end request
 * or a short read. It then closes the file, reports to the main window and the object deletes
 * itself, which is why WaitForEnd takes a QPointer.
 */
#include "read_cycle.h"
#include "main_form.h"
#include "sync_call.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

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

TReadCycle::TReadCycle(TMainForm *mainForm, std::unique_ptr<PlaybackFile> file)
    : mainForm_(mainForm), file_(std::move(file))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TReadCycle::Hold()
{
    std::lock_guard lock(mutex_);
    held_ = true;
}

void TReadCycle::Release()
{
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

void TReadCycle::RequestEnd()
{
    {
        std::lock_guard lock(mutex_);
        endRequested_ = true;
    }
    changed_.notify_all();
}

// An end request wins over a hold, so a held playback can be ended without a Release first.
bool TReadCycle::WaitWhileHeld()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !held_ || endRequested_; });
    return !endRequested_;
}

void WaitForEnd(const QPointer<TReadCycle> &cycle)
{
    while (cycle && !cycle->wait(10))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void TReadCycle::run()
{
    // The thread is held between reads, never inside a call that the
    // user-interface thread might wait for.
    while (WaitWhileHeld()) {
        // Taken once per read, so that a change of mode meanwhile cannot upset the comparison of n
        // with requested.
        const bool single = SingleByteMode;
        const size_t requested = single ? 1 : ReadSize;
        const size_t n = std::fread(buffer_, 1, requested, file_->file);
        // A read of 5000 bytes goes over as 2048, 2048 and 904; the calls are synchronous, so
        // buffer_ is not refilled under them.
        for (size_t start = 0; start < n; start += PieceSize) {
            const size_t length = std::min<size_t>(PieceSize, n - start);
            CallOnUiThread(mainForm_, [this, start, length] {
                mainForm_->ReceivePlayback(this, buffer_ + start, int32_t(length));
            });
        }
        // A short count is the end of the file or a read error; its bytes were already handed
        // over.
        if (n != requested)
            break;
    }
    msleep(200);
    // FileLength() reads through file_, so it must not be called from here on.
    file_.reset();
    CallOnUiThread(mainForm_, [this] { mainForm_->PlaybackEnded(this); });
}
