// The decoders on recordings that our encoders did not make for the test:
// real receiver logs, and the golden set's simulated and damaged recordings.
// The expected counts come from outside the decoders: for the logs, a line
// scan of each file (checksum, then the address field), which agrees with the
// counts in tests/data/nmea/README.md; for the binary recordings, the epochs
// the simulator wrote and the frames damaged on purpose (tests/golden/README.md).

#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "nmea_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

namespace {

enum class Protocol { Nmea, Binr, Binr2 };

struct RecordedStream {
    const char *name;
    Protocol protocol;
    const char *path; // inside the source tree's tests folder
    std::map<int, int> results; // how often each result other than 0 comes
};

void PrintTo(const RecordedStream &s, std::ostream *os) { *os << s.name; }

template <typename Decoder>
std::map<int, int> CountResults(const std::string &bytes)
{
    Decoder decoder;
    std::map<int, int> counts;
    for (const char c : bytes)
        if (const int r = decoder.PushByte(uint8_t(c)); r != 0)
            ++counts[r];
    return counts;
}

class RecordedStreamTest : public testing::TestWithParam<RecordedStream> {};

TEST_P(RecordedStreamTest, GivesTheCountedResults)
{
    const RecordedStream &s = GetParam();
    const std::string path = std::string(TALVENOR_TEST_SOURCE_DIR "/") + s.path;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << path;
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    switch (s.protocol) {
    case Protocol::Nmea: EXPECT_EQ(CountResults<NmeaReader>(bytes), s.results); break;
    case Protocol::Binr: EXPECT_EQ(CountResults<BinrDecoder>(bytes), s.results); break;
    case Protocol::Binr2: EXPECT_EQ(CountResults<Binr2Decoder>(bytes), s.results); break;
    }
}

constexpr int Dropped = -1;

INSTANTIATE_TEST_SUITE_P(
    Logs, RecordedStreamTest,
    testing::Values(
        RecordedStream{"ZedF9pFiveSystems", Protocol::Nmea, "data/nmea/gpsd_ublox-zed-f9p-nmea.nmea",
                       {{NmeaOther, 116}, {NmeaGga, 29}, {NmeaRmc, 29}, {NmeaGsa, 116}, {NmeaGpgsv, 174},
                        {NmeaGlgsv, 174}, {NmeaGagsv, 174}, {NmeaBeidouGsv, 174}, {NmeaGbs, 29}}},
        RecordedStream{"QuectelL76kBeidou", Protocol::Nmea, "data/nmea/gpsd_quectel-l76k-nmea.nmea",
                       {{NmeaOther, 480}, {NmeaGga, 150}, {NmeaRmc, 150}, {NmeaGsa, 450}, {NmeaGpgsv, 450},
                        {NmeaGlgsv, 450}, {NmeaBeidouGsv, 150}}},
        RecordedStream{"TelitPls83GnsAndSeveralTalkers", Protocol::Nmea, "data/nmea/gpsd_telit-pls83-w.nmea",
                       {{NmeaOther, 20}, {NmeaGga, 20}, {NmeaRmc, 20}, {NmeaGsa, 50}, {NmeaGpgsv, 27},
                        {NmeaGlgsv, 27}, {NmeaGagsv, 36}, {NmeaBeidouGsv, 15}, {NmeaGns, 10}}},
        RecordedStream{"FurunoProprietary", Protocol::Nmea, "data/nmea/gpsd_furuno_gl_ga.nmea",
                       {{NmeaOther, 130}, {NmeaGga, 16}, {NmeaRmc, 16}, {NmeaGsa, 32}, {NmeaGpgsv, 16},
                        {NmeaGlgsv, 48}, {NmeaGagsv, 32}, {NmeaGns, 16}}},
        RecordedStream{"GlonassMousePorzd", Protocol::Nmea, "data/nmea/gpsd_glonass-mouse-2009.nmea",
                       {{NmeaGga, 14}, {NmeaRmc, 14}, {NmeaGsa, 20}, {NmeaPorzd, 14}, {NmeaGpgsv, 8},
                        {NmeaGlgsv, 4}, {NmeaGbs, 1}}},
        RecordedStream{"FireflyEveryGgaChecksumWrong", Protocol::Nmea, "data/nmea/gpsd_firefly-II.nmea",
                       {{Dropped, 23}, {NmeaOther, 23}, {NmeaRmc, 23}}},
        // Empty lines between the sentences, and 46 long proprietary
        // sentences whose checksums are wrong.
        RecordedStream{"AndroidForwarderEmptyLinesBadChecksums", Protocol::Nmea, "data/nmea/gpsd_gpsdf.nmea",
                       {{Dropped, 46}, {NmeaOther, 792}, {NmeaGga, 51}, {NmeaRmc, 51}, {NmeaGsa, 306},
                        {NmeaGpgsv, 153}, {NmeaGlgsv, 102}}},
        // A GGA cut off by the next sentence's "$" is lost without a -1.
        RecordedStream{"TritonFusedSentences", Protocol::Nmea, "data/nmea/gpsd_triton400.nmea",
                       {{NmeaOther, 5}, {NmeaGga, 4}, {NmeaRmc, 4}, {NmeaGsa, 3}, {NmeaGpgsv, 12}}}),
    [](const testing::TestParamInfo<RecordedStream> &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Golden, RecordedStreamTest,
    testing::Values(
        // The version frame, then 60 epochs of four frames.
        RecordedStream{"BinrSimulated", Protocol::Binr, "golden/binr/binr_sim.dat",
                       {{0x70, 1}, {0x60, 60}, {0x93, 60}, {0x88, 60}, {0x52, 60}}},
        // 16 epochs. The noise's false frame 0x41 runs on to the end of epoch
        // 2's 0x60; the cut 0x88 (epoch 5) and the 0x52 without its end
        // (epoch 8) each take the next frame with them into a frame of the
        // wrong length; epoch 11's 0x60 is a byte short.
        RecordedStream{"BinrDamaged", Protocol::Binr, "golden/binr/binr_damaged.dat",
                       {{Dropped, 3}, {0x41, 1}, {0x70, 1}, {0x60, 13}, {0x93, 16}, {0x88, 15}, {0x52, 14}}},
        RecordedStream{"Binr2Simulated", Protocol::Binr2, "golden/binr2/binr2_sim.b2",
                       {{0xC0, 1}, {0xB2, 60}, {0xA1, 60}, {0x90, 60}, {0xA0, 60}}},
        // 16 epochs; each damaged frame costs only itself: the cut and the
        // spoilt 0x90 (epochs 5, 8), the short 0xA1 length (11), the 0xA0
        // length above 2047 (14). The noise's false sync words cost nothing.
        RecordedStream{"Binr2Damaged", Protocol::Binr2, "golden/binr2/binr2_damaged.b2",
                       {{0xC0, 1}, {0xB2, 16}, {0xA1, 15}, {0x90, 14}, {0xA0, 15}}}),
    [](const testing::TestParamInfo<RecordedStream> &info) { return info.param.name; });

} // namespace
