// The accuracy report: the plot inverted with a column of texts, for the
// clipboard or a PNG file.

#include "visual_form.h"
#include "visual_palette.h"
#include "accuracy_texts.h"
#include "recorder.h"
#include "toolkit_font.h"
#include "version.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>

#include <memory>

using namespace visual;

namespace {

// A figure with its unit; "-" (no height) stands alone.
QString Metres(const QString &figure) { return figure == NoHeightText ? figure : figure + " m"; }

} // namespace

// Builds the picture in layers on a bitmap of its own, so the plot on screen stays as it was:
// copy, inversion, emblem colour, then texts. The texts come after the inversion because their
// colours are meant as given.
QImage TVisualForm::ReportPicture()
{
    // The texts are those on screen, brought up to date first.
    RepaintIfPending();

    const int w = plotPicture_.Width();
    const int h = plotPicture_.Height();
    OffscreenBitmap report(ReportWidth, ReportHeight);
    report.SetFont(ToolkitFont());
    report.Fill(Qt::white);
    report.CopyFrom(plotPicture_.Image(), 0, 0);
    // Only the plot's rectangle is inverted; the text column beside it is white from the fill.
    report.Invert(QRect(0, 0, w, h));
    // The emblem's dark red, light cyan once inverted, shows light red.
    const QColor lightRed(255, 197, 197);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The mask drops the alpha byte, which QColor::rgb() sets to 0xFF and which would make
            // both comparisons fail. 0xC4FFFF is the inverse of 0x3B0000, since 0xFF - 0x3B =
            // 0xC4.
            const QRgb rgb = report.Pixel(x, y).rgb() & 0x00FFFFFF;
            if (rgb == 0xC4FFFF || rgb == 0xC6FFFF)
                report.SetPixel(x, y, lightRed);
        }
    report.SetBrushColor(Qt::white);
    report.SetTextBackground(OffscreenBitmap::TextBackground::Opaque);
    report.SetFontColor(Green);
    report.TextOut(w / 2 - 40, 0, "TALVENOR " + QString::fromLatin1(ReadVersionText()));

    report.SetFontColor(Qt::black);
    const Solution &newest = state_.Newest();
    // Until a first solution has arrived there is no date to show, so a row of zeros stands in its
    // place.
    const QString date = newest.source == SolutionSource::None ? "00.00.00" : newest.time.dateText.c_str();
    const int column = ReportWidth - 110;
    report.TextOut(ReportWidth - 136, 0, "File:  " + recorder_.FileName());
    const AccuracyTracker &tracker = session_.Tracker();
    const bool aboutReference = session_.Settings().percentilesAboutReference;
    // A loaded track matters here only while the setting asks for percentiles about the reference;
    // with the setting off, the figures are about the mean.
    const bool aboutTrack = aboutReference && session_.TrackInUse();
    // A null reference pointer selects the mean as the centre. The measurement object is a heap
    // temporary that lives until the call has returned its figures.
    const PercentileFigures percentiles =
        aboutTrack ? session_.TrackPercentiles()
                   : tracker.MeasurePercentiles(*std::make_unique<PercentileMeasurement>(),
                                                aboutReference ? &session_.Reference() : nullptr);
    // This text must follow the same two flags as the choice of percentiles above, or the report
    // would name the wrong centre.
    const QString about = aboutTrack       ? "about reference track " + session_.TrackName()
                          : aboutReference ? QStringLiteral("about REF")
                                           : QStringLiteral("about mean");
    const QString cover = PercentileCoverText(tracker, percentiles);
    const QString lines[] = {
        "Dev:  " + recorder_.DeviceText(),
        "Date: " + date,
        "B: " + LatEdit->Text(),
        "L: " + LonEdit->Text(),
        "H: " + ReferenceHeightText() + " m",
        "N: " + QString::number(tracker.Accepted()),
        "Nanom: " + QString::number(tracker.Anomalies()),
        "rms2D: " + RmsFigureText(tracker, &PositionFigures::rms2D) + " m",
        "rmsH: " + Metres(RmsHeightText(tracker)),
        "rmsV: " + RmsFigureText(tracker, &PositionFigures::rmsV) + " m/s",
        "deltaMb: " + dMbLabel->text(),
        "deltaMl: " + dMlLabel->text(),
        "deltaMh: " + dMhLabel->text(),
        "CEP50: " + RmsText(percentiles.cep50) + " m",
        "CEP95: " + RmsText(percentiles.cep95) + " m",
        "2DRMS: " + RmsText(percentiles.drms2) + " m",
        "V95: " + Metres(Vertical95Text(percentiles)),
        about + (cover.isEmpty() ? QString() : ", " + cover),
    };
    // The file name has the row at 0, so the 18 lines start at 15 and, 15 pixels apart, end at
    // 270. A line added to the array moves those after it down.
    int y = 15;
    for (const QString &line : lines) {
        report.TextOut(column, y, line);
        y += 15;
    }
    return report.Image();
}

void TVisualForm::CopyButtonClick(QObject *) { QGuiApplication::clipboard()->setImage(ReportPicture()); }

// The format is fixed, so the file holds a PNG whatever suffix the path has. The result is false
// when the image could not be written, and the caller has to report that.
bool TVisualForm::SaveReport(const QString &path) { return ReportPicture().save(path, "PNG"); }

// open() returns at once, so the report is drawn when a name is chosen and shows the figures of
// that moment, not those of the click.
void TVisualForm::SaveReportItemClick(QObject *)
{
    auto *dialog = new QFileDialog(this, "Save report", "report.png", "PNG pictures (*.png);;All files (*)");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        if (!SaveReport(path))
            emit StatusSaid("Report save error");
    });
    dialog->open();
}
