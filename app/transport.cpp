// The panel's view of the recorder's mode, and the transport buttons.

#include "main_form.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
const QColor Lime(0, 255, 0), Red(255, 0, 0);

// A null word means that the mode leaves label and window title as they are; a word with a null
// title means that ShowMode builds the title from the port.
struct ModeText {
    const char *word;
    const char *title;
};

// ActionLabel word and application title of each mode (REC's title names the port).
ModeText TextOf(RecorderMode mode)
{
    switch (mode) {
    case RecorderMode::Sync: return {"SYNC", "TALVENOR - SYNC"};
    case RecorderMode::Open: return {"OPEN", "TALVENOR - OPEN"};
    case RecorderMode::Play: return {"PLAY", "TALVENOR - PLAY"};
    case RecorderMode::FastPlay: return {"  FF", "TALVENOR - FF"};
    case RecorderMode::Pause: return {"PAUSE", "TALVENOR - PAUSE"};
    case RecorderMode::Stop: return {"STOP", "TALVENOR - STOP"};
    case RecorderMode::Record: return {" REC", nullptr};
    default: return {nullptr, nullptr};
    }
}

// Draws outlines only, with the pen and the clear brush that the caller has set. The points are
// derived from the bitmap's size, so the symbols scale with it.
void DrawModeSymbol(OffscreenBitmap &b, RecorderMode mode)
{
    const int w = b.Width(), h = b.Height();
    // Joins the points in order and does not close the figure, so closed shapes repeat their first
    // point at the end. The list must hold at least one point, as the first is read
    // unconditionally.
    auto polyline = [&b](std::initializer_list<QPoint> points) {
        auto p = points.begin();
        b.MoveTo(p->x(), p->y());
        for (++p; p != points.end(); ++p)
            b.LineTo(p->x(), p->y());
    };
    switch (mode) {
    case RecorderMode::Sync:
        // One period of a square wave. At 20 by 10 pixels it runs from (1,9) up to (1,1), across
        // to (10,1), down to (10,9), across to (19,9) and up to (19,1).
        polyline({{1, h - 1}, {1, 1}, {w / 2, 1}, {w / 2, h - 1}, {w - 1, h - 1}, {w - 1, 1}});
        break;
    case RecorderMode::Open:
        // A triangle above a flat bar: at 20 by 16 pixels the base lies at y = 8 with the tip at
        // (10,1), and the bar reaches from y = 12 to 15.
        polyline({{1, h / 2}, {w - 2, h / 2}, {w / 2, 1}, {1, h / 2}});
        polyline({{1, h - 1}, {w - 1, h - 1}, {w - 1, 3 * h / 4}, {1, 3 * h / 4}, {1, h - 1}});
        break;
    case RecorderMode::Play:
        polyline({{1, 1}, {1, h - 2}, {w / 2, h / 2}, {1, 1}});
        break;
    case RecorderMode::FastPlay:
        polyline({{1, 1}, {1, h - 2}, {w / 2, h / 2}, {1, 1}});
        // The second triangle starts one pixel right of the first one's tip: with a width of 20
        // they span x = 1 to 10 and 11 to 19.
        polyline({{w / 2 + 1, 1}, {w / 2 + 1, h - 2}, {w - 1, h / 2}, {w / 2 + 1, 1}});
        break;
    case RecorderMode::Pause:
        polyline({{1, 1}, {1, h - 2}, {w / 3, h - 2}, {w / 3, 1}, {1, 1}});
        // With a width of 21 the left bar spans x = 1 to 7 and the right one 15 to 20.
        polyline({{2 * w / 3 + 1, 1}, {2 * w / 3 + 1, h - 2}, {w - 1, h - 2}, {w - 1, 1}, {2 * w / 3 + 1, 1}});
        break;
    case RecorderMode::Stop:
        polyline({{1, 1}, {1, h - 2}, {w - 1, h - 2}, {w - 1, 1}, {1, 1}});
        break;
    case RecorderMode::Record:
        b.Ellipse(1, 1, w - 1, h - 1);
        break;
    default:
        break;
    }
}
} // namespace

void TMainForm::ShowMode(RecorderMode mode)
{
    // Filling wipes the previous symbol, so a mode without a symbol leaves a black image. Pen and
    // brush must be set before DrawModeSymbol, which uses them as they are.
    actionBitmap_.Fill(Qt::black);
    const bool recording = mode == RecorderMode::Record;
    actionBitmap_.SetPenColor(recording ? Red : Lime);
    actionBitmap_.SetPenWidth(2);
    actionBitmap_.SetBrushStyle(OffscreenBitmap::BrushStyle::Clear);
    QPalette palette = ActionLabel->palette();
    palette.setColor(QPalette::WindowText, recording ? Red : Lime);
    ActionLabel->setPalette(palette);
    DrawModeSymbol(actionBitmap_, mode);
    const ModeText text = TextOf(mode);
    if (text.word) {
        ActionLabel->setText(text.word);
        // While recording, the title takes the first word of the port entry: "SIM   - simulated
        // receiver" gives "TALVENOR - SIM".
        const QString title = text.title ? QString(text.title)
                                         : "TALVENOR - " + PortComboBox->currentText().section(' ', 0, 0);
        // The title alone: an application display name would be added to it.
        setWindowTitle(title);
    }
    // The pixmap is made from the bitmap as it stands now, so this has to follow the drawing. The
    // signal goes out last, when label, title and image already agree.
    ActionImage->setPixmap(QPixmap::fromImage(actionBitmap_.Image()));
    emit ModeShown();
}

void TMainForm::SetControlStates(RecorderMode mode)
{
    // The rows below are filled by position, so their values must keep the order of these fields.
    // The row for Play, for example, enables rewind, pause and stop only.
    struct States {
        bool synchro, eject, play, rewind, pause, stop, record, choices;
    };
    States s{};
    switch (mode) {
    case RecorderMode::Sync: s = {false, false, false, false, false, true, false, false}; break;
    case RecorderMode::Play: s = {false, false, false, true, true, true, false, false}; break;
    case RecorderMode::FastPlay: s = {false, false, true, false, true, true, false, false}; break;
    case RecorderMode::Pause: s = {false, false, true, true, false, true, false, false}; break;
    // Stop is the only mode in which protocol, port and baud rate can be changed.
    case RecorderMode::Stop: s = {true, true, true, true, false, false, true, true}; break;
    case RecorderMode::Record: s = {false, false, false, false, false, true, false, false}; break;
    // Open ends here too, so the controls keep the state they had before the file dialog appeared.
    default: return;
    }
    SynchroButton->setEnabled(s.synchro);
    EjectButton->setEnabled(s.eject);
    PlayButton->setEnabled(s.play);
    RewindButton->setEnabled(s.rewind);
    PauseButton->setEnabled(s.pause);
    StopButton->setEnabled(s.stop);
    RecordButton->setEnabled(s.record);
    ProtComboBox->setEnabled(s.choices);
    PortComboBox->setEnabled(s.choices);
    BaudComboBox->setEnabled(s.choices);
    // Not part of the table, because it also depends on whether the protocol's driver offers raw
    // data.
    RawDataCheckBox->setEnabled(mode == RecorderMode::Stop && DriverOf(recorder_.ProtocolKind()).rawDataOption);
}

// The dialog does not hold up the program: the recorder shows OPEN until
// the dialog closes, with or without a file.
void TMainForm::EjectButtonClick(QObject *)
{
    // The eject button can still be enabled while the dialog is open, so a second click must not
    // create another one.
    if (fileDialog_)
        return;
    const ReceiverDriver &driver = DriverOf(recorder_.ProtocolKind());
    // Appended as it stands, both to the * of the filter and to a bare file name, so it has to
    // bring its own dot. The handler below holds a copy and thus keeps the extension chosen when
    // the dialog opened.
    const QString extension = driver.fileExtension;
    const QString filter = QString("%1 files (*%2);;All files (*)").arg(driver.name, extension);
    recorder_.BeginFileChoice();
    fileDialog_ = new QFileDialog(this, "Open file:", QDir::currentPath(), filter);
    fileDialog_->setFileMode(QFileDialog::ExistingFile);
    fileDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(fileDialog_, &QFileDialog::fileSelected, this, [this, extension](const QString &path) {
        const QFileInfo file(path);
        QString name = file.fileName();
        // A name without a dot gets the protocol's extension, unless a file of that very name is there.
        if (!name.contains('.') && !file.exists())
            name += extension;
        // Only the bare name goes to the recorder, so the current folder is changed first. For
        // /data/run1 the folder becomes /data and the name run1, with the extension added if no
        // such file exists.
        QDir::setCurrent(file.absolutePath());
        recorder_.SetFileName(name, true);
    });
    // finished is emitted on cancelling as well as on accepting, so each BeginFileChoice gets its
    // EndFileChoice. The dialog deletes itself on closing, and clearing the pointer lets the next
    // click open a new one.
    connect(fileDialog_, &QDialog::finished, this, [this] {
        fileDialog_ = nullptr;
        recorder_.EndFileChoice();
    });
    fileDialog_->open();
}

void TMainForm::PlayButtonClick(QObject *) { recorder_.Play(); }

void TMainForm::RewindButtonClick(QObject *) { recorder_.FastPlay(); }

void TMainForm::PauseButtonClick(QObject *) { recorder_.Pause(); }

void TMainForm::StopButtonClick(QObject *) { recorder_.Stop(StopCause::User); }

void TMainForm::RecordButtonClick(QObject *) { recorder_.Record(); }

void TMainForm::SynchroButtonClick(QObject *) { recorder_.Synchronize(); }

void TMainForm::ProtComboBoxChange(QObject *)
{
    const int selected = ProtComboBox->currentIndex();
    // A combo box without a selection reports -1, which must not be cast to a Protocol.
    if (selected >= 0 && selected <= 2)
        recorder_.SelectProtocol(Protocol(selected));
}
