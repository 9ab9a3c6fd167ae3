// The one entry of received bytes: each byte goes to the decoder of the
// chosen protocol; the search learns from the replies, each decoded message
// is announced to the windows, and the binary ones go on to the side file.
// Only a message resets the watchdog: line noise is no sign of a receiver.

#include "receiver_codes.h"
#include "recorder.h"

void Recorder::ReceiveData(const uint8_t *bytes, int32_t length)
{
    if (mode_ == RecorderMode::Stop)
        return;
    if (mode_ == RecorderMode::Sync)
        ReceiveSearchData(bytes, length);
    else {
        Dispatch(bytes, length);
        CountBytes(bytes, length);
    }
    emit ChunkHandled();
}

// A search stops at the reply that ends it.
void Recorder::Dispatch(const uint8_t *bytes, int32_t length)
{
    bool (Recorder::*handle)(uint8_t) = nullptr;
    switch (protocol_) {
    case Protocol::Nmea:
        handle = &Recorder::HandleNmeaByte;
        break;
    case Protocol::Binr:
        handle = &Recorder::HandleBinrByte;
        break;
    case Protocol::Binr2:
        handle = &Recorder::HandleBinr2Byte;
        break;
    }
    for (int32_t i = 0; i < length && !connectionFound_; ++i) {
        if (!(this->*handle)(bytes[i]))
            continue;
        if (mode_ == RecorderMode::Sync)
            ++messagesThisTick_;
        else
            silentTicks_ = 0;
    }
}

// Bytes handed over while Pause was being pressed are counted too; a
// recording counts what went into its file.
void Recorder::CountBytes(const uint8_t *bytes, int32_t length)
{
    switch (mode_) {
    case RecorderMode::Play:
    case RecorderMode::FastPlay:
    case RecorderMode::Pause:
        receivedBytes_ += length;
        break;
    case RecorderMode::Record:
        receivedBytes_ += int64_t(RecordChunk(bytes, length));
        break;
    default:
        return;
    }
    emit BytesCounted(receivedBytes_);
}

void Recorder::CountLineError()
{
    ++errorCount_;
    emit ErrorsCounted(errorCount_);
}

bool Recorder::HandleNmeaByte(uint8_t b)
{
    const int r = decoders_.nmea.PushByte(b);
    if (r == NmeaNothing)
        return false;
    if (r == NmeaDropped) {
        if (mode_ != RecorderMode::Sync)
            CountLineError();
        return false;
    }
    const bool message = decoders_.nmea.WellFormed();
    if (mode_ == RecorderMode::Sync) {
        // A well-formed sentence of a kept or recognised kind proves the
        // receiver talks NMEA at this rate.
        if (message && r >= NmeaGga)
            ConnectionSucceeded();
        return message;
    }
    emit MessageDecoded(Protocol::Nmea, r, state_.TakeNmea(decoders_.nmea, r));
    return message;
}

bool Recorder::HandleBinrByte(uint8_t b)
{
    const BinrDecoder &binr = decoders_.binr;
    const int r = decoders_.binr.PushByte(b);
    if (r == 0)
        return false;
    const bool sync = mode_ == RecorderMode::Sync;
    switch (r) {
    case BinrMessageId::RawData: // raw data still on from before: the search asks for it to stop
        if (sync)
            Send(Driver().searchAnswer());
        break;
    case BinrMessageId::PortReply: // the receiver took the selected baud rate
        PortBaudSwitch();
        break;
    case BinrSatelliteList::Id:
    case BinrPvtVector::Id:
        if (sync)
            break;
        emit MessageDecoded(Protocol::Binr, r, state_.TakeBinr(binr, r));
        decoders_.writer.WriteBinrMessage(binr, r);
        break;
    case BinrVersionInfo::Id: {
        const std::string_view device = binr.VersionInfo().DeviceText();
        SetDevice(QString::fromLatin1(device.data(), qsizetype(device.size())));
        if (sync)
            ConnectionSucceeded();
        break;
    }
    case Binr::Dropped:
        CountLineError();
        break;
    default:
        break;
    }
    return BinrDecoder::IsCheckedMessage(r);
}

bool Recorder::HandleBinr2Byte(uint8_t b)
{
    const Binr2Decoder &binr2 = decoders_.binr2;
    const int r = decoders_.binr2.PushByte(b) & 0xFF;
    if (r == 0)
        return false;
    const bool sync = mode_ == RecorderMode::Sync;
    switch (r) {
    case Binr2PortReply::Id:
        if (sync && binr2.PortReply().ReplyCode() == Binr2PortReply::PortTaken)
            PortBaudSwitch();
        break;
    case Binr2Pvt::Id:
    case Binr2SatelliteList::Id:
        if (sync)
            break;
        emit MessageDecoded(Protocol::Binr2, r, state_.TakeBinr2(binr2, r));
        decoders_.writer.WriteBinr2Message(binr2, r);
        break;
    case Binr2VersionInfo::Id: {
        const Binr2VersionInfo &v = binr2.VersionInfo();
        auto text = [](std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); };
        SetDevice(QString("%1 %2.%3 %4")
                      .arg(text(v.DeviceName()), text(v.VersionMajor()), text(v.VersionMinor()),
                           text(v.VersionExtra())));
        if (sync)
            ConnectionSucceeded();
        break;
    }
    default:
        break;
    }
    return true; // every frame has passed its checksum
}
