// talvenor-convert run as a user runs it, on files made for the test.

#include "convert_tool_fixture.h"
#include "nmea_sentences.h"

namespace fs = std::filesystem;

namespace {

// Three BINR epochs; the expected side file is formatted straight from the
// records that were sent, in the order playing writes them.
TEST_F(ConvertTool, BinrRecordingBecomesItsSideFile)
{
    ByteStream stream = {0x00, 0x10, 0x10, 0x55}; // line noise before the first frame
    std::string expected;
    NmeaText text;
    BinrSolutionStatus status;
    status.SetGpsUsedMask(0x0000F00F);
    BinrDopAndCounts dop;
    dop.SetGpsUsedCount(8);
    dop.SetHdop(0.9f);
    dop.SetVdop(1.4f);
    BinrSatelliteList list;
    list.count = 5;
    for (int i = 0; i < 5; ++i)
        list.entries[i] = {uint8_t(i % 2 ? 2 : 1), uint8_t(3 + i), 0, int8_t(10 * i), uint16_t(70 * i), uint8_t(40 + i)};
    for (int epoch = 0; epoch < 3; ++epoch) {
        BinrPvtVector pvt;
        pvt.SetLatitude(0.97 + epoch * 1e-7);
        pvt.SetLongitude(0.65);
        pvt.SetHeight(150 + epoch);
        pvt.SetTimeOfWeekMs(3600000.0L * epoch + 16.0L); // a 0x10 byte inside the payload
        pvt.SetWeekNumber(1200);
        pvt.SetNavStatus(0x01);
        AppendFrame(stream, dop);
        AppendFrame(stream, status);
        AppendFrame(stream, pvt);
        AppendFrame(stream, list);
        text.Clear();
        FormatBinrGga(text, pvt, dop);
        FormatBinrRmc(text, pvt);
        FormatBinrGsa(text, status, pvt, dop);
        FormatBinrPorzd(text, pvt);
        FormatBinrGsv(text, list);
        expected += text.view();
    }
    Write("rec.dat", stream);
    const ToolRun run = Convert("--protocol binr rec.dat");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Read("rec.nme"), expected);
}

TEST_F(ConvertTool, Binr2RecordingBecomesItsSideFile)
{
    ByteStream stream;
    std::string expected;
    NmeaText text;
    Binr2TimeInfo time;
    time.SetTimeFlags(0x40);
    time.SetLeapSeconds(18);
    Binr2UsedSatellites used;
    used.Flags = Binr2UsedSatellites::HasGpsUsed | Binr2UsedSatellites::HasGlonassUsed;
    used.GpsUsedMask = 0x11;
    used.GlonassUsedMask = 0x3;
    Binr2SatelliteList list;
    list.count = 2;
    list.entries[0] = {1, 7, 0, 453, 1809, 415};
    list.entries[1] = {2, 12, 0, 100, 900, 380};
    for (int epoch = 0; epoch < 3; ++epoch) {
        Binr2Pvt pvt;
        pvt.SetTimeOfWeekMs(5000 + 1000 * epoch); // the first two wrap into the previous week
        pvt.SetWeekNumber(2300);
        pvt.SetLatitude(557500000 + epoch);
        pvt.SetLongitude(376000000);
        pvt.SetHeight(18000);
        pvt.SetGeoidSeparation(1500);
        pvt.SetStatusFlags(0x09);
        AppendFrame(stream, time);
        AppendFrame(stream, used);
        AppendFrame(stream, pvt);
        AppendFrame(stream, list);
        text.Clear();
        FormatBinr2Gga(text, pvt, time);
        FormatBinr2Rmc(text, pvt, time);
        FormatBinr2Gsa(text, used, pvt);
        FormatBinr2Porzd(text, pvt);
        FormatBinr2Gsv(text, list);
        expected += text.view();
    }
    Write("rec.b2", stream);
    const ToolRun run = Convert("--protocol=binr2 rec.b2");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Read("rec.nme"), expected);
}

TEST_F(ConvertTool, DumpPrintsOffsetAndResult)
{
    ByteStream stream;
    AppendBinrFrame(stream, 0x47, nullptr, 0);                   // bytes 0-3
    const ByteStream shortDop = {0x10, 0x60, 1, 2, 0x10, 0x03}; // bytes 4-9, dropped
    stream.insert(stream.end(), shortDop.begin(), shortDop.end());
    Write("a.dat", stream);
    const ToolRun binr = Convert("--dump --protocol binr a.dat");
    EXPECT_EQ(binr.status, 0);
    EXPECT_EQ(binr.out, "3 71\n9 -1\n");
    EXPECT_FALSE(fs::exists(dir / "a.nme")) << "dumping writes no side file";

    Write("b.nme", {'$', 'G', 'P', 'G', 'G', 'A', ',', '1', '\r', '\n', '$', 'X', '*', '0', '0', '\r', '\n'});
    const ToolRun nmea = Convert("--protocol nmea b.nme");
    EXPECT_EQ(nmea.status, 0);
    EXPECT_EQ(nmea.out, "9 2\n16 -1\n");
}

TEST_F(ConvertTool, NeverWritesIntoItsInput)
{
    const ByteStream recording = {'$', 'G', 'P', 'G', 'G', 'A', '\r', '\n'};
    Write("log.nme", recording);
    fs::create_symlink("log.nme", dir / "link.nme");
    fs::create_directories(dir / "sub.d");
    Write("sub.d/plain", recording);
    const ToolRun run = Convert("--protocol binr log.nme ./link.nme sub.d/plain");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("log.nme"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("link.nme"), std::string::npos) << run.err;
    EXPECT_EQ(Read("log.nme"), std::string(recording.begin(), recording.end()));
    // A name without a dot gets ".nme"; the dot of a folder does not count.
    EXPECT_TRUE(fs::exists(dir / "sub.d/plain.nme"));
}

// The side file is written by a thread of its own: a full disk there still
// fails the file, with its cause.
TEST_F(ConvertTool, FullDiskFailsTheFile)
{
    ByteStream stream;
    for (int epoch = 0; epoch < 2000; ++epoch) {
        Binr2Pvt pvt;
        pvt.SetTimeOfWeekMs(1000 * epoch);
        AppendFrame(stream, pvt);
    }
    Write("rec.b2", stream);
    std::filesystem::create_symlink("/dev/full", dir / "rec.nme");
    const ToolRun run = Convert("--protocol binr2 rec.b2");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("rec.nme: write error: No space left on device"), std::string::npos) << run.err;
}

TEST_F(ConvertTool, BadFileOrOptionFailsWithAMessage)
{
    Write("good.b2", {});
    const ToolRun missing = Convert("--protocol binr2 missing.b2 good.b2");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("missing.b2"), std::string::npos) << missing.err;
    EXPECT_TRUE(fs::exists(dir / "good.nme")) << "the other files are still converted";

    const ToolRun option = Convert("--protocol binr --fast good.b2");
    EXPECT_EQ(option.status, 2);
    EXPECT_NE(option.err.find("--fast"), std::string::npos);

    const ToolRun protocol = Convert("--protocol ubx good.b2");
    EXPECT_EQ(protocol.status, 2);
    EXPECT_NE(protocol.err.find("ubx"), std::string::npos);
    EXPECT_EQ(std::count(protocol.err.begin(), protocol.err.end(), '\n'), 1);
}

} // namespace
