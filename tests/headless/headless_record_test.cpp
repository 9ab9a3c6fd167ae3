// talvenor-record against talvenor-sim, both run as programs: the record
// files laid over everything the simulator sent, the cuts on SIGHUP, one
// recorder per port, and the exit statuses.

#include "headless_programs.h"
#include "scratch_folder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace headless;

size_t Count(const std::string &text, const std::string &word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

// The record files with the extension, in the order of their numbers.
std::vector<fs::path> RecordFiles(const fs::path &dir, const std::string &extension)
{
    std::vector<std::pair<int, fs::path>> numbered;
    const std::regex number("_n([0-9]+)\\.[^.]*$");
    for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != extension)
            continue;
        std::smatch match;
        numbered.emplace_back(std::regex_search(name, match, number) ? std::stoi(match[1]) : 0, entry.path());
    }
    std::sort(numbered.begin(), numbered.end());
    std::vector<fs::path> files;
    for (const auto &[n, path] : numbered)
        files.push_back(path);
    return files;
}

// How the record files lie over the stream the simulator sent.
struct Layout {
    std::string fault; // "": each file is a piece of the stream after the one before
    int cuts = 0;      // files that go on exactly where the one before ended
    int gaps = 0;      // files that start later: the stream went on unrecorded meanwhile
    int64_t missing = 0; // the bytes of the stream in those gaps
    int64_t end = -1;  // where the last file ends in the stream
};

Layout LayOver(const std::string &stream, const std::vector<fs::path> &files)
{
    Layout layout;
    size_t from = 0;
    for (const fs::path &file : files) {
        const std::string piece = ReadAll(file);
        const size_t at = stream.find(piece, from);
        if (at == std::string::npos) {
            layout.fault = file.string() + " is not a piece of the stream after the one before";
            break;
        }
        if (layout.end >= 0) {
            ++(int64_t(at) == layout.end ? layout.cuts : layout.gaps);
            layout.missing += int64_t(at) - layout.end;
        }
        layout.end = int64_t(at + piece.size());
        from = at + piece.size();
    }
    return layout;
}


struct RecordCase {
    const char *name;
    const char *protocol;
    int receiverBaud; // the recorder starts its search at this rate too, but for NMEA at its default
    const char *epochRate;
    bool tcp;
    QStringList rotation;
};

void PrintTo(const RecordCase &c, std::ostream *os) { *os << c.name; }

class HeadlessRecord : public testing::TestWithParam<RecordCase> {
protected:
    ScratchFolder scratch{"talvenor_record_" + std::string(GetParam().name)};
    const fs::path dir = scratch.Path();
};

// The receiver goes quiet for four seconds: the watchdog ends the file, the
// search waits at the receiver's rate and the recording goes on in the next
// file as soon as it speaks again; where asked, files are cut every 50 kB
// (about a second of the stream) or every 1.2 s meanwhile. Each file must be
// one piece of the stream the receiver sent, the pieces in order; across a
// cut nothing is missing or repeated, and across the silence at most a
// second of what the receiver sent after it.
TEST_P(HeadlessRecord, RecordsTheStreamThroughCutsAndASilence)
{
    const RecordCase &c = GetParam();
    const fs::path sent = dir / "sent.bin";
    const fs::path recordings = dir / "rec";
    fs::create_directory(recordings);
    const QString baud = QString::number(c.receiverBaud);
    Simulator sim;
    QStringList simArguments{"--protocol", c.protocol, "--rate", c.epochRate, "--baud", baud,
                             "--sent", QString::fromStdString(sent.string()), "--silence", "5,4"};
    if (c.tcp)
        simArguments << "--tcp" << "0";
    ASSERT_TRUE(sim.Start(dir, simArguments));
    QElapsedTimer running;
    running.start();

    Recorder rec;
    QStringList arguments{"--port", QString::fromStdString(sim.address), "--protocol", c.protocol, "--dir",
                          QString::fromStdString(recordings.string())};
    if (QString(c.protocol) != "nmea")
        arguments << "--baud" << baud;
    rec.Start(dir, arguments + c.rotation);
    // Found again after the silence, and two more seconds recorded.
    ASSERT_TRUE(WaitUntil([&] { return Count(rec.Said(), "Connection Ok") >= 2; })) << rec.Said();
    QThread::msleep(2000);
    rec.process.terminate();
    EXPECT_EQ(rec.Wait(), 0) << "SIGTERM ends the recording normally";
    const double activeSeconds = double(running.elapsed()) / 1000 - 4;
    sim.process.terminate();
    ASSERT_TRUE(sim.process.waitForFinished());

    const std::string stream = ReadAll(sent);
    const std::string extension = QString(c.protocol) == "nmea" ? ".nme" : QString(c.protocol) == "binr" ? ".dat" : ".b2";
    const std::vector<fs::path> files = RecordFiles(recordings, extension);
    ASSERT_FALSE(files.empty());
    const Layout layout = LayOver(stream, files);
    ASSERT_EQ(layout.fault, "");
    for (const fs::path &file : files) {
        EXPECT_GT(fs::file_size(file), 0u) << file << ": no empty files";
        if (extension != ".nme") {
            EXPECT_TRUE(fs::exists(fs::path(file).replace_extension(".nme"))) << "the side file of " << file;
        }
    }
    EXPECT_LE(layout.gaps, 1);
    EXPECT_LE(double(layout.missing), double(stream.size()) / activeSeconds) << "more than a second lost";
    if (!c.rotation.isEmpty()) {
        EXPECT_GE(layout.cuts, 2);
    }
#ifdef TALVENOR_SLOW_PROGRAMS
    // Sanitized, the simulator may notice the closed port only after one
    // more epoch has gone into its record of what it sent.
    EXPECT_LE(double(int64_t(stream.size()) - layout.end), double(stream.size()) / activeSeconds)
        << "more than a second of what the receiver sent before the stop is missing";
#else
    EXPECT_EQ(layout.end, int64_t(stream.size())) << "all the receiver sent before the stop is recorded";
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, HeadlessRecord,
    testing::Values(RecordCase{"Binr2PtyBySize", "binr2", 115200, "100", false, {"--rotate-size", "0.05"}},
                    RecordCase{"Binr2TcpByTime", "binr2", 115200, "100", true, {"--rotate-minutes", "0.02"}},
                    RecordCase{"NmeaFoundAt9600", "nmea", 9600, "1", false, {}},
                    RecordCase{"BinrAt4800", "binr", 4800, "1", false, {}}),
    [](const testing::TestParamInfo<RecordCase> &info) { return info.param.name; });

// Log rotation: each SIGHUP closes the files and the recording goes on in
// the next ones, nothing lost or written twice across the cut. The rotation
// time given is far beyond what a timer's int of milliseconds holds: it is
// taken, and cuts nothing meanwhile.
TEST(HeadlessRecordSignals, HangUpCutsTheFilesWithoutLosingAByte)
{
    ScratchFolder scratch{"talvenor_record_hangup"};
    const fs::path dir = scratch.Path();
    const fs::path sent = dir / "sent.bin";
    const fs::path recordings = dir / "rec";
    fs::create_directory(recordings);
    Simulator sim;
    ASSERT_TRUE(
        sim.Start(dir, {"--protocol", "binr2", "--rate", "100", "--sent", QString::fromStdString(sent.string())}));
    Recorder rec;
    rec.Start(dir, {"--port", QString::fromStdString(sim.address), "--protocol", "binr2", "--dir",
                    QString::fromStdString(recordings.string()), "--rotate-minutes", "1000000"});

    // Enough bytes in each file that it lies at one place only in the stream.
    const auto filesWithTheNewestUnderWay = [&](size_t count) {
        const std::vector<fs::path> files = RecordFiles(recordings, ".b2");
        return files.size() == count && fs::file_size(files.back()) > 20000;
    };
    for (size_t files = 1; files <= 2; ++files) {
        ASSERT_TRUE(WaitUntil([&] { return filesWithTheNewestUnderWay(files); })) << rec.Said();
        ASSERT_EQ(kill(pid_t(rec.process.processId()), SIGHUP), 0);
    }
    ASSERT_TRUE(WaitUntil([&] { return filesWithTheNewestUnderWay(3); })) << rec.Said();
    rec.process.terminate();
    EXPECT_EQ(rec.Wait(), 0) << rec.Said();
    sim.process.terminate();
    ASSERT_TRUE(sim.process.waitForFinished());

    const std::string stream = ReadAll(sent);
    const Layout layout = LayOver(stream, RecordFiles(recordings, ".b2"));
    ASSERT_EQ(layout.fault, "");
    EXPECT_EQ(layout.cuts, 2);
    EXPECT_EQ(layout.gaps, 0);
    EXPECT_EQ(layout.end, int64_t(stream.size())) << "all the receiver sent before the stop is recorded";
    EXPECT_EQ(Count(rec.Said(), "Timers cannot"), 0u) << rec.Said();
}

// A second recorder on a port in use, as root too, ends with its reason and
// takes none of the stream: the first one records on, every byte.
TEST(HeadlessRecordPort, ASecondRecorderLeavesAHeldPortAlone)
{
    ScratchFolder scratch{"talvenor_record_second"};
    const fs::path dir = scratch.Path();
    const fs::path sent = dir / "sent.bin";
    Simulator sim;
    ASSERT_TRUE(
        sim.Start(dir, {"--protocol", "binr2", "--rate", "100", "--sent", QString::fromStdString(sent.string())}));
    const QStringList arguments{"--port", QString::fromStdString(sim.address), "--protocol", "binr2", "--dir",
                                QString::fromStdString(dir.string())};
    const auto recorded = [&] {
        const std::vector<fs::path> files = RecordFiles(dir, ".b2");
        return files.size() == 1 ? fs::file_size(files[0]) : 0;
    };
    Recorder first;
    first.Start(dir, arguments, "first.err");
    ASSERT_TRUE(WaitUntil([&] { return recorded() > 0; })) << first.Said();

    Recorder second;
    second.Start(dir, arguments, "second.err");
    EXPECT_EQ(second.Wait(), 5);
    EXPECT_NE(second.Said().find(sim.address + " is held by another program"), std::string::npos) << second.Said();
    const uintmax_t before = recorded();
    ASSERT_TRUE(WaitUntil([&] { return recorded() > before; })) << "the first one records on\n" << first.Said();
    first.process.terminate();
    EXPECT_EQ(first.Wait(), 0);
    sim.process.terminate();
    ASSERT_TRUE(sim.process.waitForFinished());

    const std::string stream = ReadAll(sent);
    const Layout layout = LayOver(stream, RecordFiles(dir, ".b2"));
    ASSERT_EQ(layout.fault, "");
    EXPECT_EQ(layout.end, int64_t(stream.size())) << "every byte went to the first recorder";
}

// Another program's hold on a port: the lock a recorder takes.
struct PortHolder {
    int fd = -1;
    bool Hold(const std::string &path)
    {
        fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~PortHolder()
    {
        if (fd >= 0)
            close(fd);
    }
};

struct ExitCase {
    const char *name;
    QStringList arguments; // PORT stands for the port of the case; --dir is the scratch folder unless given
    // "silent": a receiver that never answers; "answering": one that does; "held": one whose port
    // another program holds; "closed": a TCP port nobody listens on; else the port itself
    const char *port;
    int status;
    const char *said;
};

void PrintTo(const ExitCase &c, std::ostream *os) { *os << c.name; }

class HeadlessRecordExit : public testing::TestWithParam<ExitCase> {
protected:
    ScratchFolder scratch{"talvenor_record_exit_" + std::string(GetParam().name)};
    const fs::path dir = scratch.Path();
};

TEST_P(HeadlessRecordExit, SaysWhyWithItsStatus)
{
    const ExitCase &c = GetParam();
    QString port = c.port;
    Simulator sim;
    PortHolder holder;
    if (port == "silent") {
        ASSERT_TRUE(sim.Start(dir, {"--protocol", "binr", "--silence", "0.001,600"}));
        port = QString::fromStdString(sim.address);
    } else if (port == "answering" || port == "held") {
        ASSERT_TRUE(sim.Start(dir, {"--protocol", "binr"}));
        if (port == "held") {
            ASSERT_TRUE(holder.Hold(sim.address));
        }
        port = QString::fromStdString(sim.address);
    } else if (port == "closed") {
        ASSERT_TRUE(sim.Start(dir, {"--tcp", "0"}));
        port = QString::fromStdString(sim.address);
        sim.process.terminate();
        ASSERT_TRUE(sim.process.waitForFinished());
    }
    QStringList arguments = c.arguments;
    arguments.replaceInStrings("PORT", port);
    arguments.replaceInStrings("SCRATCH", QString::fromStdString(dir.string()));
    if (!arguments.contains("--dir"))
        arguments << "--dir" << QString::fromStdString(dir.string());
    Recorder rec;
    rec.Start(dir, arguments);
    EXPECT_EQ(rec.Wait(), c.status);
    EXPECT_NE(rec.Said().find(c.said), std::string::npos) << rec.Said();
    EXPECT_TRUE(RecordFiles(dir, ".dat").empty()) << "no file is made";
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, HeadlessRecordExit,
    testing::Values(
        // What no retry mends.
        ExitCase{"NoPort", {"--protocol", "nmea"}, "", 2, "--port DEVICE is required"},
        ExitCase{"UnknownProtocol", {"--port", "ttyUSB0", "--protocol", "gps"}, "", 2, "unknown protocol 'gps'"},
        ExitCase{"ZeroRotation", {"--port", "ttyUSB0", "--protocol", "nmea", "--rotate-size", "0"}, "", 2,
                 "--rotate-size takes megabytes above 0"},
        ExitCase{"UnknownOption", {"--port", "ttyUSB0", "--protocol", "nmea", "--loud"}, "", 2,
                 "unknown option '--loud'"},
        ExitCase{"NotASerialPort", {"--port", "PORT", "--protocol", "binr", "--quiet"}, "/dev/null", 2,
                 "/dev/null is not a serial port"},
        ExitCase{"UnknownStartKind", {"--port", "ttyUSB0", "--protocol", "nmea", "--ttff", "hot"}, "", 2,
                 "--ttff takes cold, warm or cold,warm, not 'hot'"},
        ExitCase{"CyclesWithoutACampaign", {"--port", "ttyUSB0", "--protocol", "nmea", "--cycles", "5"}, "", 2,
                 "--cycles goes with --ttff"},
        ExitCase{"PointWithoutADistance", {"--port", "ttyUSB0", "--protocol", "nmea", "--ttff", "cold", "--ref", "51.5,0,45"},
                 "", 2, "--ref and --within go together"},
        ExitCase{"MalformedServeAddress", {"--port", "ttyUSB0", "--protocol", "nmea", "--serve-nmea", "2947x"}, "", 2,
                 "--serve-nmea takes [ADDRESS:]PORT, not '2947x'"},
        ExitCase{"MalformedAddress", {"--port", "tcp://nowhere", "--protocol", "binr"}, "", 2,
                 "--port takes a network address as tcp://HOST:PORT, not 'tcp://nowhere'"},
        ExitCase{"MalformedCasterAddress", {"--port", "ttyUSB0", "--protocol", "nmea", "--ntrip", "http://host/M"}, "", 2,
                 "--ntrip takes ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNT, not 'http://host/M'"},
        ExitCase{"CasterWithoutMountpoint", {"--port", "ttyUSB0", "--protocol", "nmea", "--ntrip", "ntrip://host"}, "",
                 2, "--ntrip needs a mountpoint"},
        ExitCase{"SaveWithoutCaster", {"--port", "ttyUSB0", "--protocol", "nmea", "--ntrip-save"}, "", 2,
                 "--ntrip-save goes with --ntrip"},
        ExitCase{"MissingPasswordFile", {"--ntrip-list", "ntrip://u@127.0.0.1:1", "--ntrip-password-file", "SCRATCH/none"},
                 "", 2, "cannot read --ntrip-password-file"},
        ExitCase{"NoCasterListens", {"--ntrip-list", "ntrip://127.0.0.1:1"}, "", 3,
                 "NTRIP: 127.0.0.1:1 refused the connection"},
        // No receiver, yet.
        ExitCase{"MissingPort", {"--port", "PORT", "--protocol", "nmea"}, "ttyUSB99", 3, "Port ttyUSB99 not found"},
        ExitCase{"NothingListens", {"--port", "PORT", "--protocol", "binr"}, "closed", 3, "refused the connection"},
        ExitCase{"UnknownHost", {"--port", "PORT", "--protocol", "binr", "--quiet"}, "tcp://nothing.invalid:5017", 3,
                 "tcp://nothing.invalid:5017 cannot be reached"},
        ExitCase{"ReceiverNeverAnswers", {"--port", "PORT", "--protocol", "binr", "--quiet"}, "silent", 3,
                 "no receiver found on /dev/pts/"},
        // Nowhere to record.
        ExitCase{"MissingFolder", {"--port", "PORT", "--protocol", "binr", "--dir", "SCRATCH/missing"}, "answering", 4,
                 "/missing: No such file or directory"},
        // As root on a sysfs mounted for writing, /sys passes the folder's
        // check and refuses the first file; elsewhere the check refuses it.
        ExitCase{"FolderWithoutWritePermission", {"--port", "PORT", "--protocol", "binr", "--dir", "/sys"},
                 "answering", 4, "cannot create "},
        // The port is someone else's.
        ExitCase{"HeldPort", {"--port", "PORT", "--protocol", "binr"}, "held", 5, "is held by another program"}),
    [](const testing::TestParamInfo<ExitCase> &info) { return info.param.name; });

} // namespace
