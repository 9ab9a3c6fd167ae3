/*
 * Relays correction bytes from the network client to the recorder and, when saving, to a file
 * beside the record file. The client's callbacks run on its own thread and are queued to this
 * object's thread, so the save file is touched there alone. In the other direction, a decoded
 * message with a new valid solution is turned into GGA text and handed to the client. Changes of
 * the recorder's file or mode decide which save file is open.
 */
#include "correction_feed.h"

#include "gga_source.h"
#include "version.h"

#include <QFileInfo>

CorrectionFeed::CorrectionFeed(Recorder &recorder, NtripClientOptions client, bool save) : recorder_(recorder)
{
    client.version = ReadVersionText();
    // Both run on the client's thread: what they give is posted to this one.
    client_ = std::make_unique<NtripClient>(
        client,
        [this](const uint8_t *bytes, size_t count) {
            // The bytes are copied because the queued call runs after this callback has returned,
            // when the pointer may no longer hold them.
            const QByteArray copy(reinterpret_cast<const char *>(bytes), qsizetype(count));
            QMetaObject::invokeMethod(this, [this, copy] { OnCorrections(copy); }, Qt::QueuedConnection);
        },
        [this](const std::string &text) {
            QMetaObject::invokeMethod(
                this, [this, said = QString::fromStdString(text)] { emit Said(said); }, Qt::QueuedConnection);
        });
    connect(&recorder_, &Recorder::MessageDecoded, this, &CorrectionFeed::OnUpdate);
    if (save) {
        connect(&recorder_, &Recorder::FileChanged, this, &CorrectionFeed::FollowRecordFile);
        connect(&recorder_, &Recorder::ModeChanged, this, &CorrectionFeed::FollowRecordFile);
    }
}

CorrectionFeed::~CorrectionFeed()
{
    // The client's callbacks capture this object, so the client is stopped before the file is
    // closed and the members go.
    Stop();
    if (saveFile_)
        std::fclose(saveFile_);
}

int CorrectionFeed::Start()
{
    rateClock_.start();
    bytesAtLastLine_ = 0;
    return client_->Start();
}

void CorrectionFeed::Stop() { client_->Stop(); }

void CorrectionFeed::OnCorrections(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    recorder_.SendCorrections(data, size_t(bytes.size()));
    if (saveFile_)
        std::fwrite(data, 1, size_t(bytes.size()), saveFile_);
}

// Only the receiver's own position goes to the caster: not a played file's.
void CorrectionFeed::OnUpdate(const ReceiverUpdate &update)
{
    if (recorder_.Mode() != RecorderMode::Record || !(update.changes & ReceiverState::SolutionChanged) ||
        !update.solution.Valid())
        return;
    NmeaText gga;
    if (MakeGga(recorder_.Input(), gga))
        client_->SetGga(gga.view());
}

// The stream file of the record file being written: "rgfile_003.nme" keeps
// its corrections in "rgfile_003.rtcm".
void CorrectionFeed::FollowRecordFile()
{
    const bool recording = recorder_.Mode() == RecorderMode::Record;
    const QFileInfo record(recorder_.FileName());
    const QString name = recording ? record.path() + "/" + record.completeBaseName() + ".rtcm" : QString();
    // File and mode signals both lead here, and an unchanged name leaves the open file alone. A
    // name that failed to open is remembered too, so the failure is told once and not at each
    // signal.
    if (name == saveName_)
        return;
    if (saveFile_)
        std::fclose(saveFile_);
    saveFile_ = nullptr;
    saveName_ = name;
    if (name.isEmpty())
        return;
    // Append mode keeps what the file already holds, so a recording that stops and comes back
    // under the same name adds to it.
    saveFile_ = std::fopen(name.toLocal8Bit().constData(), "ab");
    if (!saveFile_)
        emit Said("NTRIP: cannot write " + name);
}

QString CorrectionFeed::CountsLine()
{
    const NtripCounts counts = client_->Counts();
    // restart() gives the milliseconds since the last call and begins the next interval: 3800 new
    // bytes after 2000 ms make 1900 bytes a second. This and the byte mark move on even while not
    // connected, so a later rate covers just its own interval.
    const double seconds = double(rateClock_.restart()) / 1000.0;
    const double rate = seconds > 0 ? double(counts.bytes - bytesAtLastLine_) / seconds : 0;
    bytesAtLastLine_ = counts.bytes;
    if (!counts.connected)
        return {};
    return QString::fromStdString(NtripStatusLine(counts, rate, recorder_.DroppedCorrections()));
}
