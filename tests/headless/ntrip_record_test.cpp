// talvenor-record with corrections from a real caster: str2str on
// 127.0.0.1, fed RTCM 3 frames by the test, and talvenor-sim as the receiver.

#include "headless_programs.h"
#include "needs_tool.h"
#include "rtcm3_frames.h"
#include "scratch_folder.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace headless;

constexpr const char *Password = "Rover-Pass-9";

// A port that was free a moment ago.
uint16_t FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// str2str as the caster of mountpoint MNT for user "rover", its stream
// written by the test into its TCP input: a few frames every 200 ms.
struct Caster {
    QProcess process;
    uint16_t port = FreePort();
    uint16_t input = FreePort();
    std::atomic<bool> stop{false};
    std::thread feeder;

    bool Start(const fs::path &dir)
    {
        process.setStandardErrorFile(QString::fromStdString((dir / "str2str.err").string()));
        process.start("str2str", {"-in", QString("tcpsvr://:%1").arg(input), "-out",
                                  QString("ntripc://rover:%1@:%2/MNT").arg(Password).arg(port)});
        if (!process.waitForStarted())
            return false;
        feeder = std::thread([this] {
            int fd = -1;
            while (!stop && fd < 0) {
                fd = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                address.sin_port = htons(input);
                if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
                    ::close(fd);
                    fd = -1;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            }
            const std::string frames = Rtcm3Stream({1005, 1077, 1087, 1097, 1127}, 60);
            while (!stop && ::send(fd, frames.data(), frames.size(), MSG_NOSIGNAL) > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (fd >= 0)
                ::close(fd);
        });
        return true;
    }
    ~Caster()
    {
        stop = true;
        if (feeder.joinable())
            feeder.join();
        process.kill(); // it may take long to end on SIGTERM, and keeps nothing
        process.waitForFinished();
    }
};

// The GGA qualities of an NMEA recording, in order.
std::string GgaQualities(const fs::path &file)
{
    std::istringstream lines(ReadAll(file));
    std::string line, qualities;
    while (std::getline(lines, line)) {
        if (line.size() < 6 || line.compare(3, 3, "GGA") != 0)
            continue;
        size_t field = 0, at = 0;
        while (field < 6 && (at = line.find(',', at)) != std::string::npos)
            ++field, ++at;
        if (field == 6 && at < line.size())
            qualities += line[at];
    }
    return qualities;
}

class HeadlessNtrip : public testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("str2str").isEmpty())
            SKIP_OR_FAIL_IN_CI() << "str2str (rtklib) is not installed";
    }
    ScratchFolder scratch{"talvenor_record_ntrip"};
    const fs::path dir = scratch.Path();
};

// Corrections through the caster make the simulated receiver's solutions
// differential within seconds; they are kept beside the record file and cut
// with it; the password, taken from a file, is never said.
TEST_F(HeadlessNtrip, RecordsDifferentialSolutionsWithCorrectionsFromTheCaster)
{
    Caster caster;
    ASSERT_TRUE(caster.Start(dir));
    Simulator sim;
    ASSERT_TRUE(sim.Start(dir, {"--tcp", "0", "--rate", "5"}));
    const fs::path passwordFile = dir / "password";
    std::ofstream(passwordFile) << Password << "\n";
    const fs::path recordings = dir / "rec";
    fs::create_directory(recordings);
    const QString url = QString("ntrip://rover@127.0.0.1:%1/MNT").arg(caster.port);

    Recorder rec;
    rec.Start(dir, {"--port", QString::fromStdString(sim.address), "--protocol", "nmea", "--dir",
                    QString::fromStdString(recordings.string()), "--ntrip", url, "--ntrip-password-file",
                    QString::fromStdString(passwordFile.string()), "--ntrip-save"});
    const fs::path first = recordings / "rgfile.nme";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(first) && GgaQualities(first).find('2') != std::string::npos; }))
        << rec.Said();
    const std::string before = GgaQualities(first);
    EXPECT_EQ(before.front(), '1') << "differential only once corrections came";

    // Cut: both files go on under the next number.
    ::kill(pid_t(rec.process.processId()), SIGHUP);
    const fs::path next = recordings / "rgfile_n01.rtcm";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(next) && fs::file_size(next) > 0; })) << rec.Said();
    ASSERT_TRUE(WaitUntil([&] { return GgaQualities(recordings / "rgfile_n01.nme").find('2') != std::string::npos; }));
    rec.process.terminate();
    EXPECT_EQ(rec.Wait(), 0);

    const std::string saved = ReadAll(recordings / "rgfile.rtcm");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(uint8_t(saved[0]), 0xD3) << "the stream from its first frame";
    const std::string said = rec.Said();
    EXPECT_NE(said.find("NTRIP: connected to ntrip://rover@127.0.0.1:"), std::string::npos) << said;
    EXPECT_EQ(said.find(Password), std::string::npos) << said;
}

TEST_F(HeadlessNtrip, ListsTheCastersMountpoints)
{
    Caster caster;
    ASSERT_TRUE(caster.Start(dir));
    QProcess list;
    ASSERT_TRUE(WaitUntil([&] {
        list.start(TALVENOR_RECORD, {"--ntrip-list", QString("ntrip://127.0.0.1:%1").arg(caster.port)});
        return list.waitForFinished() && list.exitCode() == 0;
    }));
    const std::string out = list.readAllStandardOutput().toStdString();
    EXPECT_TRUE(out.starts_with("mountpoint")) << out;
    EXPECT_NE(out.find("\nMNT "), std::string::npos) << out;
}

} // namespace
