// Recorder modes, the transport buttons and the protocol change.

#include "main_form.h"
#include "record_file_name.h"
#include "serial_link.h"
#include "read_cycle.h"
#include "satellites_form.h"
#include "snr_form.h"
#include "statistic_form.h"
#include "visual_form.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QThread>

namespace {
const QColor Lime(0, 255, 0), Red(255, 0, 0);

struct ModeText {
    const char *word;
    const char *title;
};

// ActionLabel word and application title of each mode (REC's title names the port).
ModeText TextOf(uint32_t mode)
{
    switch (mode) {
    case ModeSync: return {"SYNC", "TALVENOR - SYNC"};
    case ModeOpen: return {"OPEN", "TALVENOR - OPEN"};
    case ModePlay: return {"PLAY", "TALVENOR - PLAY"};
    case ModeFastPlay: return {"  FF", "TALVENOR - FF"};
    case ModePause: return {"PAUSE", "TALVENOR - PAUSE"};
    case ModeStop: return {"STOP", "TALVENOR - STOP"};
    case ModeRecord: return {" REC", nullptr};
    default: return {nullptr, nullptr};
    }
}

void DrawModeSymbol(OffscreenBitmap &b, uint32_t mode)
{
    const int w = b.Width(), h = b.Height();
    auto polyline = [&b](std::initializer_list<QPoint> points) {
        auto p = points.begin();
        b.MoveTo(p->x(), p->y());
        for (++p; p != points.end(); ++p)
            b.LineTo(p->x(), p->y());
    };
    switch (mode) {
    case ModeSync:
        polyline({{1, h - 1}, {1, 1}, {w / 2, 1}, {w / 2, h - 1}, {w - 1, h - 1}, {w - 1, 1}});
        break;
    case ModeOpen:
        polyline({{1, h / 2}, {w - 2, h / 2}, {w / 2, 1}, {1, h / 2}});
        polyline({{1, h - 1}, {w - 1, h - 1}, {w - 1, 3 * h / 4}, {1, 3 * h / 4}, {1, h - 1}});
        break;
    case ModePlay:
        polyline({{1, 1}, {1, h - 2}, {w / 2, h / 2}, {1, 1}});
        break;
    case ModeFastPlay:
        polyline({{1, 1}, {1, h - 2}, {w / 2, h / 2}, {1, 1}});
        polyline({{w / 2 + 1, 1}, {w / 2 + 1, h - 2}, {w - 1, h / 2}, {w / 2 + 1, 1}});
        break;
    case ModePause:
        polyline({{1, 1}, {1, h - 2}, {w / 3, h - 2}, {w / 3, 1}, {1, 1}});
        polyline({{2 * w / 3 + 1, 1}, {2 * w / 3 + 1, h - 2}, {w - 1, h - 2}, {w - 1, 1}, {2 * w / 3 + 1, 1}});
        break;
    case ModeStop:
        polyline({{1, 1}, {1, h - 2}, {w - 1, h - 2}, {w - 1, 1}, {1, 1}});
        break;
    case ModeRecord:
        b.Ellipse(1, 1, w - 1, h - 1);
        break;
    default:
        break;
    }
}
} // namespace

void TMainForm::SetMode(uint32_t mode)
{
    actionBitmap_.Fill(Qt::black);
    const bool recording = mode == ModeRecord;
    actionBitmap_.SetPenColor(recording ? Red : Lime);
    actionBitmap_.SetPenWidth(2);
    actionBitmap_.SetBrushStyle(OffscreenBitmap::BrushStyle::Clear);
    QPalette palette = ActionLabel->palette();
    palette.setColor(QPalette::WindowText, recording ? Red : Lime);
    ActionLabel->setPalette(palette);
    RecorderMode = mode;
    DrawModeSymbol(actionBitmap_, mode);
    const ModeText text = TextOf(mode);
    if (text.word) {
        ActionLabel->setText(text.word);
        const QString title = text.title ? QString(text.title)
                                         : "TALVENOR - " + PortComboBox->currentText().section(' ', 0, 0);
        setWindowTitle(title);
        QApplication::setApplicationDisplayName(title);
    }
    ActionImage->setPixmap(QPixmap::fromImage(actionBitmap_.Image()));
    if (heldFrameTimer_) // a held frame shows now
        ShowHeldFrame();
}

void TMainForm::SetControlStates(uint32_t mode)
{
    struct States {
        bool synchro, eject, play, rewind, pause, stop, record, choices;
    };
    States s{};
    switch (mode) {
    case ModeSync: s = {false, false, false, false, false, true, false, false}; break;
    case ModePlay: s = {false, false, false, true, true, true, false, false}; break;
    case ModeFastPlay: s = {false, false, true, false, true, true, false, false}; break;
    case ModePause: s = {false, false, true, true, false, true, false, false}; break;
    case ModeStop: s = {true, true, true, true, false, false, true, true}; break;
    case ModeRecord: s = {false, false, false, false, false, true, false, false}; break;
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
    if (mode != ModeStop)
        RawDataCheckBox->setEnabled(false);
    else if (ProtocolKind == ProtocolBinr || ProtocolKind == ProtocolBinr2)
        RawDataCheckBox->setEnabled(true);
}

void TMainForm::EjectButtonClick(QObject *)
{
    SetMode(ModeOpen);
    static const struct {
        const char *filter;
        const char *extension;
    } kinds[] = {{"NMEA files (*.nme);;All files (*)", ".nme"},
                 {"BINR files (*.dat);;All files (*)", ".dat"},
                 {"BINR2 files (*.b2);;All files (*)", ".b2"}};
    const auto &kind = kinds[ProtocolKind >= 0 && ProtocolKind <= 2 ? ProtocolKind : 0];
    const QString path = QFileDialog::getOpenFileName(this, "Open file:", QDir::currentPath(), kind.filter);
    if (!path.isEmpty()) {
        const QFileInfo file(path);
        QString name = file.fileName();
        if (!name.contains('.'))
            name += kind.extension;
        FileLabel->setText(name);
        FileChosen = true;
        QDir::setCurrent(file.absolutePath());
    }
    SetMode(ModeStop);
}

// The side NMEA file: the recording's name up to and including its first ".", then "nme".
QString TMainForm::SideFileName() const
{
    return QFile::decodeName(SideFileNameOf(QFile::encodeName(FileLabel->text()).toStdString()).c_str());
}

void TMainForm::PlayButtonClick(QObject *)
{
    if (RecorderMode == ModePause && readCycle_)
        readCycle_->Release();
    if (RecorderMode == ModeStop) {
        const QString name = FileLabel->text();
        std::unique_ptr<PlaybackFile> file = OpenPlaybackFile(name);
        if (!file) {
            InfoLabel->setText("File open error");
            return;
        }
        const bool binary = ProtocolKind == ProtocolBinr || ProtocolKind == ProtocolBinr2;
        // The side file of a recording named like its own side file would
        // overwrite the recording while it plays; it is not written then.
        const bool sideIsInput = binary && QFileInfo(SideFileName()) == QFileInfo(name);
        InfoLabel->setText("File reading... 0%");
        ReceivedBytes = 0;
        ErrorCount = 0;
        ReceiveBytesLabel->setText("0 kB");
        ErrorBytesLabel->setText("0");
        decoders_.Reset();
        windows_.SatellitesForm->ClearStatus();
        windows_.VisualForm->ResetPlot();
        windows_.SNRForm->DrawGrid();
        ResetPointHistory();
        if (binary && !sideIsInput)
            decoders_.writer.Open(QFile::encodeName(SideFileName()).constData());
        windows_.StatisticForm->ResetStatistics();
        sideFileSkipped_ = sideIsInput;
        readCycle_ = new TReadCycle(this, std::move(file));
        readCycle_->start();
    }
    if (readCycle_)
        readCycle_->SingleByteMode = true;
    SetMode(ModePlay);
    SetControlStates(ModePlay);
}

void TMainForm::RewindButtonClick(QObject *)
{
    PlayButtonClick(nullptr);
    if (RecorderMode != ModePlay)
        return;
    readCycle_->SingleByteMode = false;
    SetMode(ModeFastPlay);
    SetControlStates(ModeFastPlay);
}

void TMainForm::PauseButtonClick(QObject *)
{
    SetMode(ModePause);
    SetControlStates(ModePause);
    if (readCycle_)
        readCycle_->Hold();
}

void TMainForm::StopButtonClick(QObject *sender)
{
    QString recordFailure;
    switch (RecorderMode) {
    case ModeSync:
        if (sender)
            DeviceLabel->setText("unknown");
        SynchroTimer->stop();
        serialLink_->ClosePort();
        break;
    case ModePlay:
    case ModeFastPlay:
    case ModePause:
        EndPlayback();
        decoders_.writer.Close();
        break;
    case ModeRecord:
        recordFailure = StopRecording();
        break;
    default:
        break;
    }
    if (sender)
        InfoLabel->setText("");
    if (!recordFailure.isEmpty())
        InfoLabel->setText(recordFailure);
    SetMode(ModeStop);
    SetControlStates(ModeStop);
}

// Tells the receiver on the selected port to switch protocol; with a port
// that does not open ("NONE") nothing is sent.
void TMainForm::SendProtocolChange(int from, int to)
{
    const Parity parity = from == ProtocolBinr ? Parity::Odd : Parity::None;
    if (!serialLink_->OpenPort(PortName(), SelectedBaud(), parity))
        return;
    SerialLink &port = *serialLink_;
    if (from == ProtocolNmea) {
        const char *text = to == ProtocolBinr ? "$PORZA,0,0,3*49\r\n" : "$PORZA,0,0,4*4E\r\n";
        port.WritePort(reinterpret_cast<const uint8_t *>(text), 18); // with its terminating zero byte
    } else if (from == ProtocolBinr) {
        const uint8_t data[6] = {0, 0, 0, 0, 0, uint8_t(to == ProtocolNmea ? 0x02 : 0x05)};
        SendBinrCommand(port, 0x0B, data, 6);
    } else {
        const uint8_t body[7] = {0x02, 0x00, uint8_t(to == ProtocolNmea ? 0x02 : 0x04), 0, 0, 0, 0};
        SendBinr2Command(port, body, 7);
    }
    QThread::msleep(200);
    serialLink_->ClosePort();
}

void TMainForm::EndPlayback()
{
    if (!readCycle_)
        return;
    readCycle_->Release();
    readCycle_->RequestEnd();
    std::erase_if(endingCycles_, [](const QPointer<TReadCycle> &cycle) { return cycle.isNull(); });
    endingCycles_.push_back(readCycle_);
    readCycle_ = nullptr;
}

void TMainForm::ProtComboBoxChange(QObject *)
{
    static const char *const defaultNames[] = {"rgfile.nme", "rgfile.dat", "rgfile.b2"};
    const int old = ProtocolKind;
    const int selected = ProtComboBox->currentIndex();
    if (old == selected)
        return;
    if (selected >= 0 && selected <= 2) {
        RawDataCheckBox->setEnabled(selected != ProtocolNmea);
        FileLabel->setText(defaultNames[selected]);
        SynchroTimer->setInterval(selected == ProtocolNmea ? 1000 : 500);
        SendProtocolChange(old, selected);
    }
    ProtocolKind = selected;
    FileChosen = false;
}
