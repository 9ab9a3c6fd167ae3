// Track files read back by a parser: GPX and KML by gpsbabel (skipped with a
// message where it is not installed), CSV as numbers; the times, the points
// the writer leaves out, and a write that fails.

#include "needs_tool.h"
#include "scratch_folder.h"
#include "track_text.h"
#include "track_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// TrackPoint holds latitude and longitude in radians, while the files hold degrees.
constexpr double kRadiansPerDegree = std::numbers::pi / 180;
// 2024-03-18T23:59:58.250Z
constexpr int64_t kStartMs = 1710806398250;

// Five points across midnight: the third has no height, dilutions,
// satellites or geoid separation, the fourth no time; the fourth lies west
// of 180 degrees.
std::vector<TrackPoint> SamplePoints()
{
    std::vector<TrackPoint> points;
    for (int i = 0; i < 5; ++i) {
        TrackPoint p;
        // Neighbouring points differ by 1e-5 degrees, ten times the 1e-6 tolerance used on reading
        // back, so swapped or repeated points are noticed.
        p.latitude = (-33.856785 + i * 1e-5) * kRadiansPerDegree;
        p.longitude = (i == 3 ? -179.999995 : 151.215297 + i * 2e-5) * kRadiansPerDegree;
        p.height = 25.5 + i;
        // Height, dilutions, geoid separation and time get plausible values even where their flag
        // is false, so a writer that ignores a flag puts a visible wrong value in the file.
        p.heightGiven = i != 2;
        p.geoidSeparation = -28.25;
        p.geoidSeparationGiven = i != 2;
        p.timeGiven = i != 3;
        // The start is 1.75 seconds before midnight: point 1 falls at 23:59:59.250 and point 2 at
        // 00:00:00.250 on the next day.
        p.utcMs = kStartMs + i * 1000;
        p.fix = i == 1 ? TrackFix::Differential : TrackFix::ThreeD;
        p.hdop = 0.8f + 0.1f * i;
        p.vdop = 1.5f;
        p.hdopGiven = p.vdopGiven = i != 2;
        // Satellites have no flag of their own; a count of 0 stands for unknown and must read back
        // as an empty field.
        p.satellites = i == 2 ? 0 : 9 + i;
        points.push_back(p);
    }
    return points;
}

// Date and time joined by a comma, as the tests join gpsbabel's two columns. Index 3 is empty
// because that point has no time; i must lie in 0 to 4.
std::string ExpectedTime(int i)
{
    const char *times[] = {"2024/03/18,23:59:58.250", "2024/03/18,23:59:59.250", "2024/03/19,00:00:00.250", "",
                           "2024/03/19,00:00:02.250"};
    return times[i];
}

class TrackFiles : public testing::Test {
protected:
    // The folder name contains the running test's name, so the tests of this fixture do not write
    // into each other's folder.
    ScratchFolder scratch{std::string("talvenor_track_") +
                          testing::UnitTest::GetInstance()->current_test_info()->name()};

    // Writes a complete, closed file and returns its path. The checks are EXPECT and not ASSERT,
    // because a fatal assertion cannot be used in a function that returns a value.
    std::string Write(TrackFormat format, const std::vector<TrackPoint> &points)
    {
        const std::string path = (scratch.Path() / "track.").string() + TrackExtension(format);
        TrackWriter writer;
        // The title carries XML special characters, two-byte UTF-8 sequences and the byte FF,
        // which cannot occur in valid UTF-8. Copied unchanged into GPX or KML, it would make the
        // file malformed for a strict parser.
        EXPECT_TRUE(writer.Open(path.c_str(), format, "Drive & \"test\" <1> \xD0\x9C\xD0\xBE \xFF"));
        for (const TrackPoint &p : points)
            EXPECT_TRUE(writer.Add(p));
        EXPECT_TRUE(writer.Close());
        return path;
    }
};

// ---- reading back ----

std::string Run(const std::string &command)
{
    // Standard error is merged into the output so that a failure message can quote it. Anything
    // the tool prints there on success would also land among the parsed lines.
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command << "\n" << out;
    return out;
}

// Splits at each comma and leaves quotes in place, which is why callers compare with text such as
// "\"3d\"". A quoted field containing a comma would be torn apart.
std::vector<std::string> SplitCsv(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    // getline yields no field after a final comma, so "a,b," would give two fields without this;
    // the third, empty one is added here.
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

using Row = std::map<std::string, std::string>;

// gpsbabel's "unicsv" rows, by the names of its header.
std::vector<Row> ReadByGpsbabel(const std::string &format, const std::string &what, const std::string &path)
{
    // The tool writes its result to standard output, and what selects tracks (-t) or waypoints
    // (-w). The path is in single quotes, so it must not contain one itself.
    std::stringstream out(Run("gpsbabel " + what + " -i " + format + " -f '" + path + "' -o unicsv -F -"));
    std::string line;
    std::getline(out, line);
    const std::vector<std::string> names = SplitCsv(line);
    std::vector<Row> rows;
    while (std::getline(out, line)) {
        const std::vector<std::string> fields = SplitCsv(line);
        Row row;
        // A row may be shorter than the header. Its missing columns stay out of the map, and a
        // later row["..."] then yields an empty string, just as for an empty field.
        for (size_t i = 0; i < names.size() && i < fields.size(); ++i)
            row[names[i]] = fields[i];
        rows.push_back(row);
    }
    return rows;
}

bool HaveGpsbabel() { return std::system("command -v gpsbabel >/dev/null 2>&1") == 0; }

// The entire text has to be a number: both an empty string and trailing characters such as "1.5x"
// fail the test, though the value parsed so far is still returned.
double Number(const std::string &text)
{
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    EXPECT_TRUE(!text.empty() && *end == '\0') << "not a number: '" << text << "'";
    return value;
}

double Degrees(double radians) { return radians / kRadiansPerDegree; }

TEST_F(TrackFiles, GpxReadsBackInGpsbabel)
{
    if (!HaveGpsbabel())
        SKIP_OR_FAIL_IN_CI() << "gpsbabel is not installed: the GPX file is not read back";
    const std::vector<TrackPoint> points = SamplePoints();
    const std::vector<Row> rows = ReadByGpsbabel("gpx", "-t", Write(TrackFormat::Gpx, points));
    // Fatal, because the loop uses the row index to reach into points.
    ASSERT_EQ(rows.size(), points.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        // A copy that is not const, since operator[] inserts an empty string for a column that is
        // absent.
        Row row = rows[i];
        EXPECT_NEAR(Number(row["Latitude"]), Degrees(points[i].latitude), 1e-6);
        EXPECT_NEAR(Number(row["Longitude"]), Degrees(points[i].longitude), 1e-6);
        if (points[i].heightGiven)
            EXPECT_NEAR(Number(row["Altitude"]), points[i].height, 0.1);
        else
            EXPECT_EQ(row["Altitude"], "");
        // Without a date the comma is left out too, so the point with no time compares equal to
        // the empty expected text.
        EXPECT_EQ(row["Date"].empty() ? "" : row["Date"] + "," + row["Time"], ExpectedTime(int(i)));
        EXPECT_EQ(row["FIX"], i == 1 ? "\"dgps\"" : "\"3d\"");
        if (points[i].hdopGiven) {
            EXPECT_NEAR(Number(row["HDOP"]), points[i].hdop, 1e-6);
            EXPECT_NEAR(Number(row["VDOP"]), 1.5, 1e-6);
            EXPECT_EQ(row["Satellites"], std::to_string(9 + i));
        } else {
            EXPECT_EQ(row["HDOP"], "");
            EXPECT_EQ(row["Satellites"], "");
        }
    }
}

TEST_F(TrackFiles, KmlReadsBackInGpsbabel)
{
    if (!HaveGpsbabel())
        SKIP_OR_FAIL_IN_CI() << "gpsbabel is not installed: the KML file is not read back";
    const std::vector<TrackPoint> points = SamplePoints();
    const std::string path = Write(TrackFormat::Kml, points);
    // The same file is read twice: first its track, for the positions of the five points, then its
    // waypoints, for the two named marks at the ends.
    const std::vector<Row> line = ReadByGpsbabel("kml", "-t", path);
    ASSERT_EQ(line.size(), points.size());
    for (size_t i = 0; i < line.size(); ++i) {
        Row row = line[i];
        EXPECT_NEAR(Number(row["Latitude"]), Degrees(points[i].latitude), 1e-6) << i;
        EXPECT_NEAR(Number(row["Longitude"]), Degrees(points[i].longitude), 1e-6) << i;
    }
    const std::vector<Row> marks = ReadByGpsbabel("kml", "-w", path);
    ASSERT_EQ(marks.size(), 2u);
    Row start = marks[0], end = marks[1];
    EXPECT_EQ(start["Name"], "\"Start\"");
    EXPECT_EQ(start["Date"] + "," + start["Time"], ExpectedTime(0));
    EXPECT_EQ(end["Name"], "\"End\"");
    // The end mark belongs to point 4, the last one, which has a time again after point 3 had
    // none.
    EXPECT_EQ(end["Date"] + "," + end["Time"], ExpectedTime(4));
    EXPECT_NEAR(Number(end["Latitude"]), Degrees(points[4].latitude), 1e-6);
}

TEST_F(TrackFiles, CsvReadsBackAsNumbers)
{
    const std::vector<TrackPoint> points = SamplePoints();
    std::ifstream in(Write(TrackFormat::Csv, points));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "time,latitude,longitude,height,fix,hdop,vdop,satellites,geoid_separation");
    const char *times[] = {"2024-03-18T23:59:58.250Z", "2024-03-18T23:59:59.250Z", "2024-03-19T00:00:00.250Z", "",
                           "2024-03-19T00:00:02.250Z"};
    // Declared outside the loop so that the count can be checked afterwards: the ASSERT_LT inside
    // stops at a surplus row, and the final comparison finds missing ones.
    size_t i = 0;
    for (; std::getline(in, line); ++i) {
        SCOPED_TRACE(line);
        ASSERT_LT(i, points.size());
        const std::vector<std::string> f = SplitCsv(line);
        // Nine fields are required even for point 2, whose last column is empty; SplitCsv keeps
        // that trailing field.
        ASSERT_EQ(f.size(), 9u);
        EXPECT_EQ(f[0], times[i]);
        EXPECT_NEAR(Number(f[1]), Degrees(points[i].latitude), 1e-9);
        EXPECT_NEAR(Number(f[2]), Degrees(points[i].longitude), 1e-9);
        EXPECT_EQ(f[4], i == 1 ? "dgps" : "3d");
        if (i == 2) {
            // The joined text is empty only if height, both dilutions, satellites and geoid
            // separation are all empty.
            EXPECT_EQ(f[3] + f[5] + f[6] + f[7] + f[8], "") << "unknown values stay empty";
        } else {
            EXPECT_NEAR(Number(f[3]), points[i].height, 1e-3);
            // The text is parsed as a double and narrowed to float, so the writer must print
            // enough digits to recover the very same float; a value rounded to one decimal could
            // miss it.
            EXPECT_EQ(float(Number(f[5])), points[i].hdop) << "the float reads back exactly";
            EXPECT_EQ(Number(f[6]), 1.5);
            EXPECT_EQ(Number(f[7]), 9 + double(i));
            // Compared as text, so the three decimals are part of what is expected.
            EXPECT_EQ(f[8], "-28.250");
        }
    }
    EXPECT_EQ(i, points.size());
}

// A point whose position is no number or lies outside the globe is left out;
// a height or dilution that is no number is left out of its point.
TEST_F(TrackFiles, LeavesOutWhatIsNoPosition)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string path = (scratch.Path() / "odd.gpx").string();
    TrackWriter writer;
    ASSERT_TRUE(writer.Open(path.c_str(), TrackFormat::Gpx, "odd"));
    // Each bad point starts as a copy of a valid one and differs in a single coordinate, so a
    // refusal can be traced to that coordinate.
    TrackPoint p = SamplePoints()[0];
    TrackPoint bad = p;
    bad.latitude = nan;
    EXPECT_FALSE(writer.Add(bad));
    bad = p;
    // The limit is pi / 2, about 1.5708 radians.
    bad.latitude = 1.6; // past the pole
    EXPECT_FALSE(writer.Add(bad));
    bad = p;
    // Just beyond -pi, about -3.1416 radians.
    bad.longitude = -3.2;
    EXPECT_FALSE(writer.Add(bad));
    // The flags for height and HDOP are still true here, so the writer has to examine the values
    // themselves.
    p.height = nan;
    p.hdop = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(writer.Add(p));
    // The three refused points are not counted.
    EXPECT_EQ(writer.Count(), 1);
    ASSERT_TRUE(writer.Close());
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text.find("<ele>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<hdop>"), std::string::npos) << text;
    // VDOP survives although HDOP was dropped, so the two dilutions are judged separately.
    EXPECT_NE(text.find("<vdop>1.5</vdop>"), std::string::npos) << text;
    EXPECT_NE(text.find("<name>odd</name>"), std::string::npos) << text;
}

TEST(TrackWriter, AFullDiskIsReportedAtClose)
{
    TrackWriter writer;
    // On Linux this device opens normally but fails each write with ENOSPC.
    ASSERT_TRUE(writer.Open("/dev/full", TrackFormat::Csv, ""));
    // The results of Add are ignored: with buffered output the error may not appear until the
    // flush at Close, which is where it must be reported at the latest.
    for (const TrackPoint &p : SamplePoints())
        writer.Add(p);
    EXPECT_FALSE(writer.Close());
    // The error code has to remain readable after Close.
    EXPECT_EQ(writer.Error(), ENOSPC);
}

TEST(TrackText, UtcTimes)
{
    const struct {
        int64_t ms;
        const char *text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {951782400999, "2000-02-29T00:00:00.999Z"},
        {kStartMs, "2024-03-18T23:59:58.250Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
    };
    for (const auto &c : cases) {
        TrackText text;
        text.UtcTime(c.ms);
        EXPECT_EQ(text.view(), c.text);
    }
}

} // namespace
