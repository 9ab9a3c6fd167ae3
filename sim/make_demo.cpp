// Writes a demo recording made by the simulated receiver: EPOCHS one-second
// epochs of its messages in one protocol, as a recording of it would hold
// (NMEA as NMEA 4.11 has it: four systems, two signals a satellite);
// or the settings file that goes beside the demos, which shows every window
// with the plot's reference point at the point the receiver circles.
//
//   make_demo nmea|binr|binr2 EPOCHS PATH
//   make_demo settings PATH

#include "binr2_messages.h"
#include "binr_messages.h"
#include "nmea_messages.h"
#include "scenario.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

// The settings of the demo: the six display windows shown, the reference at
// the centre of the receiver's circle, rings 4 m apart (the circle is 10 m
// across each way), the NMEA demo's protocol.
int WriteSettings(const char *path)
{
    const SimulatorOptions options;
    const double toRadians = std::numbers::pi / 180;
    FILE *out = std::fopen(path, "wb");
    if (!out) {
        std::perror(path);
        return 2;
    }
    std::fprintf(out,
                 "[Port]\r\nProtComboBox=0\r\n\r\n"
                 "[Other]\r\nRUpDown=21\r\nb_fix=%.17g\r\nl_fix=%.17g\r\nh_fix=%.17g\r\n\r\n"
                 "[Checked]\r\nPositionCheckBox=1\r\nStatisticCheckBox=1\r\nSatellitesCheckBox=1\r\n"
                 "VisualCheckBox=1\r\nProfileCheckBox=1\r\nSNRCheckBox=1\r\n",
                 options.latitudeDeg * toRadians, options.longitudeDeg * toRadians, options.heightM);
    return std::fclose(out) == 0 ? 0 : 2;
}

void AppendNothing(ByteStream &, const SimulatorOptions &) {}

void AppendNmea(ByteStream &out, const SimEpoch &epoch, const SimulatorOptions &options)
{
    NmeaText text;
    AppendNmeaEpoch(text, epoch, options);
    out.insert(out.end(), text.data(), text.data() + text.size());
}

// The messages a recording asks for.
void AppendBinr(ByteStream &out, const SimEpoch &epoch, const SimulatorOptions &)
{
    for (uint8_t id : {SimBinr::DopAndCounts, SimBinr::SolutionStatus, SimBinr::PvtVector, SimBinr::SatelliteList})
        AppendBinrEpochMessage(out, id, epoch);
}

void AppendBinr2(ByteStream &out, const SimEpoch &epoch, const SimulatorOptions &options)
{
    for (uint8_t id : {SimBinr2::TimeInfo, SimBinr2::UsedSatellites, SimBinr2::Pvt, SimBinr2::SatelliteList})
        AppendBinr2EpochMessage(out, id, epoch, options);
}

// What a demo holds in each protocol, in the order of Protocol: what comes
// before the first epoch, and each epoch's messages.
struct DemoContent {
    void (*start)(ByteStream &out, const SimulatorOptions &options);
    void (*epoch)(ByteStream &out, const SimEpoch &epoch, const SimulatorOptions &options);
};
constexpr DemoContent DemoContents[ProtocolCount] = {
    {AppendNothing, AppendNmea},
    {AppendBinrVersion, AppendBinr},
    {AppendBinr2Version, AppendBinr2},
};

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "settings") == 0)
        return WriteSettings(argv[2]);
    SimulatorOptions options;
    if (argc != 4 || !ParseProtocol(argv[1], options.protocol) || std::atoi(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: make_demo nmea|binr|binr2 EPOCHS PATH\n       make_demo settings PATH\n");
        return 2;
    }
    const int epochs = std::atoi(argv[2]);
    options.startUnixMs = 1765800000000; // a fixed start, so that the demo is the same on every build
    options.nmea411 = true;
    FILE *out = std::fopen(argv[3], "wb");
    if (!out) {
        std::perror(argv[3]);
        return 2;
    }
    const DemoContent &content = DemoContents[size_t(options.protocol)];
    Scenario scenario(options);
    SimEpoch epoch;
    ByteStream bytes;
    content.start(bytes, options);
    for (int i = 0; i < epochs; ++i) {
        scenario.Compute(i, options.startUnixMs + 1000ll * i, epoch);
        content.epoch(bytes, epoch, options);
        if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
            std::perror(argv[3]);
            return 2;
        }
        bytes.clear();
    }
    return std::fclose(out) == 0 ? 0 : 2;
}
