// Writes a demo recording made by the simulated receiver: EPOCHS one-second
// epochs of its messages in one protocol, as a recording of it would hold.
//
//   make_demo nmea|binr|binr2 EPOCHS PATH

#include "binr2_messages.h"
#include "binr_messages.h"
#include "nmea_messages.h"
#include "scenario.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    SimulatorOptions options;
    if (argc != 4 || !ParseProtocol(argv[1], options.protocol) || std::atoi(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: make_demo nmea|binr|binr2 EPOCHS PATH\n");
        return 2;
    }
    const int epochs = std::atoi(argv[2]);
    options.startUnixMs = 1765800000000; // a fixed start, so that the demo is the same on every build
    FILE *out = std::fopen(argv[3], "wb");
    if (!out) {
        std::perror(argv[3]);
        return 2;
    }
    Scenario scenario(options);
    SimEpoch epoch;
    ByteStream bytes;
    NmeaText text;
    if (options.protocol == SimProtocol::Binr)
        AppendBinrVersion(bytes, options);
    if (options.protocol == SimProtocol::Binr2)
        AppendBinr2Version(bytes, options);
    for (int i = 0; i < epochs; ++i) {
        scenario.Compute(i, options.startUnixMs + 1000ll * i, epoch);
        switch (options.protocol) {
        case SimProtocol::Nmea:
            text.Clear();
            AppendNmeaEpoch(text, epoch, options.nmeaGns);
            bytes.insert(bytes.end(), text.data(), text.data() + text.size());
            break;
        case SimProtocol::Binr:
            for (uint8_t id : {SimBinr::DopAndCounts, SimBinr::SolutionStatus, SimBinr::PvtVector, SimBinr::SatelliteList})
                AppendBinrEpochMessage(bytes, id, epoch);
            break;
        case SimProtocol::Binr2:
            for (uint8_t id : {SimBinr2::TimeInfo, SimBinr2::UsedSatellites, SimBinr2::Pvt, SimBinr2::SatelliteList})
                AppendBinr2EpochMessage(bytes, id, epoch, options);
            break;
        }
        if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
            std::perror(argv[3]);
            return 2;
        }
        bytes.clear();
    }
    return std::fclose(out) == 0 ? 0 : 2;
}
