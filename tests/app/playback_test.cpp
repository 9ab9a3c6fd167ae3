/*
 * Plays made-up recordings through the whole program and checks the byte and error counts, the
 * status line, the mode and the NMEA side file written for a binary recording. The streams are
 * built epoch by epoch and written to the test's folder, then played by calling the form's button
 * handlers. WaitForBytes() and WaitForStop() let a playback advance to the point under test. Side
 * files are compared with what the command-line converter makes of the same recording, so the two
 * must agree byte for byte. The protocol and the file name must be set before a play button is
 * pressed.
 */
#include "program_fixture.h"
#include "epoch_streams.h"
#include "fitted_label.h"
#include "position_form.h"
#include "satellites_form.h"

#include <QFileDialog>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// `toolProtocol` is the protocol's name on the converter's command line. `file` needs a base name
// of six characters, because the side file's name is made from the first six: "rgfile.dat" gives
// "rgfile.nme". `name` becomes part of the test's name, so it may hold letters and digits but no
// punctuation.
struct Recording {
    const char *name;
    Protocol protocol;
    const char *file;
    const char *toolProtocol;
};

// GoogleTest uses this for the recording inside the tuple parameter, so a failure names the case
// instead of dumping bytes.
void PrintTo(const Recording &r, std::ostream *os) { *os << r.name; }

// The parameter pairs a recording with true for fast play or false for normal play. The Transport
// tests share these helpers through TEST_F, where no parameter is set, so a helper must not call
// GetParam().
class Playback : public ProgramTest, public testing::WithParamInterface<std::tuple<Recording, bool>> {
protected:
    // A few epochs, then one broken message that the decoder counts (none
    // for BINR2, whose dropped frames are not counted), then more epochs.
    std::vector<uint8_t> Stream(Protocol protocol, int epochs)
    {
        EpochStreams streams;
        ByteStream out;
        for (int e = 0; e < epochs; ++e) {
            // The broken message goes in before the epoch with this index: with 12 epochs it
            // follows epochs 0 to 5 and comes before epoch 6. Good data on both sides shows that
            // decoding recovers.
            if (e == epochs / 2) {
                // The characters between '$' and '*' XOR to 4B, so the checksum 00 is wrong. The
                // insertion below leaves out the terminating zero that sizeof counts.
                static const char badNmea[] = "$GPGGA,1*00\r\n";
                if (protocol == Protocol::Nmea)
                    out.insert(out.end(), badNmea, badNmea + sizeof badNmea - 1);
                if (protocol == Protocol::Binr)
                    out.insert(out.end(), {0x10, 0x60, 1, 2, 0x10, 0x03});
            }
            if (protocol == Protocol::Nmea)
                streams.AppendNmeaEpoch(out, e);
            else if (protocol == Protocol::Binr)
                streams.AppendBinrEpoch(out, e);
            else
                streams.AppendBinr2Epoch(out, e);
        }
        return out;
    }

    void Select(Protocol protocol)
    {
        // The enum value serves as the index, so the box's entries must stand in the order of
        // Protocol. The handler is called directly, so the choice takes effect whether or not
        // setting the index triggers it.
        Main().ProtComboBox->setCurrentIndex(int(protocol));
        Main().ProtComboBoxChange(Main().ProtComboBox);
    }

    // What talvenor-convert makes of the same recording, in a folder of its own.
    std::string ConvertedByTool(const std::string &file, const char *protocol)
    {
        // The converter's output has the same name as the program's side file, so it needs another
        // folder or one would replace the other. Overwriting the copy lets a test convert the same
        // file twice.
        const fs::path tool = dir / "tool";
        fs::create_directories(tool);
        fs::copy_file(dir / file, tool / file, fs::copy_options::overwrite_existing);
        // The file is passed by its bare name, so the command first changes to its folder, and &&
        // keeps the tool from running elsewhere if that fails. The single quotes let the paths
        // contain spaces.
        const std::string command =
            "cd '" + tool.string() + "' && '" TALVENOR_CONVERT "' --protocol " + protocol + " '" + file + "'";
        // This cannot be an ASSERT: those return without a value, and this method returns a
        // string.
        EXPECT_EQ(std::system(command.c_str()), 0);
        // The name is cut at its first dot, so "mixed.b2" becomes "mixed.nme".
        const std::string name = file.substr(0, file.find('.')) + ".nme";
        return ReadFile(tool / name);
    }
};

// Play or fast play of each protocol to the end of the file.
TEST_P(Playback, PlaysToTheEndAndWritesTheSideFile)
{
    const auto &[recording, fast] = GetParam();
    // Normal play waits between epochs and gets 12 of them, fast play gets 400. The broken message
    // comes before epoch 6 or 200.
    const std::vector<uint8_t> stream = Stream(recording.protocol, fast ? 400 : 12);
    WriteFile(recording.file, stream);
    TMainForm &main = Start();
    Select(recording.protocol);
    Rec().SetFileName(recording.file);
    if (fast)
        main.RewindButtonClick(main.RewindButton);
    else
        main.PlayButtonClick(main.PlayButton);
    EXPECT_EQ(Rec().Mode(), fast ? RecorderMode::FastPlay : RecorderMode::Play);
    EXPECT_EQ(main.ReceiveBytesLabel->text(), "0 kB") << "the start text, before the first piece";
    ASSERT_TRUE(WaitForStop());

    EXPECT_EQ(Rec().ReceivedBytes(), int64_t(stream.size()));
    // A kB is 1024 bytes here, shown with one decimal: 1536 bytes read as "1.5 kB".
    EXPECT_EQ(main.ReceiveBytesLabel->text(), QString::asprintf("%.1f kB", double(stream.size()) / 1024));
    EXPECT_EQ(main.ErrorBytesLabel->text(), recording.protocol == Protocol::Binr2 ? "0" : "1");
    EXPECT_EQ(main.InfoLabel->text(), "");
    EXPECT_EQ(main.ApplicationTitle(), "TALVENOR - STOP");
    EXPECT_EQ(Rec().Playback(), nullptr);
    // An NMEA recording is already in the side file's format, so there is no conversion to
    // compare.
    if (recording.protocol != Protocol::Nmea) {
        const std::string side = ReadFile(dir / (std::string(recording.file).substr(0, 6) + ".nme"));
        // Two empty files would compare equal, so the size is checked first.
        EXPECT_GT(side.size(), 1000u);
        EXPECT_EQ(side, ConvertedByTool(recording.file, recording.toolProtocol));
    }
}

// Fast play paints frames, not every piece: when it ends the windows show
// the last state, their labels measured to their texts.
TEST_F(ProgramTest, FastPlayEndsWithTheWindowsUpToDate)
{
    EpochStreams streams;
    ByteStream stream;
    for (int e = 0; e < 2000; ++e)
        streams.AppendBinr2Epoch(stream, e);
    WriteFile("rgfile.b2", stream);
    TMainForm &main = Start();
    main.ProtComboBox->setCurrentIndex(int(Protocol::Binr2));
    main.ProtComboBoxChange(main.ProtComboBox);
    Rec().SetFileName("rgfile.b2");
    main.PositionCheckBox->click();
    main.SatellitesCheckBox->click();
    main.RewindButtonClick(main.RewindButton);
    ASSERT_TRUE(WaitForStop());

    const QWidget *forms[] = {program->windows.PositionForm, program->windows.SatellitesForm};
    for (const QWidget *form : forms) {
        // A form left with its updates disabled would stop repainting after the playback.
        EXPECT_TRUE(form->updatesEnabled());
        for (const FittedLabel *label : form->findChildren<FittedLabel *>()) {
            // An empty label is measured as one space, so its expected width is not zero.
            const QString text = label->text().isEmpty() ? QStringLiteral(" ") : label->text();
            EXPECT_EQ(label->width(), label->fontMetrics().horizontalAdvance(text)) << label->text().toStdString();
        }
    }
    // The time must have moved from zero, otherwise labels that were never filled could pass the
    // width check.
    EXPECT_NE(program->windows.PositionForm->UTCLabel->text(), "00:00:00");
}

// Three recordings times two speeds make six tests, named like "Binr2Fast". The names must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Protocols, Playback,
    testing::Combine(testing::Values(Recording{"Nmea", Protocol::Nmea, "rgfile.nme", "nmea"},
                                     Recording{"Binr", Protocol::Binr, "rgfile.dat", "binr"},
                                     Recording{"Binr2", Protocol::Binr2, "rgfile.b2", "binr2"}),
                     testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<Recording, bool>> &info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Fast" : "Normal");
    });

using Transport = Playback;

// Pause, fast play and play again in mid-file: every byte arrives exactly
// once, so the side file is the one the whole file gives.
TEST_F(Transport, SwitchingSpeedsLosesAndRepeatsNothing)
{
    const std::vector<uint8_t> stream = Stream(Protocol::Binr2, 3000);
    WriteFile("mixed.b2", stream);
    TMainForm &main = Start();
    Select(Protocol::Binr2);
    Rec().SetFileName("mixed.b2");

    main.PlayButtonClick(main.PlayButton);
    ASSERT_TRUE(WaitForBytes(3000));
    main.PauseButtonClick(main.PauseButton);
    const int64_t held = Rec().ReceivedBytes();
    // Running the event loop gives anything already queued at the pause the chance to arrive
    // before the count is compared.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_LE(Rec().ReceivedBytes(), held + 1) << "at most the byte already handed over arrives after the pause";
    main.RewindButtonClick(main.RewindButton);
    EXPECT_EQ(Rec().Mode(), RecorderMode::FastPlay);
    // The target is relative to the count at the pause, so a good stretch is sure to be read in
    // fast play however far normal play had got.
    ASSERT_TRUE(WaitForBytes(held + 20000));
    main.PlayButtonClick(main.PlayButton);
    EXPECT_EQ(Rec().Mode(), RecorderMode::Play);
    const int64_t atPlay = Rec().ReceivedBytes();
    ASSERT_TRUE(WaitForBytes(atPlay + 2000));
    main.PauseButtonClick(main.PauseButton);
    main.RewindButtonClick(main.RewindButton);
    ASSERT_TRUE(WaitForStop());

    EXPECT_EQ(Rec().ReceivedBytes(), int64_t(stream.size()));
    // The byte count alone would miss a piece lost and another repeated, or pieces out of order.
    // The side file shows both.
    EXPECT_EQ(ReadFile(dir / "mixed.nme"), ConvertedByTool("mixed.b2", "binr2"));
}

// The percentage is worked out in whole kilobytes. Of 10 kB, 1023 bytes count as 0 and show 0%,
// 5120 count as 5 and show 50%, and 10000 count as 9 and show 90%. The expected text uses the
// actual count, since a wait may end beyond the number it asked for.
TEST_F(Transport, ProgressFollowsTheWholeKilobytesRead)
{
    WriteFile("ten.nme", std::vector<uint8_t>(10240, 'x'));
    WriteFile("one.nme", std::vector<uint8_t>(1024, 'x'));
    TMainForm &main = Start();
    Rec().SetFileName("ten.nme");
    main.PlayButtonClick(main.PlayButton);
    for (int64_t bytes : {500, 1023, 1024, 3000, 5120, 10000}) {
        ASSERT_TRUE(WaitForBytes(bytes));
        const int64_t received = Rec().ReceivedBytes();
        EXPECT_EQ(main.InfoLabel->text(), QString("File reading... %1%").arg(100 * (received / 1024) / 10)) << received;
    }
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(main.InfoLabel->text(), "") << "the end empties the status line";

    Rec().SetFileName("one.nme");
    main.PlayButtonClick(main.PlayButton);
    ASSERT_TRUE(WaitForBytes(10));
    EXPECT_EQ(main.InfoLabel->text(), "File reading... 100%") << "a file of at most 1 kB shows 100% throughout";
    ASSERT_TRUE(WaitForStop());
}

// A recording of 2 GB and more: its length does not fit 32 bits.
TEST_F(Transport, ThreeGigabyteRecordingShowsARightPercentage)
{
    std::ofstream(dir / "big.nme").close();
    // The file must exist before it can be resized. The shift needs a 64-bit operand: 3 << 30 is
    // 3221225472, above the signed 32-bit maximum of 2147483647.
    fs::resize_file(dir / "big.nme", 3ll << 30); // sparse: reads as zeros
    TMainForm &main = Start();
    Rec().SetFileName("big.nme");
    main.RewindButtonClick(main.RewindButton);
    // 40 MB is 40960 kB of 3145728 kB, or 1.3%, shown as 1%. The text stays at 1% up to about 61
    // MB, which leaves room for the wait to overshoot.
    ASSERT_TRUE(WaitForBytes(40 << 20));
    EXPECT_EQ(Rec().Playback()->FileLength(), 3ll << 30);
    const int64_t received = Rec().ReceivedBytes();
    EXPECT_EQ(main.InfoLabel->text(), QString("File reading... %1%").arg(100 * (received / 1024) / (3 << 20)));
    EXPECT_EQ(main.InfoLabel->text(), "File reading... 1%");
    // The playback is ended by hand, as the rest of the 3 GB is not needed.
    main.StopButtonClick(main.StopButton);
}

// The checks follow the click without a wait, so the failure to open must be reported before the
// handler returns, and no playback may be left behind.
TEST_F(Transport, MissingFileStaysInStop)
{
    TMainForm &main = Start();
    Rec().SetFileName("absent.nme");
    main.RewindButtonClick(main.RewindButton);
    EXPECT_EQ(main.InfoLabel->text(), "File open error");
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    EXPECT_EQ(Rec().Playback(), nullptr);
    EXPECT_EQ(main.ReceiveBytesLabel->text(), "0 kB");
}

// A side file never goes over a file that is not this program's conversion
// of the played recording: the conversion goes to the first numbered name
// that is free or holds it, so repeated plays do not pile up files.
TEST_F(Transport, SideFileKeepsWhatIsNotItsOwnConversion)
{
    const std::vector<uint8_t> stream = Stream(Protocol::Binr, 40);
    WriteFile("log.nme", stream);  // a BINR recording named like its side file
    WriteFile("rgfile.dat", stream);
    const std::string nmea = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    WriteFile("rgfile.nme", std::vector<uint8_t>(nmea.begin(), nmea.end())); // an NMEA recording
    TMainForm &main = Start();
    Select(Protocol::Binr);
    // An ASSERT inside the lambda leaves the lambda alone, and the test goes on with the checks
    // after the call.
    auto play = [&](const char *name) {
        Rec().SetFileName(name);
        main.RewindButtonClick(main.RewindButton);
        ASSERT_TRUE(WaitForStop());
        EXPECT_EQ(Rec().ReceivedBytes(), int64_t(stream.size()));
    };
    // "log.nme" and "rgfile.dat" hold the same bytes, so one conversion serves for both.
    const std::string conversion = ConvertedByTool("rgfile.dat", "binr");

    play("log.nme");
    EXPECT_EQ(ReadFile(dir / "log.nme"), std::string(stream.begin(), stream.end()));
    EXPECT_EQ(ReadFile(dir / "log_n01.nme"), conversion);
    EXPECT_EQ(main.InfoLabel->text(), "Side file log_n01.nme (log.nme kept)");

    for (int round = 0; round < 2; ++round) {
        play("rgfile.dat");
        EXPECT_EQ(ReadFile(dir / "rgfile.nme"), nmea) << "the NMEA recording is kept";
        EXPECT_EQ(ReadFile(dir / "rgfile_n01.nme"), conversion);
        EXPECT_FALSE(fs::exists(dir / "rgfile_n02.nme")) << "a second play writes its own conversion again";
        EXPECT_EQ(main.InfoLabel->text(), "Side file rgfile_n01.nme (rgfile.nme kept)");
    }

    // An earlier conversion, even one cut short, is written over in place.
    fs::remove(dir / "rgfile.nme");
    // The temporary stream is closed at the end of this statement, so the 100 bytes are on disk
    // before the playback looks at them. They are the beginning of this recording's conversion,
    // which marks the file as one that may be replaced.
    std::ofstream(dir / "rgfile.nme", std::ios::binary) << conversion.substr(0, 100);
    play("rgfile.dat");
    EXPECT_EQ(ReadFile(dir / "rgfile.nme"), conversion);
    EXPECT_EQ(main.InfoLabel->text(), "");
}

// The side file never goes into a folder, and its failures show when the
// playback ends; the playback itself goes on to the end.
TEST_F(Transport, SideFileThatCannotBeWrittenIsReported)
{
    const std::vector<uint8_t> stream = Stream(Protocol::Binr, 40);
    WriteFile("track.dat", stream);
    fs::create_directories(dir / "track.nme"); // a folder where the side file would go
    TMainForm &main = Start();
    Select(Protocol::Binr);
    Rec().SetFileName("track.dat");
    main.RewindButtonClick(main.RewindButton);
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(Rec().ReceivedBytes(), int64_t(stream.size()));
    EXPECT_EQ(main.InfoLabel->text(), "Side file track_n01.nme (track.nme kept)") << "a folder is not written over";

    // A side file that fills the disk.
    fs::remove_all(dir / "track.nme");
    // With the folder and the numbered file both gone, the second playback takes the plain name
    // "track.nme" again.
    fs::remove(dir / "track_n01.nme");
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, and the program can report it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit reduced = previous;
    // Lowering the soft limit alone leaves the hard one as it was, so the old value can be put
    // back without privileges.
    reduced.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &reduced), 0);
    main.RewindButtonClick(main.RewindButton);
    // The result is kept and asserted later, because a failed ASSERT here would leave the test
    // with the limit and the signal handler still changed for the whole process.
    const bool stopped = WaitForStop();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(Rec().ReceivedBytes(), int64_t(stream.size()));
    EXPECT_EQ(main.InfoLabel->text(), "Side file incomplete: disk is full");
    EXPECT_LE(fs::file_size(dir / "track.nme"), 1000u);
}

// Pause in fast play holds at once: nothing more is handed over under PAUSE.
TEST_F(Transport, PauseInFastPlayHoldsAtOnce)
{
    const std::vector<uint8_t> stream = Stream(Protocol::Binr2, 4000);
    WriteFile("long.b2", stream);
    TMainForm &main = Start();
    Select(Protocol::Binr2);
    Rec().SetFileName("long.b2");
    main.RewindButtonClick(main.RewindButton);
    ASSERT_TRUE(WaitForBytes(50000));
    main.PauseButtonClick(main.PauseButton);
    const int64_t held = Rec().ReceivedBytes();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The count must be exactly equal, unlike the pause in normal play, where one byte may still
    // arrive.
    EXPECT_EQ(Rec().ReceivedBytes(), held);
    // If the file had already been read to its end, the count would hold still without any pause.
    EXPECT_LT(held, int64_t(stream.size()));
    main.RewindButtonClick(main.RewindButton);
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(Rec().ReceivedBytes(), int64_t(stream.size())) << "and goes on from where it was held";
}

// A file without a dot chosen in the dialog keeps its name and plays.
TEST_F(Transport, ChosenFileWithoutADotPlays)
{
    const std::vector<uint8_t> stream = Stream(Protocol::Binr2, 20);
    fs::create_directories(dir / "logs");
    std::ofstream(dir / "logs" / "log", std::ios::binary)
        .write(reinterpret_cast<const char *>(stream.data()), std::streamsize(stream.size()));
    TMainForm &main = Start();
    Select(Protocol::Binr2);
    main.EjectButtonClick(main.EjectButton);
    ASSERT_NE(main.FileDialog(), nullptr);
    EXPECT_EQ(Rec().Mode(), RecorderMode::Open);
    // The signal stands in for the user's choice. The dialog is then closed with reject(), so the
    // chosen file must survive that and the mode must go from Open to Stop.
    emit main.FileDialog()->fileSelected(QString::fromStdString((dir / "logs" / "log").string()));
    main.FileDialog()->reject();
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    // The label shows the name without its folder.
    EXPECT_EQ(main.FileLabel->text(), "log");
    main.RewindButtonClick(main.RewindButton);
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(Rec().ReceivedBytes(), int64_t(stream.size()));
    EXPECT_EQ(main.InfoLabel->text(), "");
}

// Stopping and starting again at once: the first playback's end must not
// stop the second, nor close its file.
TEST_F(Transport, EndOfAnEndedPlaybackLeavesTheNewOneAlone)
{
    const std::vector<uint8_t> stream = Stream(Protocol::Nmea, 200);
    WriteFile("a.nme", stream);
    TMainForm &main = Start();
    Rec().SetFileName("a.nme");
    main.PlayButtonClick(main.PlayButton);
    ASSERT_TRUE(WaitForBytes(500));
    main.StopButtonClick(main.StopButton);
    // The event loop does not run in the test between the two clicks, so an event the first
    // playback still has queued is delivered when the second one has begun.
    main.RewindButtonClick(main.RewindButton);
    ASSERT_TRUE(WaitForStop());
    // A second playback stopped by the first one's end would fall short of the full length, and
    // bytes left over from the first would exceed it.
    EXPECT_EQ(Rec().ReceivedBytes(), int64_t(stream.size()));
}

} // namespace
