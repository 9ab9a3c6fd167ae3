// talvenor-record against talvenor-sim, both run as programs: the record
// files laid over everything the simulator sent, and the exit statuses.

#include "scratch_folder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Only a guard against hangs; nothing is measured against it.
constexpr int GuardMs = 90000;

bool WaitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > GuardMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

std::string ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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

struct Simulator {
    QProcess process;
    std::string address;

    bool Start(const fs::path &dir, const QStringList &arguments)
    {
        process.setStandardErrorFile(QString::fromStdString((dir / "sim.err").string()));
        process.start(TALVENOR_SIM, arguments);
        if (!process.waitForStarted() || !WaitUntil([&] { return process.canReadLine() || process.waitForReadyRead(100); }))
            return false;
        address = process.readLine().trimmed().toStdString();
        return !address.empty();
    }
    ~Simulator()
    {
        process.terminate();
        process.waitForFinished();
    }
};

struct Recorder {
    QProcess process;
    fs::path errors;

    void Start(const fs::path &dir, const QStringList &arguments)
    {
        errors = dir / "record.err";
        process.setStandardErrorFile(QString::fromStdString(errors.string()));
        process.start(TALVENOR_RECORD, arguments);
    }
    std::string Said() const { return ReadAll(errors); }
    // The exit status, or -1 when it did not end normally.
    int Wait()
    {
        if (!WaitUntil([&] { return process.waitForFinished(100); }))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    ~Recorder()
    {
        process.kill();
        process.waitForFinished();
    }
};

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
    size_t from = 0, missing = 0;
    int64_t previousEnd = -1;
    int cuts = 0, gaps = 0;
    for (const fs::path &file : files) {
        const std::string piece = ReadAll(file);
        EXPECT_FALSE(piece.empty()) << file << ": no empty files";
        const size_t at = stream.find(piece, from);
        ASSERT_NE(at, std::string::npos) << file << " is not a piece of the stream after the one before";
        if (previousEnd >= 0) {
            ++(int64_t(at) == previousEnd ? cuts : gaps);
            missing += at - size_t(previousEnd);
        }
        previousEnd = int64_t(at + piece.size());
        from = at + piece.size();
        if (extension != ".nme") {
            EXPECT_TRUE(fs::exists(fs::path(file).replace_extension(".nme"))) << "the side file of " << file;
        }
    }
    EXPECT_LE(gaps, 1);
    EXPECT_LE(double(missing), double(stream.size()) / activeSeconds) << "more than a second lost";
    if (!c.rotation.isEmpty()) {
        EXPECT_GE(cuts, 2);
    }
    EXPECT_EQ(previousEnd, int64_t(stream.size())) << "all the receiver sent before the stop is recorded";
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, HeadlessRecord,
    testing::Values(RecordCase{"Binr2PtyBySize", "binr2", 115200, "100", false, {"--rotate-size", "0.05"}},
                    RecordCase{"Binr2TcpByTime", "binr2", 115200, "100", true, {"--rotate-minutes", "0.02"}},
                    RecordCase{"NmeaFoundAt9600", "nmea", 9600, "1", false, {}},
                    RecordCase{"BinrAt4800", "binr", 4800, "1", false, {}}),
    [](const testing::TestParamInfo<RecordCase> &info) { return info.param.name; });

struct ExitCase {
    const char *name;
    QStringList arguments; // PORT stands for the port of the case
    const char *port;      // "silent": a receiver that never answers; "closed": a TCP port nobody listens on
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
    if (port == "silent") {
        ASSERT_TRUE(sim.Start(dir, {"--protocol", "binr", "--silence", "0.001,600"}));
        port = QString::fromStdString(sim.address);
    } else if (port == "closed") {
        ASSERT_TRUE(sim.Start(dir, {"--tcp", "0"}));
        port = QString::fromStdString(sim.address);
        sim.process.terminate();
        ASSERT_TRUE(sim.process.waitForFinished());
    }
    QStringList arguments = c.arguments;
    arguments.replaceInStrings("PORT", port);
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
        ExitCase{"NoPort", {"--protocol", "nmea"}, "", 2, "--port DEVICE is required"},
        ExitCase{"UnknownProtocol", {"--port", "ttyUSB0", "--protocol", "gps"}, "", 2, "unknown protocol 'gps'"},
        ExitCase{"ZeroRotation", {"--port", "ttyUSB0", "--protocol", "nmea", "--rotate-size", "0"}, "", 2,
                 "--rotate-size takes megabytes above 0"},
        ExitCase{"UnknownOption", {"--port", "ttyUSB0", "--protocol", "nmea", "--loud"}, "", 2,
                 "unknown option '--loud'"},
        ExitCase{"NotASerialPort", {"--port", "PORT", "--protocol", "binr", "--quiet"}, "/dev/null", 2,
                 "/dev/null is not a serial port"},
        ExitCase{"NothingListens", {"--port", "PORT", "--protocol", "binr"}, "closed", 3, "refused the connection"},
        ExitCase{"ReceiverNeverAnswers", {"--port", "PORT", "--protocol", "binr", "--quiet"}, "silent", 3,
                 "no receiver found on /dev/pts/"}),
    [](const testing::TestParamInfo<ExitCase> &info) { return info.param.name; });

} // namespace
