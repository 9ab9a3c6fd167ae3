// The plot's point history saved as a GPX track, for the tools people use.

#include "visual_form.h"

#include "recorder.h"
#include "track_writer.h"

#include <QFileDialog>
#include <QFileInfo>

#include <cmath>
#include <cstring>

// Writes the session's history to a GPX file point by point and reports the outcome as a status
// text, so callers may ignore the result. It reads History(), not the PlottedHistory() that the
// replot draws.
bool TVisualForm::ExportTrack(const QString &path)
{
    const QString shown = QFileInfo(path).fileName();
    const QString recording = QFileInfo(recorder_.FileName()).canonicalFilePath();
    // Canonical paths see through links and relative parts. They are empty for a file that does
    // not exist, so without the isEmpty test a new export file would match a missing recording and
    // be refused.
    if (!recording.isEmpty() && QFileInfo(path).canonicalFilePath() == recording) {
        emit StatusSaid("Track export error: " + shown + " is the recording");
        return false;
    }
    const QByteArray file = QFile::encodeName(path);
    const QByteArray name = QFileInfo(recorder_.FileName()).fileName().toUtf8();
    TrackWriter track;
    bool written = track.Open(file.constData(), TrackFormat::Gpx, std::string_view(name.constData(), size_t(name.size())));
    if (written) {
        ReplotCursor cursor;
        cursor.Restart(session_.History());
        HistoryPoint p;
        while (cursor.Next(session_.History(), p)) {
            TrackPoint point;
            point.latitude = p.latitude;
            point.longitude = p.longitude;
            point.height = p.height;
            // NaN stands for a missing height in the history; the writer is told so by this flag.
            point.heightGiven = !std::isnan(p.height);
            track.Add(point);
        }
        // Close has the last word: a failure there makes the whole export count as failed.
        written = track.Close();
    }
    if (!written) {
        const int error = track.Error();
        emit StatusSaid("Track export error: " + shown +
                             (error != 0 ? ": " + QString::fromLocal8Bit(std::strerror(error)) : QString()));
        return false;
    }
    // The count goes in first and the name last, so a percent sign in the file name is not taken
    // for a place marker.
    emit StatusSaid(QString("Track of %1 points: %2").arg(track.Count()).arg(shown));
    return true;
}

void TVisualForm::ExportTrackItemClick(QObject *)
{
    // Beside the recording: its name up to the first dot, then "gpx".
    const QString recording = recorder_.FileName();
    const QString suggested = (recording.isEmpty() ? QString("track") : recording.section('.', 0, 0)) + ".gpx";
    auto *dialog = new QFileDialog(this, "Export track", suggested, "GPX tracks (*.gpx);;All files (*)");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets this one.
    dialog->setDefaultSuffix("gpx");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) { ExportTrack(path); });
    dialog->open();
}
