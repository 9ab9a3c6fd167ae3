/*
 * Loads a track in steps: Start() opens the source, a zero-interval timer has Step() fill the
 * track, and End() hands over the outcome. Failures inside Start() also go through End(), so done_
 * can run before Start() returns. A load replaced by another Start() is dropped without a call.
 */
#include "reference_track_loader.h"

#include <QFile>

ReferenceTrackLoader::ReferenceTrackLoader(Done done, QObject *parent) : QObject(parent), done_(std::move(done))
{
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &ReferenceTrackLoader::Step);
}

void ReferenceTrackLoader::Start(const QString &path)
{
    timer_.stop();
    path_ = path;
    ReferenceSource source;
    source.path = QFile::encodeName(path).toStdString();
    if (!ReferenceKindOfName(source)) {
        End(QStringLiteral("cannot tell its kind from its name (.nme, .dat, .b2 or .csv)"));
        return;
    }
    loading_ = std::make_unique<ReferenceLoading>();
    track_ = std::make_unique<ReferenceTrack>();
    if (loading_->Open(source) == ReferenceLoading::Failed) {
        End(QString::fromStdString(loading_->Message()));
        return;
    }
    timer_.start();
}

void ReferenceTrackLoader::Step()
{
    const int result = loading_->Step(*track_);
    if (result == ReferenceLoading::Failed)
        End(QString::fromStdString(loading_->Message()));
    else if (result == ReferenceLoading::Done)
        End({});
}

void ReferenceTrackLoader::End(const QString &message)
{
    timer_.stop();
    loading_.reset();
    std::unique_ptr<ReferenceTrack> track = std::move(track_);
    // The message decides the outcome: with any text the partly filled track is discarded, and an
    // empty one means success.
    if (!message.isEmpty())
        track.reset();
    done_(path_, std::move(track), message);
}
