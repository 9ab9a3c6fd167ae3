// talvenor-record --serve-nmea with gpsd as its client: gpsd reports the
// positions that were recorded, from an NMEA receiver's own sentences and
// from those converted from a binary protocol.

#include "headless_programs.h"
#include "needs_tool.h"
#include "scratch_folder.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

using namespace headless;

// Checks end to end that an NMEA client of the recorder gets the same positions that are written
// to disk. A simulated receiver feeds the recorder, gpsd connects to the address the recorder
// serves, and gpspipe takes gpsd's JSON reports. GgaFixes and TpvFixes reduce the recording and
// the reports to maps with the same key, the time of day in hundredths of a second, so that the
// two can be compared fix by fix. A separate test holds a port open to see how the recorder ends
// when its address is taken.
struct Fix {
    double lat = 0, lon = 0;
};

// A socket listening on a port of 127.0.0.1 that the system picked.
struct Listener {
    // Close-on-exec keeps the programs started by the tests from inheriting the socket, which
    // would hold the port open after the destructor has closed it here.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;
    Listener()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // Port 0 in the address lets the system choose, and getsockname reads back its choice. If
        // a call fails, port stays 0, which a caller can test for.
        if (bind(fd, reinterpret_cast<sockaddr *>(&address), length) == 0 && listen(fd, 1) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~Listener() { close(fd); }
};

// A port nobody listens on now.
int FreePort() { return Listener().port; }

// NMEA writes degrees and minutes without a separator: "4807.038", "N" with 2 degree digits gives
// 48 + 7.038 / 60 = 48.1173. Longitudes have 3 degree digits.
double NmeaDegrees(const std::string &value, const std::string &hemisphere, int degreeDigits)
{
    const double degrees = std::stod(value.substr(0, size_t(degreeDigits)));
    const double minutes = std::stod(value.substr(size_t(degreeDigits)));
    const double sign = hemisphere == "S" || hemisphere == "W" ? -1 : 1;
    return sign * (degrees + minutes / 60);
}

// The valid GGA positions of an NMEA file, by their time of day in hundredths of a second.
std::map<long, Fix> GgaFixes(const std::string &text)
{
    std::map<long, Fix> fixes;
    // Quality 0, no fix, is left out by [1-9], and sentences with empty position fields do not
    // match. The two dots accept any talker.
    const std::regex gga(R"(\$..GGA,(\d\d)(\d\d)(\d\d(?:\.\d+)?),(\d+\.\d+),([NS]),(\d+\.\d+),([EW]),[1-9],)");
    for (std::sregex_iterator m(text.begin(), text.end(), gga), end; m != end; ++m) {
        // 12:35:19.20 becomes 4531920. Rounding, not truncating, keeps a product just below a
        // whole number from landing on the neighbouring key.
        const long time = std::lround((std::stod((*m)[1]) * 3600 + std::stod((*m)[2]) * 60 + std::stod((*m)[3])) * 100);
        fixes[time] = {NmeaDegrees((*m)[4], (*m)[5], 2), NmeaDegrees((*m)[6], (*m)[7], 3)};
    }
    return fixes;
}

// gpsd's TPV reports with a position, by their time of day in hundredths of a second.
std::map<long, Fix> TpvFixes(const std::string &json)
{
    std::map<long, Fix> fixes;
    const std::regex time(R"("time":"[0-9-]+T(\d\d):(\d\d):([0-9.]+)Z")"), lat(R"("lat":(-?[0-9.]+))"),
        lon(R"("lon":(-?[0-9.]+))");
    std::istringstream lines(json);
    for (std::string line; std::getline(lines, line);) {
        std::smatch t, a, o;
        if (line.find("\"class\":\"TPV\"") == std::string::npos || !std::regex_search(line, t, time) ||
            !std::regex_search(line, a, lat) || !std::regex_search(line, o, lon))
            continue;
        // Must be worked out as in GgaFixes, since the keys are looked up there for exact
        // equality. The date is dropped on both sides.
        const long at = std::lround((std::stod(t[1]) * 3600 + std::stod(t[2]) * 60 + std::stod(t[3])) * 100);
        fixes[at] = {std::stod(a[1]), std::stod(o[1])};
    }
    return fixes;
}

struct ServeCase {
    const char *name;
    const char *protocol;
};

// What was recorded as NMEA: an NMEA recording, or a binary one's side file.
std::string RecordedNmea(const fs::path &dir)
{
    // The directory's order is unspecified, which does no harm: GgaFixes sorts by time.
    std::string text;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".nme")
            text += ReadAll(entry.path());
    return text;
}

void PrintTo(const ServeCase &c, std::ostream *os) { *os << c.name; }

class ServeNmea : public testing::TestWithParam<ServeCase> {
protected:
    // Declared before dir, which is initialised from it.
    ScratchFolder scratch{"talvenor_serve_" + std::string(GetParam().name)};
    const fs::path dir = scratch.Path();
};

TEST_P(ServeNmea, GpsdReportsTheRecordedPositions)
{
    // gpsd is often installed in an sbin folder that an ordinary user's PATH lacks.
    const QString gpsd = QStandardPaths::findExecutable("gpsd").isEmpty()
                             ? QStandardPaths::findExecutable("gpsd", {"/usr/sbin", "/sbin"})
                             : QStandardPaths::findExecutable("gpsd");
    const QString gpspipe = QStandardPaths::findExecutable("gpspipe");
    if (gpsd.isEmpty() || gpspipe.isEmpty())
        SKIP_OR_FAIL_IN_CI() << "gpsd or gpspipe is not installed (packages gpsd, gpsd-clients)";
    const ServeCase &c = GetParam();
    Simulator sim;
    ASSERT_TRUE(sim.Start(dir, {"--protocol", c.protocol, "--rate", "5"}));
    const QString served = QString("127.0.0.1:%1").arg(FreePort());
    Recorder rec;
    rec.Start(dir, {"--port", QString::fromStdString(sim.address), "--protocol", c.protocol, "--dir",
                    QString::fromStdString(dir.string()), "--serve-nmea", served});
    ASSERT_TRUE(WaitUntil([&] { return rec.Said().find("Connection Ok") != std::string::npos; })) << rec.Said();
    EXPECT_NE(rec.Said().find("serving NMEA on " + served.toStdString()), std::string::npos) << rec.Said();

    QProcess daemon;
    const QString control = QString::number(FreePort());
    daemon.setStandardErrorFile(QString::fromStdString((dir / "gpsd.err").string()));
    // -N keeps gpsd in the foreground, so that the QProcess holds the daemon itself and
    // terminate() reaches it; -n makes it read its source without waiting for a client.
    daemon.start(gpsd, {"-N", "-n", "-S", control, "tcp://" + served});
    ASSERT_TRUE(daemon.waitForStarted());
    QProcess pipe;
    // gpsd takes a moment to listen on its control port: gpspipe is started until it connects.
    ASSERT_TRUE(WaitUntil([&] {
        // -w asks for the JSON reports, and -n 40 ends gpspipe after 40 of them.
        pipe.start(gpspipe, {"-w", "-n", "40", "127.0.0.1:" + control});
        pipe.waitForFinished(30000);
        return pipe.exitCode() == 0;
    })) << pipe.readAllStandardError().toStdString();
    const std::string json = pipe.readAllStandardOutput().toStdString();
    // The status line comes every ten seconds.
    EXPECT_TRUE(WaitUntil([&] { return rec.Said().find("serving NMEA to 1 client") != std::string::npos; }))
        << rec.Said();
    // Stopped only now, since the status line above counts gpsd as the client.
    daemon.terminate();
    daemon.waitForFinished();
    rec.process.terminate();
    // The recorder has ended before its files are read, so the last fixes are in them.
    EXPECT_EQ(rec.Wait(), 0) << rec.Said();

    const std::map<long, Fix> recorded = GgaFixes(RecordedNmea(dir));
    const std::map<long, Fix> reported = TpvFixes(json);
    // Without a minimum, an empty map would pass the loop below unchecked.
    ASSERT_GE(reported.size(), 3u) << json;
    // Only this direction is checked: gpspipe sees just a part of what was recorded.
    for (const auto &[time, fix] : reported) {
        const auto found = recorded.find(time);
        ASSERT_NE(found, recorded.end()) << "no recorded GGA at " << time / 100.0 << " s of the day";
        // A millionth of a degree of latitude is about 0.11 m.
        EXPECT_NEAR(fix.lat, found->second.lat, 1e-6) << time;
        EXPECT_NEAR(fix.lon, found->second.lon, 1e-6) << time;
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, ServeNmea,
                         testing::Values(ServeCase{"Nmea", "nmea"}, ServeCase{"Binr2", "binr2"}),
                         [](const testing::TestParamInfo<ServeCase> &info) { return info.param.name; });

TEST(ServeNmeaAddress, TakenAddressEndsTheRecorderWithItsReason)
{
    ScratchFolder scratch{"talvenor_serve_taken"};
    // Lives to the end of the test, so the port stays taken while the recorder tries it.
    const Listener holder;
    ASSERT_NE(holder.port, 0);
    const std::string taken = "127.0.0.1:" + std::to_string(holder.port);
    Recorder rec;
    rec.Start(scratch.Path(), {"--port", "ttyUSB0", "--protocol", "nmea", "--dir",
                               QString::fromStdString(scratch.Path().string()), "--serve-nmea",
                               QString::fromStdString(taken)});
    EXPECT_EQ(rec.Wait(), 1);
    EXPECT_NE(rec.Said().find("Cannot serve NMEA on " + taken + ": Address already in use"), std::string::npos)
        << rec.Said();
}

} // namespace
