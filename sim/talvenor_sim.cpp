// talvenor-sim: a simulated GNSS receiver on a pseudo-terminal or a TCP
// port. Prints the device or address to open as the first line of its
// output and runs until SIGINT or SIGTERM.

#include "receiver_simulator.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

void Usage(FILE *out)
{
    // The text is itself the format string, so a literal percent sign in it must be doubled. The
    // caller picks the stream: standard output when help was asked for, standard error after a
    // wrong option.
    std::fprintf(out,
                 "usage: talvenor-sim [--protocol nmea|binr|binr2] [--baud N] [options]\n"
                 "\n"
                 "Starts a simulated receiver on a new pseudo-terminal and prints the device\n"
                 "to open (the slave side) as the first line; runs until interrupted.\n"
                 "With --tcp it serves on 127.0.0.1 instead and prints tcp://127.0.0.1:PORT.\n"
                 "\n"
                 "  --protocol P     nmea, binr or binr2 (default nmea)\n"
                 "  --baud N         the receiver's line rate (default 115200)\n"
                 "  --rate HZ        solutions a second, 0.1 to 100 (default 1)\n"
                 "  --fault F        silence, garbage, bad-length or bad-checksum\n"
                 "  --fault-every N  damage only every N-th message (default 1)\n"
                 "  --seed N         satellites and noise (default 1)\n"
                 "  --gns            NMEA: also send GNS sentences\n"
                 "  --nmea411        NMEA 4.11: BeiDou besides GPS, GLONASS, Galileo and SBAS,\n"
                 "                   two signals a satellite, GSV cycles naming their signals\n"
                 "  --lat DEG --lon DEG --height M\n"
                 "                   the point the receiver circles (height above the geoid)\n"
                 "  --radius M       radius of the circle, 0 to stand still (default 10)\n"
                 "  --device NAME    the name in the version replies (default SIM-1)\n"
                 "  --tcp PORT       serve on 127.0.0.1:PORT, one client at a time (0: a free port)\n"
                 "  --sent FILE      write every byte sent, in order, to FILE\n"
                 "  --truth FILE     write the true position of every epoch, before the\n"
                 "                   solution's error, to FILE as a CSV track:\n"
                 "                   time,latitude,longitude,height (above the geoid)\n"
                 "  --silence AT,FOR go quiet for FOR seconds, AT seconds after the start\n"
                 "                   (a network client is dropped meanwhile)\n"
                 "  --cold-ttff S    seconds from a cold restart to the first valid solution\n"
                 "                   (default 12), each restart drawn within 10 %% of it\n"
                 "  --warm-ttff S    the same after a warm restart (default 4)\n"
                 "  --verbose        print each command understood, and each restart with its\n"
                 "                   drawn time, on standard error\n"
                 "  --help           this text\n"
                 "  --version        the program's version\n");
}

// Accepts the text only if all of it is one number: an empty text leaves end at its start, "10x"
// leaves it at the x, and a value out of range sets errno, which must be cleared first because
// strtod does not reset it. The value is written even on failure. A "nan" does parse, but the
// callers' range comparisons are false for it and refuse it.
bool ParseNumber(const char *text, double &value)
{
    char *end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0';
}

// "AT,FOR": two positive numbers of seconds.
bool ParseSilence(const char *text, double &at, double &length)
{
    // The text is split at the first comma, so "5,2,1" fails when "2,1" is parsed as the second
    // number. The first part is copied because ParseNumber accepts nothing after the number.
    const char *comma = std::strchr(text, ',');
    if (!comma)
        return false;
    const std::string first(text, comma);
    return ParseNumber(first.c_str(), at) && ParseNumber(comma + 1, length) && at > 0 && length > 0;
}

// Whether a protocol's commands are text, in the order of Protocol; the
// others are shown in hex.
constexpr bool TextCommands[ProtocolCount] = {true, false, false};

void PrintCommand(const ReceivedCommand &command)
{
    if (TextCommands[size_t(command.protocol)]) {
        // The length is given as the precision, so printing does not rely on a terminating zero
        // after the bytes. The width of 5 fits "binr2", the longest name, and lines up the
        // commands.
        std::fprintf(stderr, "%-5s %.*s\n", ProtocolName(command.protocol), int(command.length),
                     reinterpret_cast<const char *>(command.bytes));
        return;
    }
    std::fprintf(stderr, "%-5s", ProtocolName(command.protocol));
    for (size_t i = 0; i < command.length; ++i)
        std::fprintf(stderr, " %02X", command.bytes[i]);
    std::fputc('\n', stderr);
}

} // namespace

// Reads the options, opens the receiver, prints its address and then waits for a signal while the
// receiver runs in its own thread. Signals are blocked before that thread starts, and the address
// is printed only once Open has succeeded. Returns 2 for a wrong command line, 1 when the receiver
// cannot open or start, and 0 after a stop signal or an information option.
int main(int argc, char **argv)
{
    SimulatorOptions options;
    SimFault fault = SimFault::None;
    uint32_t faultEvery = 1;
    bool verbose = false;

    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // Null for the last argument, which is why each check below tests value before using it.
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        double number = 0;
        // Takes the result of a check that has already run, and ends the program if it failed.
        // Otherwise it steps over the value: for "--baud 9600" i moves to 9600 here, and the
        // loop's own increment moves it to the next option.
        auto needsValue = [&](bool ok) {
            if (!value || !ok) {
                std::fprintf(stderr, "talvenor-sim: %s needs a valid value\n", arg);
                std::exit(2);
            }
            ++i;
        };
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            Usage(stdout);
            return 0;
        } else if (!std::strcmp(arg, "--version")) {
            std::printf("talvenor-sim %s\n", TALVENOR_VERSION);
            return 0;
        } else if (!std::strcmp(arg, "--protocol")) {
            needsValue(value && ParseProtocol(value, options.protocol));
        } else if (!std::strcmp(arg, "--baud")) {
            // The range is checked while the number is still a double, because converting one that
            // does not fit an integer is undefined. A fraction is dropped: 9600.5 becomes 9600.
            needsValue(value && ParseNumber(value, number) && number >= 50 && number <= 4000000);
            options.baud = uint32_t(number);
        } else if (!std::strcmp(arg, "--rate")) {
            needsValue(value && ParseNumber(value, number) && number >= ReceiverSimulator::MinEpochRateHz &&
                       number <= ReceiverSimulator::MaxEpochRateHz);
            options.epochRateHz = number;
        } else if (!std::strcmp(arg, "--fault")) {
            needsValue(value && ParseFault(value, fault));
        } else if (!std::strcmp(arg, "--fault-every")) {
            needsValue(value && ParseNumber(value, number) && number >= 1 && number <= 1e9);
            faultEvery = uint32_t(number);
        } else if (!std::strcmp(arg, "--seed")) {
            // The upper limit is the largest uint32_t, which a double holds exactly.
            needsValue(value && ParseNumber(value, number) && number >= 0 && number <= 4294967295.0);
            options.seed = uint32_t(number);
        } else if (!std::strcmp(arg, "--gns")) {
            options.nmeaGns = true;
        } else if (!std::strcmp(arg, "--nmea411")) {
            options.nmea411 = true;
        } else if (!std::strcmp(arg, "--lat")) {
            needsValue(value && ParseNumber(value, number) && number > -89 && number < 89);
            options.latitudeDeg = number;
        } else if (!std::strcmp(arg, "--lon")) {
            needsValue(value && ParseNumber(value, number) && number >= -180 && number <= 180);
            options.longitudeDeg = number;
        } else if (!std::strcmp(arg, "--height")) {
            needsValue(value && ParseNumber(value, number) && number > -1000 && number < 100000);
            options.heightM = number;
        } else if (!std::strcmp(arg, "--radius")) {
            needsValue(value && ParseNumber(value, number) && number >= 0 && number < 100000);
            options.radiusM = number;
        } else if (!std::strcmp(arg, "--device")) {
            // A space is refused because the program takes only the first word of the name as its
            // device word.
            needsValue(value && *value && !std::strchr(value, ' '));
            options.deviceName = value;
        } else if (!std::strcmp(arg, "--tcp")) {
            // A port must be whole, so 8080.5 is refused rather than cut. The conversion to int is
            // reached only after the range has passed.
            needsValue(value && ParseNumber(value, number) && number >= 0 && number <= 65535 &&
                       number == double(int(number)));
            options.tcpPort = int32_t(number);
        } else if (!std::strcmp(arg, "--sent")) {
            // An empty path in the options means no file, so an empty value is refused instead of
            // silently writing nothing.
            needsValue(value && *value);
            options.sentPath = value;
        } else if (!std::strcmp(arg, "--truth")) {
            needsValue(value && *value);
            options.truthPath = value;
        } else if (!std::strcmp(arg, "--silence")) {
            // A failed parse may already have changed one of the two fields, which does not matter
            // because needsValue then exits.
            needsValue(value && ParseSilence(value, options.silenceAtS, options.silenceForS));
        } else if (!std::strcmp(arg, "--cold-ttff")) {
            needsValue(value && ParseNumber(value, number) && number >= 0 && number <= 3600);
            options.coldTtffS = number;
        } else if (!std::strcmp(arg, "--warm-ttff")) {
            needsValue(value && ParseNumber(value, number) && number >= 0 && number <= 3600);
            options.warmTtffS = number;
        } else if (!std::strcmp(arg, "--verbose")) {
            verbose = true;
        } else {
            std::fprintf(stderr, "talvenor-sim: unknown option '%s'\n", arg);
            Usage(stderr);
            return 2;
        }
    }

    // The receiver's thread must not take the signals; the main thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the signal mask of its creator, so this has to come before Start.
    // Blocking also keeps a signal that arrives between two waits pending until sigtimedwait
    // collects it; otherwise its default action would end the process without Close.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection or pipe whose reader has gone then fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    ReceiverSimulator receiver(options);
    // Set before the receiver runs, so that the count of messages to damage begins with the first
    // one.
    receiver.SetFault(fault, faultEvery);
    if (const int result = receiver.Open(); result != 0) {
        std::fprintf(stderr, "talvenor-sim: cannot open %s: %s\n",
                     options.tcpPort >= 0          ? "the TCP port"
                     : options.sentPath.empty() && options.truthPath.empty() ? "a pseudo-terminal"
                                                   : "a pseudo-terminal or a file",
                     std::strerror(-result));
        return 1;
    }
    // SlavePath is empty before Open, and with port 0 the actual port is known only now. The flush
    // matters when standard output is a pipe: the line would otherwise stay in the buffer while a
    // script waits for it.
    std::printf("%s\n", receiver.SlavePath());
    std::fflush(stdout);
    // Goes to standard error, so that standard output carries nothing but the address.
    std::fprintf(stderr, "talvenor-sim: %s at %u baud, %g solutions a second%s%s\n", ProtocolName(options.protocol),
                 options.baud, receiver.EpochRateHz(), fault == SimFault::None ? "" : ", fault ",
                 fault == SimFault::None ? "" : FaultName(fault));
    if (const int result = receiver.Start(); result != 0) {
        std::fprintf(stderr, "talvenor-sim: cannot start: %s\n", std::strerror(-result));
        return 1;
    }

    // A quarter of a second in nanoseconds: the longest a command or restart waits before verbose
    // output picks it up.
    const timespec tick = {0, 250000000};
    for (;;) {
        // Returns the signal's number at once when one is pending, or -1 when the tick runs out,
        // which falls through to the printing.
        const int signal = sigtimedwait(&stopSignals, nullptr, &tick);
        if (signal == SIGINT || signal == SIGTERM)
            break;
        if (verbose) {
            // The log holds a limited number of commands, so it is emptied every tick. Restarts
            // are printed after all the commands of the same tick, not interleaved with them by
            // time of arrival.
            for (const ReceivedCommand &command : receiver.TakeCommands())
                PrintCommand(command);
            for (const SimRestart &restart : receiver.TakeRestarts())
                std::fprintf(stderr, "restart %s %.3f s\n", restart.cold ? "cold" : "warm", restart.ttffS);
        }
    }
    receiver.Close();
    return 0;
}
