// talvenor-convert run as a user runs it, on files made for the test.

#include "convert_tool_fixture.h"
#include "needs_tool.h"
#include "nmea_sentences.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <vector>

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

// The side file is written by a thread of its own: a failed write there
// still fails the file, with its cause. A file size limit stands for the full
// disk, as no output goes into a device such as /dev/full.
TEST_F(ConvertTool, FullDiskFailsTheFile)
{
    ByteStream stream;
    for (int epoch = 0; epoch < 2000; ++epoch) {
        Binr2Pvt pvt;
        pvt.SetTimeOfWeekMs(1000 * epoch);
        AppendFrame(stream, pvt);
    }
    Write("rec.b2", stream);
    const ToolRun run = Run("trap '' XFSZ; ulimit -f 16; '" TALVENOR_CONVERT "' --protocol binr2 rec.b2");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("rec.nme: write error: File too large"), std::string::npos) << run.err;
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

// ---- where the outputs go ----

// A file in the folder and what it holds: a copy of a demo recording
// ("@demo.b2"), "<folder>", "<fifo>", "<full>" (a link to /dev/full), or the
// text itself. After the runs: "<kept>" as it was, "<output of F>" what the
// same options make of F alone in a clean folder.
using Files = std::vector<std::pair<std::string, std::string>>;

struct NamingCase {
    const char *name;
    Files before;
    const char *earlier; // options of an earlier run on the same files, or null
    const char *options;
    std::vector<std::string> files;
    Files after;
    std::vector<std::string> absent;
    int status;
    const char *message; // on stderr
};

void PrintTo(const NamingCase &c, std::ostream *os) { *os << c.name; }

const std::string kDemo = TALVENOR_DEMO_DIR;
const char *const kUsersGpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"Logger\">\n<trk><name>walk</name>"
                              "<trkseg><trkpt lat=\"51.5\" lon=\"0.1\"/></trkseg></trk>\n</gpx>\n";
// This tool's KML, of another recording.
const char *const kOtherKml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
                              "<Document>\n<name>rec.dat</name>\n</Document>\n</kml>\n";
const char *const kUsersCsv = "time,lat,lon\n2025-12-14T10:00:00Z,51.5,0.1\n";

class OutputNaming : public ConvertTool, public testing::WithParamInterface<NamingCase> {
protected:
    void Put(const std::string &name, const std::string &what)
    {
        const fs::path path = dir / name;
        if (what == "<folder>") {
            fs::create_directory(path);
        } else if (what == "<fifo>") {
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        } else if (what == "<full>") {
            fs::create_symlink("/dev/full", path);
        } else if (what[0] == '@') {
            fs::copy_file(kDemo + "/" + what.substr(1), path);
        } else {
            std::ofstream(path, std::ios::binary) << what;
        }
    }

    // The file is still what it was; a FIFO or device is never read.
    void ExpectKept(const std::string &name, const std::string &what)
    {
        const fs::path path = dir / name;
        if (what == "<folder>")
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(path))) << name;
        else if (what == "<fifo>")
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path))) << name;
        else if (what == "<full>")
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path))) << name;
        else if (what[0] == '@')
            EXPECT_TRUE(Read(name) == Reread(kDemo + "/" + what.substr(1))) << name << " was changed";
        else
            EXPECT_EQ(Read(name), what) << name;
    }

    // What `options` make of a copy of `input` alone, in a folder of its own.
    std::string OutputAlone(const std::string &options, const std::string &input, const std::string &extension)
    {
        fs::create_directories(dir / "alone");
        fs::copy_file(dir / input, dir / "alone" / input, fs::copy_options::overwrite_existing);
        const ToolRun run = Convert(options + " 'alone/" + input + "'");
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string output = "alone/" + input.substr(0, input.find('.')) + extension;
        const std::string text = Read(output);
        fs::remove_all(dir / "alone");
        return text;
    }

    static std::string Reread(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
};

// An output goes over a file only when it is this tool's earlier output of
// the same input, whatever filters made it; anything else is kept and the
// output takes the first numbered name that is free or its own, so reruns
// reuse it. Outputs of one run never share a name; an input that cannot be
// read makes and empties nothing; a FIFO in the way never holds a run up
// (every run is cut off after 10 s).
TEST_P(OutputNaming, KeepsWhatIsNotItsOwn)
{
    const NamingCase &c = GetParam();
    for (const auto &[name, what] : c.before)
        Put(name, what);
    std::string files;
    for (const std::string &file : c.files)
        files += " '" + file + "'";
    auto run = [&](const char *options) { return Run("timeout 10 '" TALVENOR_CONVERT "' " + std::string(options) + files); };
    if (c.earlier) {
        EXPECT_EQ(run(c.earlier).status, c.status);
    }
    for (int round = 0; round < 2; ++round) {
        const ToolRun r = run(c.options);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    std::map<std::string, std::string> before(c.before.begin(), c.before.end());
    for (const auto &[name, what] : c.after) {
        if (what == "<kept>") {
            ExpectKept(name, before.at(name));
        } else {
            const std::string input = what.substr(std::string("<output of ").size(), what.size() - 12);
            EXPECT_TRUE(Read(name) == OutputAlone(c.options, input, name.substr(name.find('.'))))
                << name << " is not the output of " << input;
        }
    }
    for (const std::string &name : c.absent)
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / name))) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputNaming,
    testing::Values(
        NamingCase{"nmea_recording_in_the_way",
                   {{"rec.b2", "@demo.b2"}, {"rec.nme", "@demo.nme"}},
                   nullptr, "--protocol binr2", {"rec.b2"},
                   {{"rec.nme", "<kept>"}, {"rec_n01.nme", "<output of rec.b2>"}},
                   {"rec_n02.nme"}, 0, "talvenor-convert: rec.b2: rec.nme is kept; writing rec_n01.nme\n"},
        NamingCase{"users_gpx_in_the_way_own_track_with_other_filters_replaced",
                   {{"rec.b2", "@demo.b2"}, {"rec.gpx", kUsersGpx}},
                   "--protocol binr2 --to gpx", "--protocol binr2 --to gpx --diff", {"rec.b2"},
                   {{"rec.gpx", "<kept>"}, {"rec_n01.gpx", "<output of rec.b2>"}},
                   {"rec_n02.gpx"}, 0, "rec.b2: rec.gpx is kept; writing rec_n01.gpx"},
        NamingCase{"kml_of_another_recording_in_the_way",
                   {{"rec.b2", "@demo.b2"}, {"rec.kml", kOtherKml}},
                   "--protocol binr2 --to kml", "--protocol binr2 --to kml --diff", {"rec.b2"},
                   {{"rec.kml", "<kept>"}, {"rec_n01.kml", "<output of rec.b2>"}},
                   {"rec_n02.kml"}, 0, "rec.b2: rec.kml is kept; writing rec_n01.kml"},
        NamingCase{"users_csv_in_the_way",
                   {{"rec.b2", "@demo.b2"}, {"rec.csv", kUsersCsv}},
                   "--protocol binr2 --to csv --diff", "--protocol binr2 --to csv", {"rec.b2"},
                   {{"rec.csv", "<kept>"}, {"rec_n01.csv", "<output of rec.b2>"}},
                   {"rec_n02.csv"}, 0, "rec.b2: rec.csv is kept; writing rec_n01.csv"},
        NamingCase{"two_inputs_that_convert_alike",
                   {{"rec.2025-12-14.b2", "@demo.b2"}, {"rec.2025-12-15.dat", "@demo.b2"}},
                   nullptr, "--protocol binr2", {"rec.2025-12-14.b2", "rec.2025-12-15.dat"},
                   {{"rec.nme", "<output of rec.2025-12-14.b2>"}, {"rec_n01.nme", "<output of rec.2025-12-15.dat>"}},
                   {"rec_n02.nme"}, 0, "rec.2025-12-15.dat: rec.nme is kept; writing rec_n01.nme"},
        NamingCase{"tracks_of_two_inputs",
                   {{"rec.2025-12-14.b2", "@demo.b2"}, {"rec.2025-12-15.dat", "@demo.b2"}},
                   nullptr, "--protocol binr2 --to gpx", {"rec.2025-12-14.b2", "rec.2025-12-15.dat"},
                   {{"rec.gpx", "<output of rec.2025-12-14.b2>"}, {"rec_n01.gpx", "<output of rec.2025-12-15.dat>"}},
                   {"rec_n02.gpx"}, 0, "rec.2025-12-15.dat: rec.gpx is kept; writing rec_n01.gpx"},
        NamingCase{"unreadable_input_empties_nothing",
                   {{"dir.b2", "<folder>"}, {"dir.nme", "an earlier file\n"}, {"rec.b2", "@demo.b2"}},
                   nullptr, "--protocol binr2", {"dir.b2", "rec.b2"},
                   {{"dir.nme", "<kept>"}, {"rec.nme", "<output of rec.b2>"}},
                   {"dir_n01.nme"}, 2, "dir.b2: read error: Is a directory"},
        NamingCase{"unreadable_input_makes_no_track",
                   {{"dir.b2", "<folder>"}},
                   nullptr, "--protocol binr2 --stats --to csv", {"dir.b2"},
                   {}, {"dir.csv"}, 2, "dir.b2: read error: Is a directory"},
        NamingCase{"fifo_where_the_side_file_goes",
                   {{"rec.b2", "@demo.b2"}, {"rec.nme", "<fifo>"}},
                   nullptr, "--protocol binr2", {"rec.b2"},
                   {{"rec.nme", "<kept>"}, {"rec_n01.nme", "<output of rec.b2>"}},
                   {"rec_n02.nme"}, 0, "rec.b2: rec.nme is kept; writing rec_n01.nme"},
        NamingCase{"fifo_where_the_track_goes",
                   {{"rec.b2", "@demo.b2"}, {"rec.kml", "<fifo>"}},
                   nullptr, "--protocol binr2 --to kml", {"rec.b2"},
                   {{"rec.kml", "<kept>"}, {"rec_n01.kml", "<output of rec.b2>"}},
                   {"rec_n02.kml"}, 0, "rec.b2: rec.kml is kept; writing rec_n01.kml"},
        NamingCase{"device_where_the_side_file_goes",
                   {{"rec.b2", "@demo.b2"}, {"rec.nme", "<full>"}},
                   nullptr, "--protocol binr2", {"rec.b2"},
                   {{"rec.nme", "<kept>"}, {"rec_n01.nme", "<output of rec.b2>"}},
                   {"rec_n02.nme"}, 0, "rec.b2: rec.nme is kept; writing rec_n01.nme"}),
    [](const testing::TestParamInfo<NamingCase> &info) { return std::string(info.param.name); });

// --stats with a track that cannot be made (a folder that cannot be written;
// as root, the run is made as nobody): the row is printed, the track's
// failure said, and the exit status is 2.
TEST_F(ConvertTool, StatsRowDespiteATrackThatCannotBeMade)
{
    std::string asUser;
    if (geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
            SKIP_OR_FAIL_IN_CI() << "running as root without setpriv: every folder can be written";
        asUser = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    }
    fs::create_directory(dir / "ro");
    fs::copy_file(kDemo + "/demo.b2", dir / "ro/rec.b2");
    fs::permissions(dir / "ro", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const ToolRun run = Run("timeout 10 " + asUser + "'" TALVENOR_CONVERT "' --protocol binr2 --stats --to gpx ro/rec.b2");
    fs::permissions(dir / "ro", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("ro/rec.gpx: cannot create: Permission denied"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\nro/rec.b2\t300\t300\t"), std::string::npos) << run.out;
}

} // namespace
