// Recording from the simulated receiver: the record file against what the
// receiver sent, the commands the receiver got, the side file, a full disk
// and the watchdog's restart into the next file.

#include "binr_decoder.h"
#include "command_framing.h"
#include "control_form.h"
#include "needs_tool.h"
#include "recording_fixture.h"

#include <QDir>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BinrFrame(uint8_t id, Bytes data = {})
{
    uint8_t frame[BinrCommandCapacity];
    return Bytes(frame, frame + BuildBinrFrame(id, data.data(), data.size(), frame, sizeof frame));
}

Bytes Binr2Frame(Bytes body)
{
    uint8_t frame[Binr2CommandMaxBody + 8];
    return Bytes(frame, frame + BuildBinr2Frame(body.data(), body.size(), frame, sizeof frame));
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Whether a file of the program's process still has the file open.
bool HeldOpen(const fs::path &file)
{
    for (const auto &entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == fs::absolute(file))
            return true;
    }
    return false;
}

struct RecordCase {
    const char *name;
    Protocol protocol;
    const char *recordName; // rgfile.nme, an earlier NMEA recording, is present
    Bytes commands;         // start and stop, as the receiver got them
};

void PrintTo(const RecordCase &c, std::ostream *os) { *os << c.name; }

const Bytes Binr2Stop = {0x01, 0x00, 0xFF, 0x00, 0x00};

const RecordCase RecordCases[] = {
    {"Nmea", Protocol::Nmea, "rgfile_n01.nme", {}},
    {"Binr", Protocol::Binr, "rgfile_n01.dat",
     Join({BinrFrame(0x0E), BinrFrame(0x1B), BinrFrame(0xA0, {3, 1}), BinrFrame(0xA0, {3, 4}),
           BinrFrame(0xA0, {3, 2}), BinrFrame(0xA0, {3, 5}), BinrFrame(0xA0, {3, 3}), BinrFrame(0xA0, {3, 6}),
           BinrFrame(0x0C, {1}), BinrFrame(0x21, {1}), BinrFrame(0x27, {1}), BinrFrame(0x35, {1}),
           BinrFrame(0x24, {1}),
           BinrFrame(0x0E), BinrFrame(0x0C, {0})})},
    {"Binr2", Protocol::Binr2, "rgfile_n01.b2",
     Join({Binr2Frame(Binr2Stop), Binr2Frame({0x01, 0xC0, 0x01, 0x00, 0x00}), Binr2Frame({0x01, 0x90, 0x02, 0x01, 0x00}),
           Binr2Frame({0x01, 0xA1, 0x02, 0x01, 0x00}), Binr2Frame({0x01, 0xB2, 0x03, 0x58, 0x02}),
           Binr2Frame({0x01, 0xA0, 0x03, 0x0A, 0x00}), Binr2Frame({0x01, 0xF0, 0x03, 0x01, 0x00}),
           Binr2Frame(Binr2Stop)})},
};

class RecordsTheStream : public RecordingTest, public testing::WithParamInterface<RecordCase> {};

// Past 128 KB, so that the file is also closed and opened again on the way.
TEST_P(RecordsTheStream, ByteForByte)
{
    const RecordCase &c = GetParam();
    TMainForm &main = StartWithSimulator(c.protocol, 100);
    main.RawDataCheckBox->setChecked(true);
    const Bytes earlier = {'$', 'G', 'P', 'G', 'G', 'A', '\r', '\n'};
    WriteFile("rgfile.nme", earlier);
    if (c.protocol == Protocol::Nmea)
        Rec().SetFileName("rgfile.nme");
    sim->ClearReceivedBytes();

    Record();
    ASSERT_EQ(Rec().Mode(), RecorderMode::Record);
    EXPECT_EQ(main.FileLabel->text(), c.recordName);
    EXPECT_EQ(main.ApplicationTitle(), "TALVENOR - SIM");
    EXPECT_TRUE(main.ControlCheckBox->isEnabled());
    main.ControlCheckBox->click();
    EXPECT_TRUE(program->windows.ControlForm->isVisible());
    ASSERT_TRUE(ServeUntil([&] { return Rec().ReceivedBytes() > 150000; }));
    EXPECT_EQ(main.InfoLabel->text(), "Receive...");
    DrainAndStop();

    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    EXPECT_FALSE(Rec().Link().IsOpen());
    EXPECT_FALSE(main.ControlCheckBox->isChecked());
    EXPECT_FALSE(main.ControlCheckBox->isEnabled());
    EXPECT_FALSE(program->windows.ControlForm->isVisible());
    EXPECT_FALSE(HeldOpen(dir / c.recordName));
    const Bytes recorded = ReadBytes(c.recordName);
    EXPECT_EQ(recorded.size(), sent.size());
    EXPECT_TRUE(recorded == sent) << "the record file differs from the stream";
    EXPECT_EQ(int64_t(recorded.size()), Rec().ReceivedBytes());
    EXPECT_EQ(sim->ReceivedBytes(), c.commands);
    EXPECT_EQ(ReadBytes("rgfile.nme"), earlier) << "an earlier recording is never overwritten";
    if (c.protocol == Protocol::Nmea) {
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
            << "the earlier recording and the new one; no side file";
    } else {
        const std::string side = ReadFile(dir / "rgfile_n01.nme");
        EXPECT_NE(side.find("$GPGGA"), std::string::npos) << "the side file holds the converted sentences";
    }
}

INSTANTIATE_TEST_SUITE_P(Protocols, RecordsTheStream, testing::ValuesIn(RecordCases),
                         [](const testing::TestParamInfo<RecordCase> &info) { return info.param.name; });

// Without a port that opens nothing is made, and the status line says why.
TEST_F(RecordingTest, RecordWithoutAUsablePortMakesNoFileAndSaysWhy)
{
    TMainForm &main = Start();
    main.PortComboBox->addItem("ttyNOPE9 - unplugged");
    const struct {
        const char *port;
        const char *baud; // null: 4800 from the list
        const char *status;
    } cases[] = {
        {"NONE", nullptr, "No port chosen"},
        {"ttyNOPE9 - unplugged", nullptr, "Port ttyNOPE9 not found"},
        {SerialLink::SimulatorEntry, "", "Baud rate is not a number"},
    };
    for (const auto &c : cases) {
        main.PortComboBox->setCurrentIndex(main.PortComboBox->findText(c.port));
        main.BaudComboBox->setEditable(c.baud != nullptr);
        if (c.baud)
            main.BaudComboBox->setEditText(c.baud);
        for (int press = 0; press < 2; ++press) {
            main.RecordButtonClick(main.RecordButton);
            EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
            EXPECT_EQ(main.InfoLabel->text(), c.status);
            EXPECT_EQ(main.FileLabel->text(), "rgfile.nme");
        }
    }
    EXPECT_FALSE(Rec().Link().IsOpen());
    EXPECT_FALSE(Rec().RecordFile().IsOpen());
    EXPECT_TRUE(fs::is_empty(dir)) << "no record file was made";
}

// A binary recording named like its side file is recorded raw: the two
// would otherwise be written into one file.
TEST_F(RecordingTest, BinaryRecordingNamedLikeItsSideFileIsRecordedRaw)
{
    TMainForm &main = StartWithSimulator(Protocol::Binr, 10);
    Rec().SetFileName("log.nme", true);
    Record();
    ASSERT_EQ(Rec().Mode(), RecorderMode::Record);
    ASSERT_TRUE(ServeUntil([&] { return Rec().ReceivedBytes() > 3000; }));
    DrainAndStop();
    const std::string name = main.FileLabel->text().toStdString();
    EXPECT_EQ(name, "log.nme");
    EXPECT_TRUE(ReadBytes(name) == sent) << "the file holds the stream and nothing else";
    EXPECT_EQ(main.InfoLabel->text(), "No side file: its name is the recording's");
}

// Stop pressed while chunks the reader has read wait to be delivered: they
// and what follows until the receiver stops still go into the file.
TEST_F(RecordingTest, StopTakesInTheChunksTheReaderHasRead)
{
    TMainForm &main = StartWithSimulator(Protocol::Binr, 10);
    Record();
    ASSERT_TRUE(ServeUntil([&] { return Rec().ReceivedBytes() > 2000; }));
    sim->SetFault(SimFault::Silence);
    Serve(300);
    TakeSent();
    ASSERT_EQ(Rec().ReceivedBytes(), int64_t(sent.size())) << "all taken in before the burst";
    const size_t before = sent.size();
    sim->SetFault(SimFault::None);
    while (sent.size() < before + 500) { // no events served: the reader's chunks wait
        usleep(10000);
        TakeSent();
    }
    sim->SetFault(SimFault::Silence);
    usleep(100000);
    main.StopButtonClick(main.StopButton);
    ASSERT_TRUE(ServeUntil([&] { return Rec().Mode() == RecorderMode::Stop; }));
    TakeSent();
    const Bytes recorded = ReadBytes(main.FileLabel->text().toStdString());
    EXPECT_EQ(recorded.size(), sent.size());
    EXPECT_TRUE(recorded == sent) << "the record file differs from the stream";
}

// The file size limit makes the record file full after `limit` bytes.
TEST_F(RecordingTest, FullDiskStopsWithEverythingWrittenBeforeOnDisk)
{
    constexpr rlim_t limit = 50000;
    TMainForm &main = StartWithSimulator(Protocol::Nmea, 100);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    if (previous.rlim_max != RLIM_INFINITY && previous.rlim_max < limit)
        SKIP_OR_FAIL_IN_CI() << "file size limit below the test's";
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit reduced = previous;
    reduced.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &reduced), 0);
    Record();
    const bool stopped = ServeUntil([&] { return Rec().Mode() == RecorderMode::Stop; });
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_TRUE(stopped);
    TakeSent();
    EXPECT_EQ(main.InfoLabel->text(), "Disk is full");
    EXPECT_FALSE(Rec().Link().IsOpen());
    EXPECT_FALSE(HeldOpen(dir / "rgfile.nme"));
    const Bytes recorded = ReadBytes("rgfile.nme");
    ASSERT_EQ(recorded.size(), limit);
    ASSERT_GE(sent.size(), limit);
    EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), sent.begin())) << "the bytes before the full disk";
}

// A small file system of its own for the test, filled up to the last byte
// and emptied again; unmounted when the test ends.
class TinyDisk {
public:
    explicit TinyDisk(const fs::path &where) : path_(where)
    {
        fs::create_directory(path_);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=2m") == 0;
    }
    ~TinyDisk()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    void Fill()
    {
        std::ofstream filler(path_ / "filler", std::ios::binary | std::ios::app);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()) && filler.flush())
            ;
    }
    void Empty() { fs::remove(path_ / "filler"); }

private:
    fs::path path_;
    bool mounted_ = false;
};

// The unattended recorder's way with a full disk: no file is made while it
// is full, "Disk is full" is said at once and again after a while, and once
// there is space the recording goes on in the next numbered file; a disk
// that fills during a recording keeps what the file took.
TEST_F(RecordingTest, FullDiskIsWaitedOutWithoutEmptyFiles)
{
    TinyDisk disk(dir / "disk");
    if (!disk.Mounted())
        SKIP_OR_FAIL_IN_CI() << "no file system can be mounted here";
    disk.Fill();
    QDir::setCurrent(QString::fromStdString((dir / "disk").string()));
    TMainForm &main = StartWithSimulator(Protocol::Nmea, 50);
    RecorderTiming timing = Rec().Timing();
    timing.spaceCheckMs = 100;
    timing.fullNoticeMs = 1000;
    Rec().SetTiming(timing);
    Rec().SetWaitsForSpace(true);
    int fullNotices = 0;
    QObject::connect(&Rec(), &Recorder::StatusChanged, [&](const QString &text) { fullNotices += text == "Disk is full"; });

    Record();
    EXPECT_EQ(Rec().Mode(), RecorderMode::Record);
    Serve(1600);
    EXPECT_TRUE(Rec().WaitingForSpace());
    EXPECT_EQ(fullNotices, 2) << "at once, and again a second later";
    EXPECT_FALSE(fs::exists(dir / "disk" / "rgfile.nme")) << "no file while the disk is full";
    EXPECT_EQ(Rec().ReceivedBytes(), 0) << "nothing counted that was not written";

    disk.Empty();
    ASSERT_TRUE(ServeUntil([&] { return Rec().ReceivedBytes() > 20000; }));
    EXPECT_EQ(main.FileLabel->text(), "rgfile.nme");
    disk.Fill();
    ASSERT_TRUE(ServeUntil([&] { return Rec().WaitingForSpace(); }));
    const int64_t kept = Rec().ReceivedBytes();
    disk.Empty();
    ASSERT_TRUE(ServeUntil([&] { return Rec().ReceivedBytes() > kept + 20000; }));
    EXPECT_EQ(main.FileLabel->text(), "rgfile_n01.nme");
    DrainAndStop();
    EXPECT_EQ(int64_t(ReadBytes("disk/rgfile.nme").size()), kept) << "the first file keeps what it took";
    EXPECT_EQ(main.InfoLabel->text(), "");
}

// A cut just before the receiver falls silent: the new file takes nothing,
// and when the watchdog ends it, it goes with its side file.
TEST_F(RecordingTest, FileThatTookNothingIsNotLeftBehind)
{
    TMainForm &main = StartWithSimulator(Protocol::Binr2, 10);
    RecorderTiming timing = Rec().Timing();
    timing.watchTickMs = 250;
    Rec().SetTiming(timing);
    Record();
    ASSERT_TRUE(ServeUntil([&] { return Rec().ReceivedBytes() > 2000; }));
    sim->SetFault(SimFault::Silence);
    Serve(200);
    ASSERT_TRUE(Rec().CutRecordFile());
    const std::string cut = main.FileLabel->text().toStdString();
    ASSERT_TRUE(fs::exists(dir / cut));
    ASSERT_TRUE(ServeUntil([&] { return Rec().Mode() == RecorderMode::Sync; }, 5000));
    EXPECT_FALSE(fs::exists(dir / cut));
    EXPECT_FALSE(fs::exists(dir / fs::path(cut).replace_extension(".nme")));
    main.StopButtonClick(main.StopButton);
}

// A restart from the control window: the status line gives the time from
// the command to the first valid solution, which stays readable while the
// recording goes on.
TEST_F(RecordingTest, StatusLineGivesTheFirstFixAfterARestart)
{
    TMainForm &main = StartWithSimulator(Protocol::Binr2, 10, [](SimulatorOptions &o) { o.warmTtffS = 1; });
    Record();
    ASSERT_TRUE(ServeUntil([&] { return Rec().State().Newest().Valid(); }));
    TControlForm &control = *program->windows.ControlForm;
    control.WarmRadioButton->setChecked(true);
    control.RestartSpeedButtonClick(control.RestartSpeedButton);
    ASSERT_TRUE(ServeUntil([&] { return main.InfoLabel->text().startsWith("First fix"); }, 5000))
        << main.InfoLabel->text().toStdString();
    const QStringList words = main.InfoLabel->text().split(' ');
    ASSERT_EQ(words.size(), 7) << main.InfoLabel->text().toStdString();
    EXPECT_EQ(words.mid(3).join(QChar(0x20)).toStdString(), "s after warm start");
    const double seconds = words[2].toDouble();
    EXPECT_GE(seconds, 0.9 - 0.05) << "the drawn time at least";
    EXPECT_LE(seconds, 1.1 + 0.1 + 0.05) << "the drawn time, an epoch and the rounding at most";
    Serve(1000);
    EXPECT_TRUE(main.InfoLabel->text().startsWith("First fix")) << "not taken over by \"Receive...\" at once";
    DrainAndStop();
}

// A stop right after a cut leaves no empty file of the cut behind; the
// file the recording filled stays.
TEST_F(RecordingTest, StopRightAfterACutLeavesNoEmptyFile)
{
    TMainForm &main = StartWithSimulator(Protocol::Binr2, 10);
    Record();
    ASSERT_TRUE(ServeUntil([&] { return Rec().ReceivedBytes() > 2000; }));
    sim->SetFault(SimFault::Silence);
    Serve(200);
    const std::string filled = main.FileLabel->text().toStdString();
    ASSERT_TRUE(Rec().CutRecordFile());
    const std::string cut = main.FileLabel->text().toStdString();
    ASSERT_NE(cut, filled);
    main.StopButtonClick(main.StopButton);
    ASSERT_TRUE(ServeUntil([&] { return Rec().Mode() == RecorderMode::Stop; }, 5000));
    EXPECT_GT(fs::file_size(dir / filled), 2000u);
    EXPECT_FALSE(fs::exists(dir / cut));
    EXPECT_FALSE(fs::exists(dir / fs::path(cut).replace_extension(".nme")));
}

// A crash or a power cut during a recording costs the side file at most
// about a second: it is handed to the file system once a second.
TEST_F(RecordingTest, SideFileReachesTheDiskEverySecond)
{
    TMainForm &main = StartWithSimulator(Protocol::Binr2, 1);
    Record();
    Serve(3500);
    const std::string side = ReadFile(dir / fs::path(main.FileLabel->text().toStdString()).replace_extension(".nme"));
    size_t positions = 0;
    for (size_t at = side.find("GGA,"); at != std::string::npos; at = side.find("GGA,", at + 1))
        ++positions;
    EXPECT_GE(positions, 2u) << "of three epochs, less than a buffer of sentences";
    DrainAndStop();
}

// The port field takes a typed device path: the simulator's pseudo-terminal
// is found and recorded from as the listed port would be.
TEST_F(RecordingTest, TypedDevicePathIsFoundAndRecorded)
{
    TMainForm &main = StartWithSimulator(Protocol::Binr, 10);
    const QString path = sim->SlavePath();
    main.PortComboBox->setEditText(path);
    main.SynchroButtonClick(main.SynchroButton);
    ASSERT_TRUE(ServeUntil([&] { return Rec().Mode() == RecorderMode::Stop; }));
    ASSERT_EQ(main.InfoLabel->text(), "Connection Ok");
    const QString file = "SIM-1_c" + path.section('/', -1) + ".dat";
    EXPECT_EQ(main.FileLabel->text(), file);

    Record();
    ASSERT_TRUE(ServeUntil([&] { return Rec().ReceivedBytes() > 3000; }));
    DrainAndStop();
    const Bytes recorded = ReadBytes(file.toStdString());
    ASSERT_GT(recorded.size(), 3000u);
    EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), sent.begin())) << "byte for byte";

    main.PortComboBox->setEditText("/dev/null");
    main.RecordButtonClick(main.RecordButton);
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    EXPECT_EQ(main.InfoLabel->text(), "/dev/null is not a serial port");
}

// The receiver falls silent while a BINR recording runs: the watchdog ends
// the file, the search finds the receiver again on the open port, and the
// recording goes on in the next numbered file with the search's answers:
// nothing the receiver sent is missing between the two files.
TEST_F(RecordingTest, WatchdogRecordsOnIntoTheNextFile)
{
    TMainForm &main = StartWithSimulator(Protocol::Binr, 10);
    RecorderTiming timing = Rec().Timing();
    timing.watchTickMs = 250;
    timing.searchTickScale = 0.2;
    Rec().SetTiming(timing);
    main.SynchroButtonClick(main.SynchroButton);
    ASSERT_TRUE(ServeUntil([&] { return Rec().Mode() == RecorderMode::Stop; }));
    ASSERT_EQ(main.InfoLabel->text(), "Connection Ok");
    const QString first = main.FileLabel->text();
    EXPECT_EQ(first, "SIM-1_c.dat");

    Record();
    ASSERT_TRUE(ServeUntil([&] { return Rec().ReceivedBytes() > 5000; }));
    sim->SetEpochRate(0.1); // ten seconds without an epoch
    ASSERT_TRUE(ServeUntil([&] { return Rec().Mode() == RecorderMode::Sync; }, 10000));
    ASSERT_TRUE(ServeUntil([&] { return Rec().Mode() == RecorderMode::Record; }, 10000));
    sim->SetEpochRate(10);
    EXPECT_EQ(main.FileLabel->text(), "SIM-1_c_n01.dat");
    EXPECT_FALSE(Rec().ResumesRecording());
    ASSERT_TRUE(ServeUntil([&] { return Rec().ReceivedBytes() > 5000; }));
    DrainAndStop();

    const Bytes one = ReadBytes(first.toStdString()), two = ReadBytes("SIM-1_c_n01.dat");
    ASSERT_GT(one.size(), 5000u);
    ASSERT_GT(two.size(), 5000u);
    Bytes both = one;
    both.insert(both.end(), two.begin(), two.end());
    EXPECT_TRUE(both == sent) << "the two files together are the stream";
    BinrDecoder decoder;
    std::vector<int> replies;
    for (const uint8_t b : two)
        if (const int r = decoder.PushByte(b); r == 0x50 || r == 0x70)
            replies.push_back(r);
    ASSERT_GE(replies.size(), 2u);
    EXPECT_EQ(replies[0], 0x50) << "the baud acknowledgement";
    EXPECT_EQ(replies[1], 0x70) << "the version";
}

} // namespace

namespace {

// The receiver comes up at another rate while a recording runs: all that
// arrives is line noise. Only messages count for the watchdog, so the file
// ends, and the search finds the receiver at its new rate and records on.
class NoiseIsNoReceiver : public RecordingTest, public testing::WithParamInterface<Protocol> {};

TEST_P(NoiseIsNoReceiver, TheFileEndsAndTheSearchFindsTheReceiver)
{
    TMainForm &main = StartWithSimulator(GetParam(), 10);
    RecorderTiming timing = Rec().Timing();
    timing.watchTickMs = 250;
    timing.searchTickScale = 0.2;
    Rec().SetTiming(timing);
    Record();
    ASSERT_TRUE(ServeUntil([&] { return Rec().ReceivedBytes() > 3000; }));
    const QString first = main.FileLabel->text();
    sim->SetBaud(38400);
    ASSERT_TRUE(ServeUntil([&] { return Rec().Mode() == RecorderMode::Sync; }, 5000)) << "noise keeps no file open";
    ASSERT_TRUE(ServeUntil([&] { return Rec().Mode() == RecorderMode::Record; }, 20000));
    EXPECT_NE(main.FileLabel->text(), first);
    DrainAndStop();
}

INSTANTIATE_TEST_SUITE_P(Protocols, NoiseIsNoReceiver, testing::Values(Protocol::Nmea, Protocol::Binr),
                         [](const testing::TestParamInfo<Protocol> &info) {
                             return info.param == Protocol::Nmea ? "Nmea" : "Binr";
                         });

// Stop pressed during the watchdog's search ends the resumption: a later
// search of the user's finds the receiver and records nothing unasked.
TEST_F(RecordingTest, StopDuringTheWatchdogsSearchEndsTheResumption)
{
    TMainForm &main = StartWithSimulator(Protocol::Binr2, 10);
    RecorderTiming timing = Rec().Timing();
    timing.watchTickMs = 250;
    Rec().SetTiming(timing);
    Record();
    ASSERT_TRUE(ServeUntil([&] { return Rec().ReceivedBytes() > 2000; }));
    sim->SetFault(SimFault::Silence); // silent to the search as well
    ASSERT_TRUE(ServeUntil([&] { return Rec().Mode() == RecorderMode::Sync; }, 10000));
    EXPECT_TRUE(Rec().ResumesRecording());
    main.StopButtonClick(main.StopButton);
    EXPECT_FALSE(Rec().ResumesRecording());
    sim->SetFault(SimFault::None);
    main.SynchroButtonClick(main.SynchroButton);
    ASSERT_TRUE(ServeUntil([&] { return Rec().Mode() == RecorderMode::Stop; }, 10000));
    ASSERT_EQ(main.InfoLabel->text(), "Connection Ok");
    Serve(300);
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop) << "no recording was started";
}

// The program ends while a search talks to the receiver and chunks are on
// their way: nothing touches what is gone (the sanitizer build watches).
TEST_F(RecordingTest, EndingDuringASearchTouchesNothingFreed)
{
    for (int round = 0; round < 5; ++round) {
        TMainForm &main = StartWithSimulator(Protocol::Binr, 50);
        main.SynchroButtonClick(main.SynchroButton);
        Serve(20 * round);
        program.reset();
    }
    QCoreApplication::processEvents();
}

} // namespace
