// The statistics window's filters over solutions of each protocol, read
// through the decoders as the window reads them.

#include "solution_filters.h"

#include "solution_sources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A limit of 0 switches that limit off: Limits(1.5f, 0) passes a VDOP of 1, which a real limit of
// 0 would refuse. Both arguments stay 32-bit floats, the width the filters hold, so a case can
// tell a comparison in 32 bits from one in 64.
SolutionFilters Limits(float maxHdop, float maxVdop)
{
    SolutionFilters f;
    f.maxHdop = maxHdop;
    f.maxVdop = maxVdop;
    return f;
}

// Sets one switch and leaves the rest at the defaults of SolutionFilters, which refuse no valid
// solution: the cases with {} pass even an HDOP of 9.9. A refusal in these cases therefore comes
// from this switch alone.
SolutionFilters DifferentialOnly()
{
    SolutionFilters f;
    f.differentialOnly = true;
    return f;
}

SolutionFilters MeasuredOnly()
{
    SolutionFilters f;
    f.measuredOnly = true;
    return f;
}

SolutionFilters ThreeDOnly()
{
    SolutionFilters f;
    f.threeDOnly = true;
    return f;
}

// ---- BINR ----

struct BinrCase {
    const char *name;
    // The status byte as the position message carries it: 0x01 says there is a solution, 0x02 that
    // it is 2D, 0x08 differential and 0x20 corrections. The other bits mean nothing without 0x01,
    // so 0x08 alone is still no solution.
    uint8_t navStatus;
    float hdop, vdop;
    SolutionFilters filters;
    bool accepted;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failure would print the bytes of the case instead of its name.
void PrintTo(const BinrCase &c, std::ostream *os) { *os << c.name; }

class AcceptsBinr : public testing::TestWithParam<BinrCase> {};

TEST_P(AcceptsBinr, AsTheStatisticsWindowDecides)
{
    const BinrCase &c = GetParam();
    BinrPvtVector pvt;
    pvt.SetNavStatus(c.navStatus);
    BinrDopAndCounts dop;
    dop.SetHdop(c.hdop);
    dop.SetVdop(c.vdop);
    BinrDecoder decoder;
    // The decoder gets the dilutions in a message of their own, ahead of the position, so the
    // solution read after this call joins both.
    FeedBinr(decoder, pvt, dop);
    EXPECT_EQ(Accepts(SolutionFromBinr(decoder), c.filters), c.accepted);
}

// The 32-bit case would fail if the limit were held as the 64-bit 1.1: 1.1f widens to about
// 1.10000002, which is above it. NAN compares false with every number, so a plain "HDOP above
// limit" test would let it through; the case demands refusal. Corrections (0x21) fail the 3D
// filter here although the same byte passes it in BINR2. Bit 0x04 is ignored, so 0x05 passes as
// 3D.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptsBinr,
    testing::Values(BinrCase{"NoSolution", 0x00, 1, 1, {}, false},
                    BinrCase{"DifferentialBitWithoutSolution", 0x08, 1, 1, {}, false},
                    BinrCase{"NoFilters", 0x01, 9.9f, 9.9f, {}, true},
                    BinrCase{"HdopAtTheLimit", 0x01, 1.5f, 1, Limits(1.5f, 0), true},
                    BinrCase{"HdopAboveTheLimit", 0x01, 1.6f, 1, Limits(1.5f, 0), false},
                    BinrCase{"HdopAsTypedIn32Bits", 0x01, 1.1f, 1, Limits(1.1f, 0), true},
                    BinrCase{"VdopAboveTheLimit", 0x01, 1, 2.1f, Limits(0, 2), false},
                    BinrCase{"HdopNoNumber", 0x01, NAN, 1, Limits(5, 0), false},
                    BinrCase{"DifferentialWantedNone", 0x01, 1, 1, DifferentialOnly(), false},
                    BinrCase{"DifferentialWantedGiven", 0x09, 1, 1, DifferentialOnly(), true},
                    BinrCase{"ThreeDWantedTwoD", 0x03, 1, 1, ThreeDOnly(), false},
                    BinrCase{"ThreeDWantedCorrections", 0x21, 1, 1, ThreeDOnly(), false},
                    BinrCase{"ThreeDWantedThreeD", 0x01, 1, 1, ThreeDOnly(), true},
                    BinrCase{"ThreeDWantedBit2IsNoBinrFlag", 0x05, 1, 1, ThreeDOnly(), true},
                    BinrCase{"MeasuredHasNoBinrMeaning", 0x01, 1, 1, MeasuredOnly(), true}),
    [](const testing::TestParamInfo<BinrCase> &info) { return info.param.name; });

// ---- BINR2 ----

struct Binr2Case {
    const char *name;
    uint32_t flags;
    // Tenths, as the record sends them: 15 is 1.5. The one number goes into both HDOP and VDOP, so
    // a case that tests one of them has to leave the limit of the other at 0.
    uint8_t hdopTenths;
    SolutionFilters filters;
    bool accepted;
};

void PrintTo(const Binr2Case &c, std::ostream *os) { *os << c.name; }

class AcceptsBinr2 : public testing::TestWithParam<Binr2Case> {};

TEST_P(AcceptsBinr2, AsTheStatisticsWindowDecides)
{
    const Binr2Case &c = GetParam();
    Binr2Pvt pvt;
    pvt.SetStatusFlags(c.flags);
    pvt.SetHdop(c.hdopTenths);
    pvt.SetVdop(c.hdopTenths);
    Binr2Decoder decoder;
    FeedBinr2(decoder, pvt);
    EXPECT_EQ(Accepts(SolutionFromBinr2(decoder), c.filters), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptsBinr2,
    testing::Values(Binr2Case{"NoSolutionWithAnomaly", 0x80, 10, {}, false},
                    Binr2Case{"AnomalyIsNoFilter", 0x81, 10, {}, true},
                    Binr2Case{"HdopAtTheLimit", 0x01, 15, Limits(1.5f, 0), true},
                    Binr2Case{"HdopAboveTheLimit", 0x01, 16, Limits(1.5f, 0), false},
                    Binr2Case{"VdopAboveTheLimit", 0x01, 21, Limits(0, 2), false},
                    // Ten times the 32-bit 0.7 is below 7 in 64 bits.
                    Binr2Case{"TenthsAgainstTenTimesTheLimit", 0x01, 7, Limits(0.7f, 0), false},
                    Binr2Case{"TenthsBelowTenTimesTheLimit", 0x01, 3, Limits(0.3f, 0), true},
                    Binr2Case{"DifferentialWantedGiven", 0x09, 10, DifferentialOnly(), true},
                    Binr2Case{"DifferentialWantedNone", 0x01, 10, DifferentialOnly(), false},
                    Binr2Case{"ThreeDWantedOneD", 0x05, 10, ThreeDOnly(), false},
                    Binr2Case{"ThreeDWantedTwoD", 0x03, 10, ThreeDOnly(), false},
                    Binr2Case{"ThreeDWantedCorrectionsPass", 0x21, 10, ThreeDOnly(), true},
                    Binr2Case{"MeasuredHasNoBinr2Meaning", 0x01, 10, MeasuredOnly(), true}),
    [](const testing::TestParamInfo<Binr2Case> &info) { return info.param.name; });

// ---- NMEA ----

const std::string Rmc = "$GPRMC,010203.00,A,5546.12345,N,03732.50000,E,10.0,123.4,230394,,,A";
// Quality is field 6 and HDOP field 8, counted from the sentence name as 0. The time equals that
// of Rmc above, so the two belong to one epoch.
std::string Gga(const char *quality, const char *hdop = "0.9")
{
    return std::string("$GPGGA,010203.00,5546.12345,N,03732.50000,E,") + quality + ",08," + hdop +
           ",152.37,M,14.0,M,,";
}
// Twelve satellite fields follow the mode, four filled and eight empty, then PDOP, HDOP and VDOP
// as fields 15 to 17. `system` brings its own comma: "" leaves 18 fields, ",1" makes the newer
// layout of 19.
std::string Gsa(int mode, const char *hdop, const char *vdop, const char *system = "")
{
    return "$GPGSA,A," + std::to_string(mode) + ",01,02,03,04,,,,,,,,,1.8," + hdop + "," + vdop + system;
}
// The mode holds one letter for each satellite system, so "AD" is autonomous in the first and
// differential in the second.
std::string Gns(const char *mode)
{
    return std::string("$GNGNS,010203.00,5546.12345,N,03732.50000,E,") + mode + ",12,0.8,152.4,14.0,,";
}

struct NmeaCase {
    const char *name;
    // Read in this order. It matters little which of GSA and GGA comes first, as the solution is
    // taken once, after the last sentence.
    std::vector<std::string> sentences;
    SolutionFilters filters;
    bool accepted;
};

void PrintTo(const NmeaCase &c, std::ostream *os) { *os << c.name; }

class AcceptsNmea : public testing::TestWithParam<NmeaCase> {};

TEST_P(AcceptsNmea, AsTheStatisticsWindowDecides)
{
    const NmeaCase &c = GetParam();
    NmeaInput in;
    in.Read(c.sentences);
    EXPECT_EQ(Accepts(SolutionFromNmea(in.reader, in.used), c.filters), c.accepted);
}

// Qualities 6 to 9 are valid solutions but not measured ones, so MeasuredOnly alone refuses them.
// A value the receiver did not send cannot fail a filter: RMC without GSA passes both limits, and
// GGA without GSA passes the 3D filter. The cases with ",1" catch a reader that takes the last
// three fields as the dilutions: it would read the system 1 as VDOP, or the VDOP of 1.0 as HDOP,
// and accept both.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptsNmea,
    testing::Values(
        NmeaCase{"Quality0", {Rmc, Gga("0")}, {}, false},
        NmeaCase{"Quality1NoFilters", {Rmc, Gga("1")}, {}, true},
        NmeaCase{"PpsIsMeasured", {Rmc, Gga("3")}, MeasuredOnly(), true},
        NmeaCase{"RtkFloatIsMeasured", {Rmc, Gga("5")}, MeasuredOnly(), true},
        NmeaCase{"EstimatedNotMeasured", {Rmc, Gga("6")}, MeasuredOnly(), false},
        NmeaCase{"ManualNotMeasured", {Rmc, Gga("7")}, MeasuredOnly(), false},
        NmeaCase{"SimulatedNotMeasured", {Rmc, Gga("8")}, MeasuredOnly(), false},
        NmeaCase{"UndefinedQualityNotMeasured", {Rmc, Gga("9")}, MeasuredOnly(), false},
        NmeaCase{"EstimatedWithoutMeasuredFilter", {Rmc, Gga("6")}, {}, true},
        NmeaCase{"DifferentialWantedPlainFix", {Rmc, Gga("1")}, DifferentialOnly(), false},
        NmeaCase{"DifferentialWantedPps", {Rmc, Gga("3")}, DifferentialOnly(), false},
        NmeaCase{"DifferentialWantedDgps", {Rmc, Gga("2")}, DifferentialOnly(), true},
        NmeaCase{"DifferentialWantedRtkFixed", {Rmc, Gga("4")}, DifferentialOnly(), true},
        NmeaCase{"DifferentialWantedRtkFloat", {Rmc, Gga("5")}, DifferentialOnly(), true},
        NmeaCase{"GgaHdopAboveTheLimit", {Rmc, Gga("1", "1.6")}, Limits(1.5f, 0), false},
        NmeaCase{"GgaHdopAsTypedIn32Bits", {Rmc, Gga("1", "1.1")}, Limits(1.1f, 0), true},
        // 1.10000003 rounds to the 32-bit 1.1 before the comparison.
        NmeaCase{"GgaHdopRoundedTo32Bits", {Rmc, Gga("1", "1.10000003")}, Limits(1.1f, 0), true},
        NmeaCase{"GgaHdopOutranksGsa", {Gsa(3, "1.8", "1.0"), Rmc, Gga("1", "0.9")}, Limits(1.5f, 0), true},
        NmeaCase{"GsaVdopAboveTheLimit", {Rmc, Gsa(3, "0.9", "2.1"), Gga("1")}, Limits(0, 2), false},
        NmeaCase{"GsaVdopOfTheNewerLayout", {Rmc, Gsa(3, "0.9", "2.1", ",1"), Gga("1")}, Limits(0, 2), false},
        NmeaCase{"ThreeDWantedGsa2D", {Rmc, Gsa(2, "0.9", "1.0"), Gga("1")}, ThreeDOnly(), false},
        NmeaCase{"ThreeDWantedGsa3D", {Rmc, Gsa(3, "0.9", "1.0"), Gga("1")}, ThreeDOnly(), true},
        NmeaCase{"ThreeDWantedNoGsa", {Rmc, Gga("1")}, ThreeDOnly(), true},
        NmeaCase{"RmcVoid", {"$GPRMC,010203.00,V,5546.12345,N,03732.50000,E,0.0,0.0,230394,,,N"}, {}, false},
        NmeaCase{"RmcAloneGsaHdopWithin", {Gsa(3, "1.2", "1.0"), Rmc}, Limits(1.5f, 0), true},
        NmeaCase{"RmcAloneGsaHdopAbove", {Gsa(3, "1.8", "1.0"), Rmc}, Limits(1.5f, 0), false},
        NmeaCase{"RmcAloneNewerGsaHdopAbove", {Gsa(3, "1.8", "1.0", ",1"), Rmc}, Limits(1.5f, 0), false},
        NmeaCase{"RmcAloneWithoutGsaPassesLimits", {Rmc}, Limits(1.5f, 1.5f), true},
        NmeaCase{"GnsDifferential", {Gns("AD")}, DifferentialOnly(), true},
        NmeaCase{"GnsAutonomousDifferentialWanted", {Gns("AA")}, DifferentialOnly(), false},
        NmeaCase{"GnsNoFix", {Gns("NN")}, {}, false},
        NmeaCase{"GnsHdopOutranksGga", {Gga("1", "0.9"), Gns("AA")}, Limits(0.5f, 0), false}),
    [](const testing::TestParamInfo<NmeaCase> &info) { return info.param.name; });

} // namespace
