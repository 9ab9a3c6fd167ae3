// The reference track: a recording or a CSV track against which the plot,
// the offsets and the report measure each solution's errors in place of
// its offsets from the reference point.

#include "visual_form.h"
#include "reference_track_loader.h"

#include <QFileDialog>
#include <QFileInfo>

// Lets the user pick a track file, has a loader read it and puts the result into the session. The
// chosen path goes to LoadReferenceTrack, and the loader reports back through TakeReferenceTrack
// with either a track or a message. Only a track with at least one position reaches the session;
// the other outcomes end as a status text. TrackChanged then brings the menu item and the plot
// into line with the session.
void TVisualForm::ReferenceTrackItemClick(QObject *)
{
    auto *dialog = new QFileDialog(this, "Reference track", QString(),
                                   "References (*.nme *.dat *.b2 *.csv);;All files (*)");
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &TVisualForm::LoadReferenceTrack);
    dialog->open();
}

void TVisualForm::LoadReferenceTrack(const QString &path)
{
    if (trackLoader_ == nullptr)
        trackLoader_ = new ReferenceTrackLoader(
            [this](const QString &loaded, std::unique_ptr<ReferenceTrack> track, const QString &message) {
                TakeReferenceTrack(QFileInfo(loaded).fileName(), std::move(track), message);
            },
            this);
    trackLoader_->Start(path);
}

void TVisualForm::TakeReferenceTrack(const QString &name, std::unique_ptr<ReferenceTrack> track, const QString &message)
{
    if (!track) {
        emit StatusSaid("Reference track " + name + ": " + message);
    } else if (track->Count() == 0) {
        emit StatusSaid("Reference track " + name + " has no valid position");
    } else {
        // The count is read before the move, which leaves the pointer null.
        const int32_t epochs = track->Count();
        session_.UseReferenceTrack(std::move(track), name);
        emit StatusSaid("Reference track " + name + ": " + QString::number(epochs) + " epochs");
    }
}

void TVisualForm::ClearTrackItemClick(QObject *) { session_.ClearReferenceTrack(); }

void TVisualForm::TrackChanged()
{
    ClearTrackItem->setEnabled(session_.TrackInUse());
    // Set here as well as in PlotCurrentPoint, which a replot skips when there is no plotted
    // current point.
    labelsStale_ = true;
    Redraw();
}
