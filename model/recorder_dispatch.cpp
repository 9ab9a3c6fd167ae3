// The one entry of received bytes: each byte goes to the decoder of the
// chosen protocol; the search learns from the replies, each decoded message
// is announced to the windows, and the binary ones go on to the side file.

#include "receiver_codes.h"
#include "recorder.h"

void Recorder::ReceiveData(const uint8_t *bytes, int32_t length)
{
    if (mode_ == RecorderMode::Stop)
        return;
    switch (protocol_) {
    case Protocol::Nmea:
        for (int32_t i = 0; i < length; ++i)
            HandleNmeaByte(bytes[i]);
        break;
    case Protocol::Binr:
        for (int32_t i = 0; i < length; ++i)
            HandleBinrByte(bytes[i]);
        break;
    case Protocol::Binr2:
        for (int32_t i = 0; i < length; ++i)
            HandleBinr2Byte(bytes[i]);
        break;
    }
    CountBytes(bytes, length);
    emit ChunkHandled();
}

// Bytes handed over while Pause was being pressed are counted too.
void Recorder::CountBytes(const uint8_t *bytes, int32_t length)
{
    switch (mode_) {
    case RecorderMode::Play:
    case RecorderMode::FastPlay:
    case RecorderMode::Pause:
    case RecorderMode::Record:
        break;
    default:
        return;
    }
    receivedBytes_ += length;
    if (mode_ == RecorderMode::Record)
        RecordChunk(bytes, length);
    emit BytesCounted(receivedBytes_);
}

void Recorder::CountLineError()
{
    ++errorCount_;
    emit ErrorsCounted(errorCount_);
}

void Recorder::HandleNmeaByte(uint8_t b)
{
    const int r = decoders_.nmea.PushByte(b);
    if (mode_ == RecorderMode::Sync) {
        // Any kept or recognised sentence proves the receiver talks NMEA at this rate.
        if (r >= NmeaGga)
            ConnectionSucceeded();
        return;
    }
    if (r == NmeaNothing)
        return;
    if (r == NmeaDropped) {
        CountLineError();
        return;
    }
    silentTicks_ = 0;
    emit MessageDecoded(Protocol::Nmea, r, state_.TakeNmea(decoders_.nmea, r));
}

void Recorder::HandleBinrByte(uint8_t b)
{
    silentTicks_ = 0;
    const BinrDecoder &binr = decoders_.binr;
    const int r = decoders_.binr.PushByte(b);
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
}

void Recorder::HandleBinr2Byte(uint8_t b)
{
    silentTicks_ = 0;
    const Binr2Decoder &binr2 = decoders_.binr2;
    const int r = decoders_.binr2.PushByte(b) & 0xFF;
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
}
