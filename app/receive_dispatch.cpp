// The one entry of received bytes: each byte goes to the decoder of the
// chosen protocol, and each decoded message to the windows and the writer
// that use it, in a fixed order and under their check boxes.

#include "main_form.h"
#include "serial_link.h"
#include "position_form.h"
#include "profile_form.h"
#include "read_cycle.h"
#include "satellites_form.h"
#include "snr_form.h"
#include "statistic_form.h"
#include "visual_form.h"

namespace {
QString SizeText(int64_t bytes)
{
    if (bytes < 1048576)
        return QString::asprintf("%.1f kB", double(bytes) * 0.0009765625);
    if (bytes < 1073741824)
        return QString::asprintf("%.1f MB", double(bytes) / 1048576.0);
    return QString::asprintf("%.1f GB", double(bytes) / 1073741824.0);
}
} // namespace

void TMainForm::ReceiveData(const uint8_t *bytes, int32_t length)
{
    if (RecorderMode == ModeStop)
        return;
    const bool recordingBefore = RecorderMode == ModeRecord;
    switch (ProtocolKind) {
    case ProtocolNmea:
        for (int32_t i = 0; i < length; ++i)
            HandleNmeaByte(bytes[i]);
        break;
    case ProtocolBinr:
        for (int32_t i = 0; i < length; ++i)
            HandleBinrByte(bytes[i]);
        break;
    case ProtocolBinr2:
        for (int32_t i = 0; i < length; ++i)
            HandleBinr2Byte(bytes[i]);
        break;
    default:
        break;
    }
    // Bytes already handed over when Pause was pressed are counted too. A
    // chunk in which the search found the receiver and recording began again
    // came from the search's port, before the recording's: it is not recorded.
    const bool recordingResumed = RecorderMode == ModeRecord && !recordingBefore;
    if ((RecorderMode == ModePlay || RecorderMode == ModeFastPlay || RecorderMode == ModePause ||
         RecorderMode == ModeRecord) && !recordingResumed) {
        ReceivedBytes += length;
        if (RecorderMode == ModeRecord)
            RecordChunk(bytes, length);
        ShowSize();
    }
    RepaintWindows();
}

void TMainForm::ShowSize() { ReceiveBytesLabel->setText(SizeText(ReceivedBytes)); }

void TMainForm::CountLineError()
{
    ++ErrorCount;
    ErrorBytesLabel->setText(QString::number(ErrorCount));
}

std::array<ToolForm *, 6> TMainForm::DisplayForms() const
{
    return {windows_.PositionForm, windows_.StatisticForm, windows_.SatellitesForm,
            windows_.VisualForm,   windows_.ProfileForm,   windows_.SNRForm};
}

// Painting the six windows takes longer than decoding a 2 KB piece, so they
// are painted as frames, at most one per FrameMs, whatever the pace of the
// stream (fast play, a receiver at 100 Hz); a held frame is shown by the next
// piece after that time, by a timer when no piece follows, or by the next
// change of mode.
void TMainForm::RepaintWindows()
{
    constexpr int FrameMs = 20;
    RepaintIfPending();
    if (frameClock_.isValid() && frameClock_.elapsed() < FrameMs) {
        for (ToolForm *form : DisplayForms())
            form->HoldPaints();
        if (!heldFrameTimer_) {
            heldFrameTimer_ = new QTimer(this);
            heldFrameTimer_->setSingleShot(true);
            connect(heldFrameTimer_, &QTimer::timeout, this, &TMainForm::ShowHeldFrame);
        }
        if (!heldFrameTimer_->isActive())
            heldFrameTimer_->start(FrameMs);
        return;
    }
    ShowHeldFrame();
}

void TMainForm::ShowHeldFrame()
{
    frameClock_.start();
    for (ToolForm *form : DisplayForms()) {
        form->ReleasePaints();
        form->RepaintIfPending();
    }
}

void TMainForm::HandleNmeaByte(uint8_t b)
{
    const NmeaReader &reader = decoders_.nmea;
    const int r = decoders_.nmea.PushByte(b);
    if (RecorderMode == ModeSync) {
        // Any kept or recognised sentence proves the receiver talks NMEA at this rate.
        if (r >= NmeaGga)
            ConnectionSucceeded(".nme");
        return;
    }
    if (r == NmeaNothing)
        return;
    if (r == NmeaDropped) {
        CountLineError();
        return;
    }
    if (r != NmeaGsa)
        windows_.SatellitesForm->NewEpoch = true;
    SilentTicks = 0;
    auto updatePosition = [this] {
        if (PositionCheckBox->isChecked())
            windows_.PositionForm->UpdateNmea();
        if (StatisticCheckBox->isChecked())
            windows_.StatisticForm->UpdateNmea();
        if (VisualCheckBox->isChecked())
            windows_.VisualForm->SatCheckBoxClick(nullptr);
    };
    const bool skyWanted = windows_.VisualForm->SatCheckBox->isChecked() || SNRCheckBox->isChecked();
    switch (r) {
    case NmeaGga:
        if (reader.GnsCount() == 0)
            updatePosition();
        break;
    case NmeaRmc:
        if (reader.GgaCount() == 0 && reader.GnsCount() == 0)
            updatePosition();
        break;
    case NmeaGns:
        updatePosition();
        break;
    case NmeaGsa:
        if (SatellitesCheckBox->isChecked())
            windows_.SatellitesForm->UpdateNmeaGsa();
        break;
    case NmeaGpgsv:
        if (skyWanted)
            windows_.VisualForm->UpdateSatellitesGsv(reader.GpgsvTable());
        break;
    case NmeaGlgsv:
        if (skyWanted)
            windows_.VisualForm->UpdateSatellitesGsv(reader.GlgsvTable());
        break;
    case NmeaGagsv:
        if (skyWanted)
            windows_.VisualForm->UpdateSatellitesGsv(reader.GagsvTable());
        break;
    default:
        break;
    }
}

void TMainForm::HandleBinrByte(uint8_t b)
{
    SilentTicks = 0;
    const BinrDecoder &binr = decoders_.binr;
    const int r = decoders_.binr.PushByte(b);
    const bool sync = RecorderMode == ModeSync;
    switch (r) {
    case 0x02: // the receiver asks to be told something in the search
        if (sync) {
            const uint8_t zero = 0;
            SendBinrCommand(*serialLink_, 0x0C, &zero, 1);
        }
        break;
    case 0x50: // the receiver took the selected baud rate
        PortBaudSwitch();
        break;
    case BinrSatelliteList::Id:
        if (sync)
            break;
        if (windows_.VisualForm->SatCheckBox->isChecked() || SNRCheckBox->isChecked())
            windows_.VisualForm->UpdateSatellitesBinr();
        decoders_.writer.WriteBinrMessage(binr, r);
        break;
    case BinrVersionInfo::Id:
        DeviceLabel->setText(QString::fromLatin1(binr.VersionInfo().DeviceText().data(),
                                                 qsizetype(binr.VersionInfo().DeviceText().size())));
        if (sync)
            ConnectionSucceeded(".dat");
        break;
    case BinrPvtVector::Id:
        if (sync)
            break;
        if (PositionCheckBox->isChecked())
            windows_.PositionForm->UpdateBinr();
        if (StatisticCheckBox->isChecked())
            windows_.StatisticForm->UpdateBinr();
        if (SatellitesCheckBox->isChecked())
            windows_.SatellitesForm->UpdateBinr();
        if (VisualCheckBox->isChecked())
            windows_.VisualForm->SatCheckBoxClick(nullptr);
        decoders_.writer.WriteBinrMessage(binr, r);
        break;
    case Binr::Dropped:
        CountLineError();
        break;
    default:
        break;
    }
}

void TMainForm::HandleBinr2Byte(uint8_t b)
{
    SilentTicks = 0;
    const Binr2Decoder &binr2 = decoders_.binr2;
    const int r = decoders_.binr2.PushByte(b) & 0xFF;
    const bool sync = RecorderMode == ModeSync;
    switch (r) {
    case Binr2PortReply::Id:
        if (sync && binr2.PortReply().ReplyCode() == Binr2PortReply::PortTaken)
            PortBaudSwitch();
        break;
    case Binr2Pvt::Id:
        if (sync)
            break;
        if (PositionCheckBox->isChecked())
            windows_.PositionForm->UpdateBinr2();
        if (StatisticCheckBox->isChecked())
            windows_.StatisticForm->UpdateBinr2();
        if (SatellitesCheckBox->isChecked())
            windows_.SatellitesForm->UpdateBinr2();
        if (VisualCheckBox->isChecked())
            windows_.VisualForm->SatCheckBoxClick(nullptr);
        decoders_.writer.WriteBinr2Message(binr2, r);
        break;
    case Binr2SatelliteList::Id:
        if (sync)
            break;
        if (windows_.VisualForm->SatCheckBox->isChecked() || SNRCheckBox->isChecked())
            windows_.VisualForm->UpdateSatellitesBinr2();
        decoders_.writer.WriteBinr2Message(binr2, r);
        break;
    case Binr2VersionInfo::Id: {
        const Binr2VersionInfo &v = binr2.VersionInfo();
        auto text = [](std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); };
        DeviceLabel->setText(QString("%1 %2.%3 %4")
                                 .arg(text(v.DeviceName()), text(v.VersionMajor()), text(v.VersionMinor()),
                                      text(v.VersionExtra())));
        if (sync)
            ConnectionSucceeded(".b2");
        break;
    }
    default:
        break;
    }
}

void TMainForm::ReceivePlayback(const TReadCycle *cycle, const uint8_t *bytes, int32_t length)
{
    if (cycle != readCycle_.data())
        return; // the rest of a playback that was stopped: it must not reach a newer one
    ReceiveData(bytes, length);
    const int64_t fileLength = cycle->FileLength();
    if (fileLength <= 1024) {
        InfoLabel->setText("File reading... 100%");
        return;
    }
    const int64_t percent = 100 * (ReceivedBytes / 1024) / (fileLength / 1024);
    InfoLabel->setText("File reading... " + QString::number(percent) + "%");
}

// The end of a playback stops the recorder, unless a newer playback runs.
void TMainForm::PlaybackEnded(const TReadCycle *cycle)
{
    if (cycle != readCycle_.data())
        return;
    InfoLabel->setText("");
    StopButtonClick(nullptr);
    if (sideFileSkipped_)
        InfoLabel->setText("No side file: its name is the played file's");
}
