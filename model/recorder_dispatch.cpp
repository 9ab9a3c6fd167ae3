// The one entry of received bytes: each byte goes to the decoder of the
// chosen protocol; the search learns from the replies, each decoded message
// is announced to the windows, and the binary ones go on to the side file.
// Only a message resets the watchdog: line noise is no sign of a receiver.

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

// A search stops at the reply that ends it. Only a message resets the
// watchdog or counts for the search: line noise is no sign of a receiver.
void Recorder::Dispatch(const uint8_t *bytes, int32_t length)
{
    if (mode_ == RecorderMode::Sync) {
        for (int32_t i = 0; i < length && !connectionFound_; ++i) {
            const InputFrame frame = stream_->Listen(bytes[i]);
            if (frame.result == 0)
                continue;
            ListenForReply(frame);
            if (frame.message)
                ++messagesThisTick_;
        }
        return;
    }
    stream_->Push(bytes, size_t(length),
                  [this](size_t, const InputFrame &frame, const ReceiverUpdate &update) { TakeFrame(frame, update); });
}

// The search takes nothing into the state: it only learns from the replies.
void Recorder::ListenForReply(const InputFrame &frame)
{
    if (frame.device)
        ShowDevice();
    switch (frame.reply) {
    case SearchReply::RawData:
        Send(Driver().searchAnswer());
        break;
    case SearchReply::PortTaken:
        PortBaudSwitch();
        break;
    case SearchReply::Found:
        ConnectionSucceeded();
        break;
    case SearchReply::None:
        break;
    }
}

// Each frame of the stream: its update goes to the windows, and the
// binary messages on to the side file.
void Recorder::TakeFrame(const InputFrame &frame, const ReceiverUpdate &update)
{
    if (frame.message)
        silentTicks_ = 0;
    if (frame.lineError)
        CountLineError();
    if (frame.device)
        ShowDevice();
    if (frame.reply == SearchReply::PortTaken)
        PortBaudSwitch();
    if (!frame.state)
        return;
    emit MessageDecoded(update);
    sideWriter_.WriteMessage(stream_->Input(), frame);
}

void Recorder::ShowDevice()
{
    const std::string_view device = stream_->Input().DeviceText();
    SetDevice(QString::fromLatin1(device.data(), qsizetype(device.size())));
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
