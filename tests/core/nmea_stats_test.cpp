// talvenor-convert --stats on NMEA logs: the statistics a user gets from
// receivers that add their own sentences or send a damaged field.

#include "convert_tool_fixture.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// "$", the body, "*", its checksum and the line end.
std::string Sentence(const std::string &body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= uint8_t(c);
    char checksum[8];
    std::snprintf(checksum, sizeof checksum, "*%02X\r\n", sum);
    return "$" + body + checksum;
}

// Epochs of a receiver at rest, one second apart, the latitude's last
// decimal counting up; each epoch with the sentences `extra` after its GGA.
std::string Log(int epochs, const std::string &extra = "")
{
    std::string log;
    for (int i = 0; i < epochs; ++i) {
        const std::string time = "1534" + std::to_string(10 + i) + ".00";
        const std::string latitude = "4807.038" + std::to_string(i);
        log += Sentence("GPGGA," + time + "," + latitude + ",N,01131.0004,E,1,08,0.9,545.4,M,46.9,M,,");
        log += extra;
        log += Sentence("GPRMC," + time + ",A," + latitude + ",N,01131.0004,E,0.1,54.7,191124,,");
        log += Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
    }
    return log;
}

std::vector<std::string> Columns(const std::string &row)
{
    std::vector<std::string> columns;
    std::istringstream in(row);
    for (std::string column; std::getline(in, column, '\t');)
        columns.push_back(column);
    return columns;
}

// The row of one file: name, all, accepted, availability, latitude, ...
std::vector<std::string> StatsRow(const ToolRun &run)
{
    EXPECT_EQ(run.status, 0) << run.err;
    const size_t header = run.out.find('\n');
    return Columns(run.out.substr(header + 1, run.out.find('\n', header + 1) - header - 1));
}

class NmeaStats : public ConvertTool {
protected:
    std::vector<std::string> Stats(const std::string &name, const std::string &log)
    {
        Write(name, ByteStream(log.begin(), log.end()));
        return StatsRow(Convert("--protocol nmea --stats " + name));
    }
};

// A maker's status sentence ($PMGNST) is no GNS: the positions stay GGA's.
TEST_F(NmeaStats, ProprietarySentencesLeaveThePositionsToGga)
{
    const std::vector<std::string> row = Stats("rest.nmea", Log(10, Sentence("PMGNST,02.12,3,T,534,05.0,+03327,00")));
    ASSERT_GE(row.size(), 5u);
    EXPECT_EQ(row[1], "10") << "all";
    EXPECT_EQ(row[2], "10") << "accepted";
    EXPECT_EQ(row[4], "48.117307500") << "mean latitude";
}

// A GGA with its checksum right and its latitude damaged is no solution:
// it neither counts nor moves the mean.
TEST_F(NmeaStats, DamagedLatitudeIsNoSolution)
{
    std::string log = Log(10);
    const std::string good = "4807.0384";
    log.replace(log.find(good), good.size(), "|4807.|0384");
    // The sentence's checksum made again over the damage.
    const size_t start = log.rfind('$', log.find("|4807.|0384"));
    const size_t star = log.find('*', start);
    log.replace(start, star + 5 - start, Sentence(log.substr(start + 1, star - start - 1)));
    const std::vector<std::string> row = Stats("damaged.nmea", log);
    ASSERT_GE(row.size(), 5u);
    EXPECT_EQ(row[1], "9") << "all";
    EXPECT_EQ(row[2], "9") << "accepted";
    EXPECT_EQ(row[4], "48.117307593") << "the mean of the nine others";
}

// Real receivers' logs, whose fields are all well formed, keep their
// figures to the last digit. (The height columns are left out.)
TEST_F(NmeaStats, RealLogsKeepTheirHorizontalFigures)
{
    struct Figures {
        const char *log;
        std::vector<int> columns;
        std::vector<const char *> values;
    };
    const std::vector<int> horizontal = {1, 2, 3, 4, 5, 7, 9, 10, 11};
    for (const Figures &f : {
             Figures{"gpsd_nmea-rtk", horizontal,
                     {"122", "122", "100.00", "41.574991758", "-93.750576204", "2.264", "0.573", "4.619", "4.560"}},
             Figures{"gpsd_ublox-zed-f9p-nmea", horizontal,
                     {"30", "30", "100.00", "-45.877566789", "170.500111294", "0.092", "0.090", "0.139", "0.190"}},
             Figures{"gpsd_quectel-l76k-nmea", horizontal,
                     {"151", "151", "100.00", "47.661980067", "-122.326392617", "0.128", "0.123", "0.195", "0.257"}},
         }) {
        SCOPED_TRACE(f.log);
        const std::filesystem::path log =
            std::filesystem::path(TALVENOR_TEST_SOURCE_DIR) / "data" / "nmea" / (std::string(f.log) + ".nmea");
        std::filesystem::copy_file(log, dir / log.filename());
        const std::vector<std::string> row =
            StatsRow(Convert("--protocol nmea --stats " + log.filename().string()));
        ASSERT_GE(row.size(), 12u);
        for (size_t k = 0; k < f.columns.size(); ++k)
            EXPECT_EQ(row[f.columns[k]], f.values[k]) << "column " << f.columns[k];
    }
}

} // namespace
