/*
 * Tests the simulated receiver from its parts up to a running simulator on a pseudo-terminal.
 * Command readers, faults, line noise and the navigation scenario are first called directly in
 * memory. Then a bench runs a simulator in its own thread, sends commands through the slave side
 * and reads the answers byte by byte with the program's own decoders. As both sides run at the
 * same time, the tests go by what can be observed, such as received bytes, epoch counts, the line
 * rate or the answer to a marker request. Commands are understood when the rates of both ends
 * agree, so several tests change the port's speed on purpose.
 */
#include "binr2_decoder.h"
#include "binr2_messages.h"
#include "binr_decoder.h"
#include "binr_messages.h"
#include "command_framing.h"
#include "command_readers.h"
#include "decoder_feed.h"
#include "dilution.h"
#include "line_faults.h"
#include "nmea_messages.h"
#include "nmea_reader.h"
#include "receiver_simulator.h"
#include "receiver_stream.h"
#include "rtcm3_frames.h"
#include "scenario.h"
#include "earth_centred.h"
#include "scratch_folder.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <numbers>
#include <set>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::string_view_literals;

// Only a bound for waits that would otherwise hang a broken build; nothing
// is asserted about how long anything takes.
constexpr auto Guard = std::chrono::seconds(20);

constexpr int64_t NewYear2024Ms = 1704067200000; // a Monday; satellite week 2295 began the day before
// Tests that leave the position at its default measure distances from this point, so it has to
// agree with the default centre in SimulatorOptions.
constexpr double ReferenceLat = 51.47788, ReferenceLon = -0.00147;

// 50 epochs a second, one in 20 ms, keep the waits for epochs short. The fixed start time lets
// tests assert the date, the week and the time of the week.
SimulatorOptions Fast(SimProtocol protocol, uint32_t baud = 115200)
{
    SimulatorOptions options;
    options.protocol = protocol;
    options.baud = baud;
    options.epochRateHz = 50;
    options.startUnixMs = NewYear2024Ms;
    return options;
}

// The length comes from the view, so a literal with the sv suffix keeps a trailing zero byte that
// a plain character pointer would cut off.
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes BinrCommand(uint8_t id, Bytes data = {})
{
    // Room for the worst case, in which stuffing doubles each data byte, plus four bytes of
    // framing. Five data bytes give 14; the length returned by the builder then trims the rest.
    Bytes out(data.size() * 2 + 4);
    out.resize(BuildBinrFrame(id, data.data(), data.size(), out.data(), out.size()));
    return out;
}

Bytes Binr2Command(Bytes body)
{
    // The frame is eight bytes longer than its body whatever the body holds, so the result needs
    // no trimming. An empty body gives a frame of eight bytes.
    Bytes out(body.size() + 8);
    BuildBinr2Frame(body.data(), body.size(), out.data(), out.size());
    return out;
}

// Low byte first: 115200 is 0x0001C200 and becomes 00 C2 01 00.
Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// The program's end of the line: the slave side, raw, at a chosen rate.
class ProgramPort {
public:
    ProgramPort(const char *path, speed_t speed)
    {
        // O_NOCTTY keeps the pty from becoming the controlling terminal of the test. O_NONBLOCK
        // lets a read return when nothing is there, on which Drain relies to come to its end.
        fd_ = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
        // EXPECT and not ASSERT, because the fatal form returns from the function and cannot be
        // used in a constructor.
        EXPECT_GE(fd_, 0) << path;
        SetSpeed(speed);
    }
    ~ProgramPort()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    // On a pty the rate is a stored setting with no effect on the bytes. The simulator reads it
    // from the terminal and compares it with its own, which is how tests create a mismatch.
    void SetSpeed(speed_t speed)
    {
        termios t{};
        ASSERT_EQ(tcgetattr(fd_, &t), 0);
        cfmakeraw(&t);
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        ASSERT_EQ(tcsetattr(fd_, TCSANOW, &t), 0);
    }

    void Write(const Bytes &bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += size_t(n);
            } else {
                // EAGAIN means that the queue is full: wait up to 100 ms for room and try again.
                // Another error ends the write with a failure.
                ASSERT_EQ(errno, EAGAIN);
                pollfd p = {fd_, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
    }

    // One byte at a time to onByte until it returns true; false when the
    // guard ran out first. Bytes after the last one taken wait for the next call.
    template <typename OnByte>
    bool ReadUntil(OnByte onByte)
    {
        const auto deadline = Clock::now() + Guard;
        for (;;) {
            while (!pending_.empty()) {
                const uint8_t b = pending_.front();
                // Taken off the queue before onByte sees it, so the byte that ends the call counts
                // as used, and the next call goes on right behind it with the same decoder.
                pending_.pop_front();
                if (onByte(b))
                    return true;
            }
            // Worked out anew in each round, so that many short waits together still keep to the
            // one deadline.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p = {fd_, POLLIN, 0};
            // A timeout or an interrupted poll goes back to the check of the deadline, which
            // decides whether to go on.
            if (::poll(&p, 1, int(left)) <= 0)
                continue;
            uint8_t buffer[4096];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0)
                pending_.insert(pending_.end(), buffer, buffer + n);
        }
    }

    // Reads and drops whatever has arrived so far, without waiting.
    void Drain()
    {
        // Bytes already read but not yet given out are dropped too. What the simulator sends later
        // may begin in the middle of a message, and the decoders have to find their place again.
        pending_.clear();
        uint8_t buffer[4096];
        while (::read(fd_, buffer, sizeof buffer) > 0) {
        }
    }

    int Fd() const { return fd_; }

private:
    int fd_ = -1;
    std::deque<uint8_t> pending_;
};

// A simulator running in its own thread, and the program's port on it.
struct Bench {
    // The order matters: Open creates the pty, the port then opens the slave's path at its rate,
    // and after that the thread starts. The last wait makes sure that the simulator has noticed
    // the program before a test sends or reads.
    explicit Bench(const SimulatorOptions &options, speed_t speed = B115200) : sim(options)
    {
        EXPECT_EQ(sim.Open(), 0);
        port = std::make_unique<ProgramPort>(sim.SlavePath(), speed);
        EXPECT_EQ(sim.Start(), 0);
        EXPECT_TRUE(WaitUntil([&] { return sim.ProgramConnected(); }, Guard));
    }

    // Sends and waits until the simulator has read every byte of it.
    void Send(const Bytes &bytes)
    {
        // Taken before the write, because the simulator's thread may start to read while the bytes
        // are still being written.
        const size_t before = sim.ReceivedBytes().size();
        port->Write(bytes);
        EXPECT_TRUE(WaitUntil([&] { return sim.ReceivedBytes().size() >= before + bytes.size(); }, Guard));
    }

    // Reads until the BINR decoder returns id; the ids seen on the way go to seen.
    bool ReadBinrUntil(BinrDecoder &decoder, int id, std::vector<int> *seen = nullptr)
    {
        return port->ReadUntil([&](uint8_t b) {
            const int r = decoder.PushByte(b);
            // A result of 0 means that no message is complete yet. Others than the one waited for
            // are noted, negative ones included, so a list that stays empty also rules out
            // rejected messages.
            if (r != 0 && r != id && seen)
                seen->push_back(r);
            return r == id;
        });
    }
    bool ReadBinr2Until(Binr2Decoder &decoder, int id, std::vector<int> *seen = nullptr)
    {
        return port->ReadUntil([&](uint8_t b) {
            // The result is cut to its low byte, so the ids compare as values from 0 to 255.
            const int r = decoder.PushByte(b) & 0xFF;
            if (r != 0 && r != id && seen)
                seen->push_back(r);
            return r == id;
        });
    }

    // Declared before the port and so destroyed after it: the program's end is closed first, while
    // the simulator still exists.
    ReceiverSimulator sim;
    std::unique_ptr<ProgramPort> port;
};

double MetresBetween(double lat1, double lon1, double lat2, double lon2)
{
    // Metres in one degree of latitude. A degree of longitude shrinks with the cosine of the
    // latitude: at 51.48 degrees 0.001 degree is about 111 m northwards but 69 m eastwards. The
    // flat formula is enough for the tens of metres compared here, though not across the
    // antimeridian.
    const double k = 111320.0;
    return std::hypot((lat1 - lat2) * k, (lon1 - lon2) * k * std::cos(lat1 * std::numbers::pi / 180));
}

// ----------------------------------------------------------------------------
// Reading the program's commands

struct ReaderCase {
    const char *name;
    SimProtocol protocol;
    Bytes stream;
    std::vector<Bytes> commands; // as ReceivedCommand holds them
};

// googletest would otherwise print the bytes of the structure in its messages.
void PrintTo(const ReaderCase &c, std::ostream *os) { *os << c.name; }

class SimulatorCommandReaders : public testing::TestWithParam<ReaderCase> {};

TEST_P(SimulatorCommandReaders, CutTheCommandsOutOfTheStream)
{
    BinrCommandReader binr;
    Binr2CommandReader binr2;
    NmeaCommandReader nmea;
    std::vector<Bytes> found;
    for (uint8_t b : GetParam().stream) {
        // The protocol is tested before PushByte in the conditions below, so a byte reaches just
        // the reader of the case's protocol. A finished command is copied before the next byte is
        // pushed, as the pointer leads into the reader itself.
        const ReceivedCommand *c = nullptr;
        if (GetParam().protocol == SimProtocol::Binr && binr.PushByte(b))
            c = &binr.Command();
        if (GetParam().protocol == SimProtocol::Binr2 && binr2.PushByte(b))
            c = &binr2.Command();
        if (GetParam().protocol == SimProtocol::Nmea && nmea.PushByte(b))
            c = &nmea.Command();
        if (c)
            found.emplace_back(c->bytes, c->bytes + c->length);
    }
    EXPECT_EQ(found, GetParam().commands);
}

// The expected commands are without their framing. BINR gives the id and the data with a doubled
// 0x10 turned back into one, BINR2 the body, NMEA the text before the asterisk. In the NMEA case
// the wrong checksum 48 costs its sentence, $PONAV passes without one, and the sentence with two
// asterisks yields nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatorCommandReaders,
    testing::Values(
        ReaderCase{"BinrStuffedDataAfterNoise", SimProtocol::Binr,
                   Concat({{0x55, 0x03}, BinrCommand(0x0D, {0x03, 0x10, 0x64, 0x00, 0x00}), BinrCommand(0x0E)}),
                   {{0x0D, 0x03, 0x10, 0x64, 0x00, 0x00}, {0x0E}}},
        // A frame cut short by the start of the next is lost, the next one is not.
        ReaderCase{"BinrBrokenFrameCostsOnlyItself", SimProtocol::Binr,
                   Concat({{0x10, 0x0B, 0x00, 0x01}, BinrCommand(0x1B)}),
                   {{0x1B}}},
        // A frame too long for any command is lost at its end, the next one is not.
        ReaderCase{"BinrOverlongFrameCostsOnlyItself", SimProtocol::Binr,
                   Concat({BinrCommand(0x0D, Bytes(ReceivedCommand::Capacity, 0x02)), BinrCommand(0x0E)}),
                   {{0x0E}}},
        // Noise that looks like the start of a frame, right before a command,
        // and a frame with an empty body: neither costs the command.
        ReaderCase{"Binr2CommandAfterAFalseSyncWord", SimProtocol::Binr2,
                   Concat({{0xA5, 0x5A, 0xB5, 0x5B, 0x05, 0x00}, Binr2Command({0x06, 0x00})}),
                   {{0x06, 0x00}}},
        ReaderCase{"Binr2EmptyBodyIsNoCommand", SimProtocol::Binr2,
                   Concat({Binr2Command({}), Binr2Command({0x06, 0x01})}),
                   {{0x06, 0x01}}},
        ReaderCase{"Binr2GoodFrameAfterOneWithABadChecksum", SimProtocol::Binr2,
                   [] {
                       Bytes bad = Binr2Command({0x06, 0x00});
                       // One flipped bit in the checksum leaves the length right, so the reader
                       // takes in the whole frame and has to refuse it at its end. The stray start
                       // bytes that follow must not cost the good frame either.
                       bad.back() ^= 1;
                       return Concat({bad, {0xA5, 0x5A}, Binr2Command({0x01, 0xC0, 0x01, 0x00, 0x00})});
                   }(),
                   {{0x01, 0xC0, 0x01, 0x00, 0x00}}},
        ReaderCase{"NmeaChecksumCheckedWhenPresent", SimProtocol::Nmea,
                   Text("$PORZA,0,0,3*49\r\n\0$PORZA,0,0,3*48\r\n$PONAV,,,5,,\r\n$PORST,F*20*08\r\n"sv),
                   {Text("$PORZA,0,0,3"), Text("$PONAV,,,5,,")}}));

// ----------------------------------------------------------------------------
// Faults and line noise

SimEpoch SomeEpoch()
{
    SimulatorOptions options;
    Scenario scenario(options);
    SimEpoch epoch;
    // The scenario gets two clocks: seconds since its start, which move the track, and the UTC
    // time in milliseconds, which goes into the messages. Both are advanced by the same 30 s.
    scenario.Compute(30, NewYear2024Ms + 30000, epoch);
    return epoch;
}

// Decoded means that a message came out, Rejected that the decoder reported something but no
// message, and Vanished that it returned nothing at all.
enum class Verdict { Decoded, Rejected, Vanished };

// What the program's decoder of the protocol makes of one message.
Verdict Decode(SimProtocol protocol, const Bytes &message)
{
    // A new decoder for each call, so no half-read message from an earlier case can influence the
    // verdict.
    std::vector<Result> results;
    if (protocol == SimProtocol::Binr) {
        BinrDecoder d;
        results = Feed(d, message);
    } else if (protocol == SimProtocol::Binr2) {
        Binr2Decoder d;
        results = Feed(d, message);
    } else {
        NmeaReader d;
        results = Feed(d, message);
    }
    // A result of 1 or below is not a decoded message. If there are no others, the verdict is
    // Rejected.
    for (const Result &r : results)
        if (r.value > 1)
            return Verdict::Decoded;
    return results.empty() ? Verdict::Vanished : Verdict::Rejected;
}

Bytes CleanMessage(SimProtocol protocol, const SimEpoch &epoch)
{
    Bytes m;
    if (protocol == SimProtocol::Binr) {
        AppendBinrEpochMessage(m, SimBinr::PvtVector, epoch);
    } else if (protocol == SimProtocol::Binr2) {
        AppendBinr2EpochMessage(m, SimBinr2::Pvt, epoch, SimulatorOptions{});
    } else {
        NmeaText text;
        AppendNmeaEpoch(text, epoch, SimulatorOptions{});
        const std::string_view all = text.view();
        // Just the first sentence is kept. A whole epoch would contain further sentences, and one
        // left intact would decode and hide the damage.
        m = Text(all.substr(0, all.find('\n') + 1)); // the GGA sentence
    }
    return m;
}

struct FaultCase {
    SimProtocol protocol;
    SimFault fault;
    Verdict verdict;
};

void PrintTo(const FaultCase &c, std::ostream *os) { *os << ProtocolName(c.protocol) << "-" << FaultName(c.fault); }

class SimulatorFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(SimulatorFaults, DamagedMessagesFailInTheProgramsDecoders)
{
    const auto [protocol, fault, verdict] = GetParam();
    const Bytes clean = CleanMessage(protocol, SomeEpoch());
    // The undamaged message has to decode first; otherwise a failure after the damage would prove
    // nothing.
    ASSERT_EQ(Decode(protocol, clean), Verdict::Decoded);
    Bytes damaged = clean;
    std::mt19937 random(3);
    DamageMessage(protocol, fault, damaged, random);
    // Silence must leave no bytes at all. In the other Vanished cases there are bytes, but the
    // decoder makes nothing of them.
    if (verdict == Verdict::Vanished && fault == SimFault::Silence)
        EXPECT_TRUE(damaged.empty());
    else
        EXPECT_EQ(Decode(protocol, damaged), verdict);
    if (fault == SimFault::Garbage) { // noise first, then the message whole
        ASSERT_GT(damaged.size(), clean.size());
        // Compared from the back: the damaged bytes have to end with the clean message, whatever
        // noise stands before it.
        EXPECT_TRUE(std::equal(clean.rbegin(), clean.rend(), damaged.rbegin()));
    }
}

// The same damage shows differently in each protocol. NMEA reports a dropped sentence for both a
// wrong length and a wrong checksum, BINR2 stays silent on both, and BINR rejects the wrong length
// but waits on when the end of the frame is gone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatorFaults,
    testing::Values(FaultCase{SimProtocol::Binr, SimFault::BadLength, Verdict::Rejected},
                    // BINR carries no checksum: the frame loses its end and never completes.
                    FaultCase{SimProtocol::Binr, SimFault::BadChecksum, Verdict::Vanished},
                    FaultCase{SimProtocol::Binr2, SimFault::BadLength, Verdict::Vanished},
                    FaultCase{SimProtocol::Binr2, SimFault::BadChecksum, Verdict::Vanished},
                    FaultCase{SimProtocol::Nmea, SimFault::BadLength, Verdict::Rejected},
                    FaultCase{SimProtocol::Nmea, SimFault::BadChecksum, Verdict::Rejected},
                    FaultCase{SimProtocol::Nmea, SimFault::Garbage, Verdict::Decoded},
                    FaultCase{SimProtocol::Binr2, SimFault::Silence, Verdict::Vanished}));

TEST(SimulatorLineNoise, NeverLooksLikeAMessageAndFollowsTheRateRatio)
{
    std::mt19937 random(11);
    Bytes noise;
    AppendLineNoise(noise, 40000, 115200, 115200, random);
    EXPECT_EQ(noise.size(), 40000u);
    // Vanished asks for more than no message: in 40000 bytes of noise a decoder may not even
    // report a rejected one.
    for (SimProtocol p : {SimProtocol::Nmea, SimProtocol::Binr, SimProtocol::Binr2})
        EXPECT_EQ(Decode(p, noise), Verdict::Vanished) << ProtocolName(p);

    Bytes slower, faster;
    AppendLineNoise(slower, 1200, 115200, 9600, random);
    AppendLineNoise(faster, 1200, 9600, 115200, random);
    // 1200 bytes sent at 115200 and heard at 9600 shrink by the ratio of the rates: 1200 * 9600 /
    // 115200 = 100.
    EXPECT_EQ(slower.size(), 100u);
    // The ratio the other way is 12 and would give 14400 bytes, but the growth stops at three
    // noise bytes for one sent: 3600.
    EXPECT_EQ(faster.size(), 3600u);
}

// ----------------------------------------------------------------------------
// The navigation scenario

TEST(SimulatorDilution, KnownGeometry)
{
    // One satellite overhead and three on the horizon, 120 degrees apart:
    // both dilutions are 2 / sqrt(3).
    SkySatellite sats[4];
    // Elevation and azimuth in degrees.
    const double at[4][2] = {{90, 0}, {0, 0}, {0, 120}, {0, 240}};
    for (int i = 0; i < 4; ++i) {
        sats[i].elevation = at[i][0];
        sats[i].azimuth = at[i][1];
        sats[i].used = true;
    }
    const Dilutions d = ComputeDilutions(sats, 4);
    ASSERT_TRUE(d.solvable);
    // Over the three satellites on the horizon the squared east parts sum to 3/2, and so do the
    // north parts. Each variance is then 2/3, and hdop is sqrt(2/3 + 2/3) = 2 / sqrt(3).
    EXPECT_NEAR(d.hdop, 2 / std::sqrt(3.0), 1e-9);
    // The three on the horizon say nothing about height but fix the clock with variance 1/3. The
    // one overhead adds its own 1, so vdop is sqrt(1 + 1/3), the same value.
    EXPECT_NEAR(d.vdop, 2 / std::sqrt(3.0), 1e-9);
    // Three coordinates and the receiver's clock are four unknowns, so three satellites leave the
    // equations without a solution.
    sats[3].used = false;
    EXPECT_FALSE(ComputeDilutions(sats, 4).solvable);
}

TEST(SimulatorScenario, StaysNearTheTrackWhileSatellitesMoveSlowlyAndSignalsChange)
{
    SimulatorOptions options;
    Scenario scenario(options);
    SimEpoch previous, epoch;
    int signalChanges = 0, valid = 0;
    double furthest = 0;
    for (int t = 0; t <= 600; ++t) {
        scenario.Compute(t, NewYear2024Ms + t * 1000, epoch);
        valid += epoch.valid;
        furthest = std::max(furthest, MetresBetween(epoch.latitudeDeg, epoch.longitudeDeg, ReferenceLat, ReferenceLon));
        EXPECT_GT(epoch.hdop, 0.3);
        EXPECT_LT(epoch.hdop, 5.0);
        // The counts and the masks go into different messages, so they have to agree within an
        // epoch.
        EXPECT_EQ(epoch.gpsUsedCount, std::popcount(epoch.gpsUsedMask));
        EXPECT_EQ(epoch.glonassUsedCount, std::popcount(epoch.glonassUsedMask));
        EXPECT_EQ(epoch.galileoUsedCount, std::popcount(epoch.galileoUsedMask));
        // The first epoch has no predecessor, hence the condition on t. Satellites are matched by
        // system and number, not by their place in the list, so one that has risen or set is left
        // out.
        for (int i = 0; t > 0 && i < epoch.satelliteCount; ++i)
            for (int j = 0; j < previous.satelliteCount; ++j) {
                const SkySatellite &a = epoch.satellites[i], &b = previous.satellites[j];
                if (a.system != b.system || a.number != b.number)
                    continue;
                EXPECT_LT(std::fabs(a.elevation - b.elevation), 0.05);
                const double turn = std::fabs(a.azimuth - b.azimuth);
                // The azimuth wraps at 360: from 359.99 to 0.01 the plain difference is 359.98,
                // and the way round the other side is 0.02.
                EXPECT_LT(std::min(turn, 360 - turn), 0.05);
                signalChanges += a.snr != b.snr;
            }
        previous = epoch;
    }
    // t runs from 0 to 600 inclusive, which makes 601 epochs, and none may be without a solution.
    EXPECT_EQ(valid, 601);
    // The position carries simulated errors, so the largest distance may differ from the radius:
    // up to 5 m below it and 25 m above it.
    EXPECT_GT(furthest, options.radiusM - 5); // it does go round
    EXPECT_LT(furthest, options.radiusM + 25);
    EXPECT_GT(signalChanges, 1000);
}

// The solution is lost from the command for the drawn time, within 10 % of
// the option's, and the same seed draws the same times.
TEST(SimulatorScenario, RestartLosesTheSolutionForItsDrawnTime)
{
    SimulatorOptions options;
    options.coldTtffS = 30;
    options.warmTtffS = 6;
    // Runs cold, warm, cold and warm restarts in one scenario with the given seed and returns what
    // was drawn for each, so that whole sequences can be compared.
    auto drawn = [&options](uint32_t seed) {
        options.seed = seed;
        Scenario scenario(options);
        SimEpoch epoch;
        std::vector<SimRestart> restarts;
        double t = 0;
        for (const bool cold : {true, false, true, false}) {
            scenario.Compute(t, NewYear2024Ms, epoch);
            EXPECT_TRUE(epoch.valid);
            const double command = t + 0.25; // between two epochs
            // Compute tells the scenario just the times of epochs. SetNow gives it the moment of
            // the command, from which the loss is counted, and not from the next epoch.
            scenario.SetNow(command);
            scenario.Restart(cold);
            // Taking the restarts also empties the list, so index 0 is the one just made. If none
            // was recorded, at throws and the test fails.
            const SimRestart restart = scenario.TakeRestarts().at(0);
            EXPECT_EQ(restart.cold, cold);
            const double base = cold ? options.coldTtffS : options.warmTtffS;
            // With the options above a cold restart lies between 27 and 33 s and a warm one
            // between 5.4 and 6.6 s.
            EXPECT_GE(restart.ttffS, 0.9 * base);
            EXPECT_LE(restart.ttffS, 1.1 * base);
            // The first step goes to the next full epoch, the later ones advance by 0.1 s. The
            // loop ends at the first time that is not before the drawn end; the Compute after it
            // has to give a solution again, and the next restart begins from that same time.
            for (t += 1; t < command + restart.ttffS; t += 0.1) {
                scenario.Compute(t, NewYear2024Ms + int64_t(t * 1000), epoch);
                EXPECT_FALSE(epoch.valid) << t;
                EXPECT_EQ(epoch.UsedCount(), 0);
                EXPECT_GT(epoch.satelliteCount, 0); // still in view
            }
            scenario.Compute(t, NewYear2024Ms + int64_t(t * 1000), epoch);
            EXPECT_TRUE(epoch.valid) << cold;
            restarts.push_back(restart);
        }
        EXPECT_TRUE(scenario.TakeRestarts().empty());
        return restarts;
    };
    const std::vector<SimRestart> first = drawn(7), again = drawn(7), other = drawn(8);
    // Exact equality is meant: the same seed has to repeat the draws bit for bit, and another seed
    // has to differ in all four.
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].ttffS, again[i].ttffS);
        EXPECT_NE(first[i].ttffS, other[i].ttffS);
    }
}

TEST(SimulatorScenario, SystemsAndElevationMaskNarrowTheSolution)
{
    SimulatorOptions options;
    Scenario scenario(options);
    scenario.SetSystems(SimSystem::Gps);
    scenario.SetElevationMask(15);
    SimEpoch epoch;
    scenario.Compute(100, NewYear2024Ms, epoch);
    int low = 0;
    for (int i = 0; i < epoch.satelliteCount; ++i) {
        const SkySatellite &s = epoch.satellites[i];
        EXPECT_EQ(s.system, SimSystem::Gps);
        if (s.used) {
            EXPECT_GE(s.elevation, 15);
        }
        // Counts satellites in view below the mask. Without them the check above would hold even
        // if the mask did nothing; with them it shows that the mask limits use and not visibility.
        low += s.elevation < 15;
    }
    EXPECT_GT(low, 0); // there were satellites to leave out
    EXPECT_EQ(epoch.glonassUsedCount + epoch.galileoUsedCount, 0);
}

// Near the antimeridian the circle crosses it: the longitude is that of the
// other side, never beyond 180 degrees, in every protocol.
TEST(SimulatorScenario, LongitudeWrapsAtTheAntimeridian)
{
    SimulatorOptions options;
    options.longitudeDeg = 179.99995; // 3.5 m west of it; the circle is 10 m round
    options.latitudeDeg = -45.9;
    // Sixty epochs one second apart make one full circle, so the track passes both sides of the
    // antimeridian.
    options.periodS = 60;
    Scenario scenario(options);
    SimEpoch epoch;
    bool east = false, west = false;
    for (int t = 0; t < 60; ++t) {
        scenario.Compute(t, NewYear2024Ms + t * 1000, epoch);
        ASSERT_LE(std::fabs(epoch.longitudeDeg), 180.0) << t;
        east |= epoch.longitudeDeg > 0;
        west |= epoch.longitudeDeg < 0;
        NmeaText text;
        AppendNmeaEpoch(text, epoch, options);
        NmeaReader reader;
        for (char c : text.view())
            reader.PushByte(uint8_t(c));
        const std::string field = reader.GgaTable().Field(4), side = reader.GgaTable().Field(5);
        // Three digits of degrees, two of minutes, the point and five decimals. 179.99995 degrees
        // has 59.997 minutes and reads 17959.99700, which is 11 characters.
        ASSERT_EQ(field.size(), 11u) << field;
        // The first three digits are whole degrees and the rest is minutes. Minutes rounded up at
        // the border would show here as a value above 180.
        const double degrees = std::stoi(field.substr(0, 3)) + std::stod(field.substr(3)) / 60;
        EXPECT_LE(degrees, 180.0) << field << side;
        // The last decimal of the minutes is worth about 1.7e-7 degrees, so rounding stays well
        // within the tolerance.
        EXPECT_NEAR(side == "W" ? -degrees : degrees, epoch.longitudeDeg, 1e-6) << field << side;
    }
    EXPECT_TRUE(east && west);
}

// NMEA 4.11: BeiDou besides the other systems, a GSV cycle per talker and
// signal naming its signal, one GNGSA per system naming the system. The
// solution and the binary protocols stay what they are without it.
TEST(SimulatorNmea411, FourSystemsTwoSignalsAndTheBinaryProtocolsUnchanged)
{
    SimulatorOptions plain, modern;
    modern.nmea411 = true;
    // Two scenarios that differ in the one option run side by side. Exact equality of their
    // positions shows that BeiDou does not shift the random draws behind the solution.
    Scenario withOut(plain), with(modern);
    std::set<std::string> gsvSignals;
    std::set<int> gsaSystems;
    int beidouSeen = 0;
    for (int t = 0; t < 30; ++t) {
        SimEpoch a, b;
        withOut.Compute(t, NewYear2024Ms + t * 1000, a);
        with.Compute(t, NewYear2024Ms + t * 1000, b);
        ASSERT_EQ(a.beidouCount, 0);
        // BeiDou satellites have a count of their own and are not part of satelliteCount, which
        // therefore stays the same.
        ASSERT_EQ(a.satelliteCount, b.satelliteCount);
        beidouSeen += b.beidouCount;
        EXPECT_EQ(a.latitudeDeg, b.latitudeDeg);
        EXPECT_EQ(a.longitudeDeg, b.longitudeDeg);
        EXPECT_EQ(a.hdop, b.hdop);
        for (uint8_t id : {SimBinr::DopAndCounts, SimBinr::SolutionStatus, SimBinr::PvtVector, SimBinr::SatelliteList}) {
            Bytes x, y;
            AppendBinrEpochMessage(x, id, a);
            AppendBinrEpochMessage(y, id, b);
            // Compared byte for byte, so not one field of a binary message may reveal the NMEA
            // version chosen.
            EXPECT_EQ(x, y) << "BINR " << int(id);
        }
        for (uint8_t id : {SimBinr2::TimeInfo, SimBinr2::UsedSatellites, SimBinr2::Pvt, SimBinr2::SatelliteList}) {
            Bytes x, y;
            AppendBinr2EpochMessage(x, id, a, plain);
            AppendBinr2EpochMessage(y, id, b, modern);
            EXPECT_EQ(x, y) << "BINR2 " << int(id);
        }

        NmeaText text;
        AppendNmeaEpoch(text, b, modern);
        NmeaReader reader;
        for (char c : text.view()) {
            const int r = reader.PushByte(uint8_t(c));
            ASSERT_GE(r, 0) << "a sentence failed its checksum";
            if (r == NmeaGsa) {
                const NmeaSentenceTable &gsa = reader.GsaTable();
                EXPECT_EQ(std::string(gsa.Field(0)), "GNGSA");
                // The address, two mode fields, twelve satellite numbers, three dilutions and the
                // system id make 19 fields; the system id is the last, at index 18.
                ASSERT_EQ(gsa.count, 19);
                gsaSystems.insert(std::atoi(gsa.Field(18)));
            }
            // Picks the table of the sentence that was completed by this byte; for other results
            // there is nothing to look at.
            const NmeaSentenceTable *gsv = r == NmeaGpgsv       ? &reader.GpgsvTable()
                                           : r == NmeaGlgsv     ? &reader.GlgsvTable()
                                           : r == NmeaGagsv     ? &reader.GagsvTable()
                                           : r == NmeaBeidouGsv ? &reader.BeidouGsvTable()
                                                                : nullptr;
            if (gsv) {
                // An address and three header fields, four fields for each satellite and one
                // signal id at the end: 4 + 4n + 1, so the remainder is 1. Without the signal id
                // it would be 0.
                ASSERT_EQ(gsv->count % 4, 1);
                // The address together with the signal, for example "GPGSV 7", so the set shows
                // each talker and signal pair once.
                gsvSignals.insert(std::string(gsv->Field(0)) + " " + gsv->Field(gsv->count - 1));
            }
        }
        EXPECT_EQ(reader.GgaCount(), 1u);
    }
    EXPECT_GT(beidouSeen, 0);
    // The system ids of NMEA 4.11: 1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou.
    EXPECT_EQ(gsaSystems, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(gsvSignals, (std::set<std::string>{"GPGSV 1", "GPGSV 7", "GLGSV 1", "GLGSV 3", "GAGSV 7", "GAGSV 1",
                                                 "GBGSV 1", "GBGSV 5"}));
}

// ----------------------------------------------------------------------------
// The receiver on a pseudo-terminal

TEST(ReceiverSimulator, NmeaEpochReadsWithTheProgramsReader)
{
    Bench bench(Fast(SimProtocol::Nmea));
    NmeaReader reader;
    std::vector<int> kinds;
    // Index 0 is for GPS, 1 for GLONASS and 2 for Galileo.
    bool gsa[3] = {}, gsv[3] = {};
    ASSERT_TRUE(bench.port->ReadUntil([&](uint8_t b) {
        const int r = reader.PushByte(b);
        if (r == 0)
            return false;
        EXPECT_GE(r, 1) << "a sentence failed its checksum";
        kinds.push_back(r);
        if (r == NmeaGsa) {
            const std::string address = reader.GsaTable().Field(0);
            gsa[0] |= address == "GPGSA";
            gsa[1] |= address == "GLGSA";
            gsa[2] |= address == "GAGSA";
        }
        gsv[0] |= r == NmeaGpgsv;
        gsv[1] |= r == NmeaGlgsv;
        gsv[2] |= r == NmeaGagsv;
        return reader.GgaCount() >= 2; // one whole epoch between two GGA sentences
    }));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(gsa[i] && gsv[i]) << i;
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), NmeaRmc), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), NmeaPorzd), kinds.end());

    const NmeaSentenceTable &gga = reader.GgaTable();
    // Quality 1 is a position without corrections; nobody has sent a correction frame to this
    // simulator.
    EXPECT_EQ(std::string(gga.Field(6)), "1");
    EXPECT_EQ(std::string(gga.Field(3)), "N");
    EXPECT_EQ(std::string(gga.Field(5)), "W");
    // The latitude has two digits of degrees before the minutes, the longitude three. The
    // longitude gets its minus sign because the side was checked to be W just above.
    const double lat = std::atoi(std::string(gga.Field(2), 2).c_str()) + std::atof(gga.Field(2) + 2) / 60;
    const double lon = -(std::atoi(std::string(gga.Field(4), 3).c_str()) + std::atof(gga.Field(4) + 3) / 60);
    EXPECT_LT(MetresBetween(lat, lon, ReferenceLat, ReferenceLon), 40);
    // Day, month and two digits of the year: 1 January 2024, the fixed start date.
    EXPECT_EQ(std::string(reader.RmcTable().Field(9)), "010124");
}

TEST(ReceiverSimulator, AtAnotherRateTheProgramReadsOnlyNoise)
{
    SimulatorOptions options = Fast(SimProtocol::Nmea, 115200);
    options.epochRateHz = 100;
    Bench bench(options, B9600);
    NmeaReader reader;
    size_t count = 0;
    int completed = 0;
    ASSERT_TRUE(bench.port->ReadUntil([&](uint8_t b) {
        // Any result other than 0 counts, so not even a sentence dropped for its checksum may
        // appear in the noise.
        completed += reader.PushByte(b) != 0;
        return ++count == 1500; // some ten epochs
    }));
    EXPECT_EQ(completed, 0);
    // The simulator takes the program's rate from the terminal settings of the line, so it knows
    // it although nothing was understood.
    EXPECT_EQ(bench.sim.ProgramBaud(), 9600u);
}

TEST(ReceiverSimulator, BinrConnectionSearch)
{
    // The receiver runs at 57600; the program has 115200 selected.
    Bench bench(Fast(SimProtocol::Binr, 57600));
    // The 0x0B data are a zero byte, the rate with its low byte first, and the protocol. The code
    // 0x04 keeps BINR; other tests use 0x02 for NMEA and 0x05 for BINR2.
    const Bytes baudRequest = Concat({BinrCommand(0x26), BinrCommand(0x0B, Concat({{0x00}, Le32(115200), {0x04}}))});

    // The bench opened the port at its default of 115200 while the simulator runs at 57600, so the
    // request arrives as noise and neither a command nor a new rate may follow.
    bench.Send(baudRequest); // at 115200: not understood
    EXPECT_TRUE(bench.sim.Commands().empty());
    EXPECT_EQ(bench.sim.Baud(), 57600u);

    bench.port->SetSpeed(B57600); // the next trial rate
    // Drops the noise still queued from the wrong rate before the decoder starts.
    bench.port->Drain();
    bench.Send(baudRequest);
    BinrDecoder decoder;
    ASSERT_TRUE(bench.ReadBinrUntil(decoder, 0x50)); // the acknowledgement, at the old rate
    // The simulator answers first and changes its rate afterwards. The program therefore reads the
    // acknowledgement before it changes its own speed; the other order would lose it.
    ASSERT_TRUE(WaitUntil([&] { return bench.sim.Baud() == 115200; }, Guard));
    EXPECT_EQ(bench.sim.Protocol(), SimProtocol::Binr);

    bench.port->SetSpeed(B115200);
    bench.port->Write(BinrCommand(0x1B));
    ASSERT_TRUE(bench.ReadBinrUntil(decoder, BinrVersionInfo::Id));
    EXPECT_EQ(decoder.VersionInfo().DeviceText(), "SIM-1 1.0 simulated receiver");

    std::vector<uint8_t> ids;
    for (const ReceivedCommand &c : bench.sim.Commands())
        ids.push_back(c.Id());
    // The request sent at the wrong rate is missing from the list: it starts with the two commands
    // of the second attempt.
    EXPECT_EQ(ids, (std::vector<uint8_t>{0x26, 0x0B, 0x1B}));
}

TEST(ReceiverSimulator, Binr2ConnectionSearch)
{
    Bench bench(Fast(SimProtocol::Binr2, 230400));
    // A zero in the third byte keeps the protocol, and the four bytes after it carry the new rate:
    // 921600 goes out as 00 10 0E 00. The tests of protocol changes do the reverse, with a
    // protocol code and a rate of zero.
    const Bytes baudRequest = Binr2Command(Concat({{0x02, 0x00, 0x00}, Le32(921600)}));
    bench.Send(baudRequest);
    EXPECT_EQ(bench.sim.Baud(), 230400u);

    bench.port->SetSpeed(B230400);
    bench.port->Drain();
    bench.Send(baudRequest);
    Binr2Decoder decoder;
    ASSERT_TRUE(bench.ReadBinr2Until(decoder, Binr2PortReply::Id));
    EXPECT_EQ(decoder.PortReply().ReplyCode(), Binr2PortReply::PortTaken);
    // The reply belongs to the old rate, so the new one has to be waited for before the port
    // follows.
    ASSERT_TRUE(WaitUntil([&] { return bench.sim.Baud() == 921600; }, Guard));

    bench.port->SetSpeed(B921600);
    bench.port->Write(Binr2Command({0x01, 0xC0, 0x01, 0x00, 0x00}));
    ASSERT_TRUE(bench.ReadBinr2Until(decoder, Binr2VersionInfo::Id));
    const Binr2VersionInfo &v = decoder.VersionInfo();
    EXPECT_EQ(v.DeviceName(), "SIM-1");
    EXPECT_EQ(v.VersionMajor(), "1");
    EXPECT_EQ(v.VersionMinor(), "0");
    EXPECT_EQ(v.VersionExtra(), "simulated receiver");
}

TEST(ReceiverSimulator, BinrRecordingStartGivesEpochsAndTheStopEndsThem)
{
    Bench bench(Fast(SimProtocol::Binr));
    // The commands are joined and go out in one stretch, so the simulator has to separate them
    // without pauses in between.
    Bytes start = Concat({BinrCommand(0x0E), BinrCommand(0x1B)});
    for (uint8_t k : {1, 4, 2, 5, 3, 6})
        start = Concat({start, BinrCommand(0xA0, {0x03, k})});
    // Switches on the raw data, which 0x0C with a zero ends further down.
    start = Concat({start, BinrCommand(0x0C, {0x01})});
    for (uint8_t id : {0x21, 0x27, 0x35, 0x24})
        start = Concat({start, BinrCommand(id, {0x01})});
    bench.Send(start);

    BinrDecoder d;
    std::set<int> seen;
    bool dopSeen = false, statusSeen = false, checkedEpoch = false;
    ASSERT_TRUE(bench.port->ReadUntil([&](uint8_t b) {
        const int r = d.PushByte(b);
        // -1 would be a damaged frame, and at equal rates none may occur.
        EXPECT_NE(r, -1);
        if (r <= 0)
            return false;
        seen.insert(r);
        dopSeen |= r == BinrDopAndCounts::Id;
        statusSeen |= r == BinrSolutionStatus::Id;
        // The two flags record that both messages have come since the last position. The counts
        // and masks compared below then belong to the same epoch.
        if (r == BinrPvtVector::Id && dopSeen && statusSeen) { // a whole epoch
            const BinrPvtVector &pvt = d.PvtVector();
            EXPECT_TRUE(pvt.NavStatus() & NavFlag::Valid);
            EXPECT_LT(MetresBetween(pvt.Latitude() * 180 / std::numbers::pi, pvt.Longitude() * 180 / std::numbers::pi, ReferenceLat, ReferenceLon), 40);
            // The week number starts again after 1024 weeks, so week 2295 is sent as 1271.
            EXPECT_EQ(pvt.WeekNumber(), 2295 - 1024); // counted from the rollover of 1999
            // The week begins on Sunday, so Monday 0:00 is one day, 86400000 ms. The upper bound
            // leaves a minute for the run. This protocol's time is UTC here, without the 18 leap
            // seconds.
            EXPECT_GE(pvt.TimeOfWeekMs(), 86400000.0L); // Monday, UTC
            EXPECT_LT(pvt.TimeOfWeekMs(), 86460000.0L);
            EXPECT_EQ(d.DopAndCounts().GpsUsedCount(), std::popcount(d.SolutionStatus().GpsUsedMask()));
            EXPECT_EQ(d.DopAndCounts().GlonassUsedCount(), std::popcount(d.SolutionStatus().GlonassUsedMask()));
            EXPECT_GT(d.DopAndCounts().Hdop(), 0.3f);
            checkedEpoch = true;
        }
        // Together with the next line this clears both flags after a position and leaves them
        // alone after other messages. It has to follow the check above, which still needs them.
        dopSeen &= r != BinrPvtVector::Id;
        statusSeen &= r != BinrPvtVector::Id;
        if (r == BinrSatelliteList::Id) {
            const BinrSatelliteList &list = d.SatelliteList();
            EXPECT_GT(list.count, 10);
            for (int i = 0; i < list.count; ++i) {
                const auto &e = list.entries[i];
                EXPECT_TRUE(e.System == 1 || e.System == 2 || e.System == 4 || e.System == 8) << int(e.System);
                EXPECT_TRUE(e.Elevation >= 0 && e.Elevation <= 90);
                EXPECT_LT(e.Azimuth, 360);
                EXPECT_TRUE(e.SignalToNoise >= 15 && e.SignalToNoise <= 60);
            }
        }
        return checkedEpoch && seen.count(0x52) && seen.count(0x02) && seen.count(0x70);
    }));

    // The stop, then a version request as a marker in the stream: what comes
    // between two markers with epochs passing in between was sent after the stop.
    auto betweenMarkers = [&] {
        // The answer to the first marker shows that whatever was queued before the stop has been
        // read.
        bench.port->Write(BinrCommand(0x1B));
        EXPECT_TRUE(bench.ReadBinrUntil(d, 0x70));
        const uint64_t epochs = bench.sim.EpochCount();
        // Three more epochs give a message that is still switched on the chance to appear before
        // the second marker is answered.
        EXPECT_TRUE(WaitUntil([&] { return bench.sim.EpochCount() >= epochs + 3; }, Guard));
        bench.port->Write(BinrCommand(0x1B));
        std::vector<int> between;
        EXPECT_TRUE(bench.ReadBinrUntil(d, 0x70, &between));
        return between;
    };
    bench.Send(BinrCommand(0x0E));
    const std::vector<int> afterStop = betweenMarkers();
    // Raw data come with the epochs, so three epochs between the markers bring at least three
    // messages.
    EXPECT_GE(afterStop.size(), 3u); // raw data goes on until it is switched off itself
    for (int id : afterStop)
        EXPECT_EQ(id, 0x02);
    bench.Send(BinrCommand(0x0C, {0x00}));
    EXPECT_TRUE(betweenMarkers().empty());
}

TEST(ReceiverSimulator, Binr2RecordingStartGivesEpochsAndTheStopEndsThem)
{
    Bench bench(Fast(SimProtocol::Binr2));
    // The first body is the same as the stop sent at the end, so the start begins with nothing
    // switched on. In the others the second byte is the id of the message asked for.
    const std::vector<Bytes> bodies = {{0x01, 0x00, 0xFF, 0x00, 0x00}, {0x01, 0xC0, 0x01, 0x00, 0x00},
                                       {0x01, 0x90, 0x02, 0x01, 0x00}, {0x01, 0xA1, 0x02, 0x01, 0x00},
                                       {0x01, 0xB2, 0x03, 0x58, 0x02}, {0x01, 0xA0, 0x03, 0x0A, 0x00},
                                       {0x01, 0xF0, 0x03, 0x01, 0x00}};
    for (const Bytes &body : bodies)
        bench.port->Write(Binr2Command(body));

    Binr2Decoder d;
    std::set<int> seen;
    bool usedSeen = false, checkedEpoch = false;
    ASSERT_TRUE(bench.port->ReadUntil([&](uint8_t b) {
        const int r = d.PushByte(b) & 0xFF;
        if (r == 0)
            return false;
        seen.insert(r);
        usedSeen |= r == Binr2UsedSatellites::Id;
        // The satellite masks have to come before the position in the stream for the counts below
        // to be compared within one epoch.
        if (r == Binr2Pvt::Id && usedSeen) {
            const Binr2Pvt &pvt = d.Pvt();
            // An equality, not a test of one bit: in the low byte no flag besides the valid one
            // may be set.
            EXPECT_EQ(pvt.StatusFlags() & 0xFF, NavFlag::Valid);
            // This protocol gives the position as whole numbers of 1e-7 degrees, where BINR above
            // gives radians.
            EXPECT_LT(MetresBetween(pvt.Latitude() * 1e-7, pvt.Longitude() * 1e-7, ReferenceLat, ReferenceLon), 40);
            EXPECT_EQ(pvt.WeekNumber(), 2295 - 1024); // counted from the rollover of 1999
            EXPECT_GE(pvt.TimeOfWeekMs(), 86400000u + 18000u); // the satellite scale runs 18 s ahead
            EXPECT_EQ(pvt.GpsUsedCount(), std::popcount(d.UsedSatellites().GpsUsedMask));
            EXPECT_EQ(pvt.GlonassUsedCount(), std::popcount(d.UsedSatellites().GlonassUsedMask));
            EXPECT_EQ(pvt.GalileoUsedCount(), std::popcount(d.UsedSatellites().GalileoUsedMask));
            EXPECT_NEAR(pvt.Height() - pvt.GeoidSeparation(), 4500, 1500);
            checkedEpoch = true;
        }
        usedSeen &= r != Binr2Pvt::Id;
        if (r == Binr2TimeInfo::Id) {
            EXPECT_EQ(d.TimeInfo().TimeFlags(), Binr2TimeInfo::LeapSecondsValid);
            EXPECT_EQ(d.TimeInfo().LeapSeconds(), 18);
        }
        if (r == Binr2SatelliteList::Id) {
            const Binr2SatelliteList &list = d.SatelliteList();
            EXPECT_GT(list.count, 10);
            for (int i = 0; i < list.count; ++i) {
                const auto &e = list.entries[i];
                EXPECT_TRUE(e.System == 1 || e.System == 2 || e.System == 4 || e.System == 8) << int(e.System);
                // Tenths of a degree: 900 is the zenith, and an azimuth stays below 3600.
                EXPECT_LE(e.Elevation, 900);
                EXPECT_LT(e.Azimuth, 3600);
            }
        }
        return checkedEpoch && seen.count(0xA0) && seen.count(0xB2) && seen.count(0xC0) && seen.count(0xF0);
    }));

    bench.Send(Binr2Command({0x01, 0x00, 0xFF, 0x00, 0x00}));
    const Bytes marker = Binr2Command({0x01, 0xC0, 0x01, 0x00, 0x00});
    bench.port->Write(marker);
    // The answer to the marker ends what was sent before the stop took effect. After it, three
    // epochs must pass without a message until the second answer.
    ASSERT_TRUE(bench.ReadBinr2Until(d, 0xC0));
    const uint64_t epochs = bench.sim.EpochCount();
    ASSERT_TRUE(WaitUntil([&] { return bench.sim.EpochCount() >= epochs + 3; }, Guard));
    bench.port->Write(marker);
    std::vector<int> between;
    ASSERT_TRUE(bench.ReadBinr2Until(d, 0xC0, &between));
    EXPECT_TRUE(between.empty()); // the raw data stopped with the rest
}

// One command and the protocol that must follow from it. A reply is given in the old protocol,
// before the change, so the test has to read it with the old decoder.
struct SwitchCase {
    const char *name;
    SimProtocol from;
    Bytes command;
    SimProtocol to;
    int reply; // in the old protocol, 0 for none
};

void PrintTo(const SwitchCase &c, std::ostream *os) { *os << c.name; }

class SimulatorProtocolChange : public testing::TestWithParam<SwitchCase> {};

TEST_P(SimulatorProtocolChange, TheReceiverSpeaksTheNewProtocol)
{
    const SwitchCase &c = GetParam();
    Bench bench(Fast(c.from));
    bench.port->Write(c.command);
    if (c.reply != 0) {
        BinrDecoder binr;
        Binr2Decoder binr2;
        ASSERT_TRUE(c.from == SimProtocol::Binr ? bench.ReadBinrUntil(binr, c.reply)
                                                : bench.ReadBinr2Until(binr2, c.reply));
    }
    // The change follows the reply, so it may not have happened yet when the reply has been read.
    ASSERT_TRUE(WaitUntil([&] { return bench.sim.Protocol() == c.to; }, Guard));
    // The commands carry a rate of zero, which must leave the rate as it is.
    EXPECT_EQ(bench.sim.Baud(), 115200u);

    // Alive in the new protocol: the version, or NMEA sentences that need no request.
    if (c.to == SimProtocol::Binr) {
        bench.port->Write(BinrCommand(0x1B));
        BinrDecoder d;
        EXPECT_TRUE(bench.ReadBinrUntil(d, 0x70));
    } else if (c.to == SimProtocol::Binr2) {
        bench.port->Write(Binr2Command({0x01, 0xC0, 0x01, 0x00, 0x00}));
        Binr2Decoder d;
        EXPECT_TRUE(bench.ReadBinr2Until(d, 0xC0));
    } else {
        NmeaReader reader;
        EXPECT_TRUE(bench.port->ReadUntil([&](uint8_t b) { return reader.PushByte(b) == NmeaGga; }));
    }
}

// The code for a target depends on the protocol the command is sent in: BINR is 3 in the NMEA text
// and 4 in BINR2, while BINR2 is 4 in the NMEA text and 5 in BINR. NMEA is 2 in both binary
// protocols.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatorProtocolChange,
    testing::Values(
        // The NMEA texts go out with a zero byte after them.
        SwitchCase{"NmeaToBinr", SimProtocol::Nmea, Text("$PORZA,0,0,3*49\r\n\0"sv),
                   SimProtocol::Binr, 0},
        SwitchCase{"NmeaToBinr2", SimProtocol::Nmea, Text("$PORZA,0,0,4*4E\r\n\0"sv),
                   SimProtocol::Binr2, 0},
        SwitchCase{"BinrToNmea", SimProtocol::Binr, BinrCommand(0x0B, {0, 0, 0, 0, 0, 0x02}), SimProtocol::Nmea, 0x50},
        SwitchCase{"BinrToBinr2", SimProtocol::Binr, BinrCommand(0x0B, {0, 0, 0, 0, 0, 0x05}), SimProtocol::Binr2, 0x50},
        SwitchCase{"Binr2ToNmea", SimProtocol::Binr2, Binr2Command({0x02, 0x00, 0x02, 0, 0, 0, 0}), SimProtocol::Nmea,
                   0x80},
        SwitchCase{"Binr2ToBinr", SimProtocol::Binr2, Binr2Command({0x02, 0x00, 0x04, 0, 0, 0, 0}), SimProtocol::Binr,
                   0x80}));

TEST(ReceiverSimulator, KeepsEveryByteTheProgramSendsButUnderstandsOnlyItsRate)
{
    // The port starts at 19200 while the simulator runs at 115200, so the first two transmissions
    // come at the wrong rate.
    Bench bench(Fast(SimProtocol::Nmea), B19200);
    const Bytes change = Text("$PORZA,0,0,3*49\r\n\0"sv);
    // Contains 0x24, the dollar sign that opens an NMEA sentence, and 0x10, the byte that opens a
    // BINR frame.
    const Bytes noise = {0x00, 0x10, 0xFF, 0x24};
    bench.Send(change);
    bench.Send(noise);
    EXPECT_EQ(bench.sim.Protocol(), SimProtocol::Nmea);
    EXPECT_TRUE(bench.sim.Commands().empty());

    bench.port->SetSpeed(B115200);
    bench.Send(change);
    EXPECT_EQ(bench.sim.Protocol(), SimProtocol::Binr);
    ASSERT_EQ(bench.sim.Commands().size(), 1u);
    EXPECT_EQ(bench.sim.Commands()[0].Text(), "$PORZA,0,0,3");

    // The record of bytes does not depend on understanding them: both copies of the command and
    // the noise are there in the order sent. Taking the bytes empties the record, and the commands
    // behave in the same way.
    EXPECT_EQ(bench.sim.TakeReceivedBytes(), Concat({change, noise, change}));
    EXPECT_TRUE(bench.sim.ReceivedBytes().empty());
    EXPECT_EQ(bench.sim.TakeCommands().size(), 1u);
    EXPECT_TRUE(bench.sim.Commands().empty());
}

struct ControlCase {
    const char *name;
    SimProtocol protocol;
    Bytes command;
    // A plain function pointer, so the table can hold named functions as well as lambdas without
    // captures.
    bool (*took)(const ReceiverSimulator &sim);
};

void PrintTo(const ControlCase &c, std::ostream *os) { *os << c.name; }

class SimulatorControl : public testing::TestWithParam<ControlCase> {};

TEST_P(SimulatorControl, SettingsTakeEffectFromTheNextEpoch)
{
    Bench bench(Fast(GetParam().protocol));
    bench.Send(GetParam().command);
    // Makes sure that the command has been recognised before the epochs are counted; otherwise the
    // next epoch might still be one with the old settings.
    ASSERT_EQ(bench.sim.Commands().size(), 1u);
    const uint64_t epochs = bench.sim.EpochCount();
    // One more epoch than at the time of the count, so the last epoch was made with the new
    // setting.
    ASSERT_TRUE(WaitUntil([&] { return bench.sim.EpochCount() > epochs; }, Guard));
    EXPECT_TRUE(GetParam().took(bench.sim));
}

bool UsesOnlyGps(const ReceiverSimulator &sim)
{
    const SimEpoch e = sim.LastEpoch();
    // GPS satellites have to be in use as well: without a solution the other count would be zero
    // too and prove nothing.
    return e.gpsUsedCount > 0 && e.glonassUsedCount == 0 && (e.systems & SimSystem::Glonass) == 0;
}

bool MaskIs20(const ReceiverSimulator &sim)
{
    const SimEpoch e = sim.LastEpoch();
    for (int i = 0; i < e.satelliteCount; ++i)
        if (e.satellites[i].used && e.satellites[i].elevation < 20)
            return false;
    return true;
}

// The value's meaning differs between the protocols: BINR and NMEA send the rate itself, 10 and 20
// epochs a second. In the BINR2 command 20 is a period in steps of 10 ms, that is 200 ms, which
// gives 5 epochs a second.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatorControl,
    testing::Values(
        ControlCase{"BinrRate", SimProtocol::Binr, BinrCommand(0xD7, {0x02, 10}),
                    [](const ReceiverSimulator &s) { return s.EpochRateHz() == 10; }},
        ControlCase{"Binr2Period", SimProtocol::Binr2,
                    Binr2Command({0x04, 0x04, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                    [](const ReceiverSimulator &s) { return s.EpochRateHz() == 5; }},
        ControlCase{"NmeaRate", SimProtocol::Nmea, Text("$PONAV,,,20,,\r\n"),
                    [](const ReceiverSimulator &s) { return s.EpochRateHz() == 20; }},
        ControlCase{"BinrGpsOnly", SimProtocol::Binr, BinrCommand(0x0D, {0x02, 0x01}), UsesOnlyGps},
        ControlCase{"Binr2GpsOnly", SimProtocol::Binr2, Binr2Command({0x03, 0x01, 0, 0, 0, 0x02, 0, 0, 0, 0}),
                    UsesOnlyGps},
        ControlCase{"NmeaGpsOnly", SimProtocol::Nmea, Text("$PKON1,0,1,,,0000,A*6B\r\n"), UsesOnlyGps},
        ControlCase{"BinrElevationMask", SimProtocol::Binr, BinrCommand(0x0D, {0x03, 20, 0x64, 0, 0}), MaskIs20},
        ControlCase{"Binr2ElevationMask", SimProtocol::Binr2, Binr2Command({0x03, 0x02, 0, 0, 0, 0, 20, 0, 0, 0}),
                    MaskIs20},
        ControlCase{"NmeaElevationMask", SimProtocol::Nmea, Text("$PONAV,,20,,,\r\n"), MaskIs20}));

TEST(ReceiverSimulator, FaultReachesTheProgram)
{
    Bench bench(Fast(SimProtocol::Nmea));
    // Set while the simulator's thread is already sending, so good sentences may still be on their
    // way; the limit at the end allows for them.
    bench.sim.SetFault(SimFault::BadChecksum);
    bench.port->Drain();
    NmeaReader reader;
    int dropped = 0, taken = 0;
    ASSERT_TRUE(bench.port->ReadUntil([&](uint8_t b) {
        const int r = reader.PushByte(b);
        dropped += r == NmeaDropped;
        taken += r > 0;
        // Ends after 40 dropped sentences, several epochs' worth, and not at the first, so the
        // fault has to persist.
        return dropped == 40;
    }));
    EXPECT_LE(taken, 15); // at most the rest of an epoch made before the fault
}

TEST(ReceiverSimulator, PollDrivesItWithoutAThread)
{
    ReceiverSimulator sim(Fast(SimProtocol::Binr));
    ASSERT_EQ(sim.Open(), 0);
    ProgramPort port(sim.SlavePath(), B115200);
    const auto deadline = Clock::now() + Guard;
    // Without a thread the simulator does nothing between calls of Poll. The test has to alternate
    // between driving it and reading, and a wait that just looks at its state would not end.
    while (!sim.ProgramConnected() && Clock::now() < deadline)
        ASSERT_GE(sim.Poll(100), 0);
    port.Write(BinrCommand(0x1B));

    BinrDecoder decoder;
    bool version = false;
    while (!version && Clock::now() < deadline) {
        ASSERT_GE(sim.Poll(100), 0);
        uint8_t buffer[512];
        const ssize_t n = ::read(port.Fd(), buffer, sizeof buffer);
        // The port does not block: with nothing to read n is -1, and the loop is skipped until the
        // next Poll.
        for (ssize_t i = 0; i < n; ++i)
            version |= decoder.PushByte(buffer[i]) == BinrVersionInfo::Id;
    }
    EXPECT_TRUE(version);
    EXPECT_EQ(sim.Start(), 0); // and a thread can take over
    sim.Stop();
    EXPECT_FALSE(sim.Running());
}

// The truth file: a row for every epoch, at the epoch's time, on the circle
// the receiver travels, before any error.
TEST(ReceiverSimulator, TruthFileHoldsEveryEpochsTruePosition)
{
    ScratchFolder folder("talvenor_truth");
    SimulatorOptions options = Fast(SimProtocol::Nmea); // 50 epochs a second
    options.truthPath = (folder.Path() / "truth.csv").string();
    ReceiverSimulator sim(options);
    ASSERT_EQ(sim.Open(), 0);
    const auto deadline = Clock::now() + Guard;
    // Runs until at least ten epochs have been made, so that the file has rows to compare.
    while (sim.EpochCount() < 10 && Clock::now() < deadline)
        ASSERT_GE(sim.Poll(100), 0);
    // Closed before the file is read, so that the last rows are in it.
    sim.Close();

    std::ifstream in(options.truthPath);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "time,latitude,longitude,height");
    constexpr double radians = std::numbers::pi / 180;
    const GeodeticPoint centre{options.latitudeDeg * radians, options.longitudeDeg * radians, options.heightM};
    int rows = 0;
    for (; std::getline(in, line); ++rows) {
        // At 50 epochs a second row n belongs to n * 20 ms: row 3 carries the time 00:00:00.060.
        const int64_t ms = NewYear2024Ms + rows * 20;
        char time[32];
        std::snprintf(time, sizeof time, "2024-01-01T00:00:%02d.%03dZ", int(ms / 1000 % 60), int(ms % 1000));
        double latitude = 0, longitude = 0, height = 0;
        // Finding the text at position 0 means that the line starts with it; the three numbers are
        // then read from behind it.
        ASSERT_EQ(line.rfind(time, 0), 0u) << line;
        ASSERT_EQ(std::sscanf(line.c_str() + std::strlen(time), ",%lf,%lf,%lf", &latitude, &longitude, &height), 3)
            << line;
        // The angle travelled by this row's time. The circle starts in the north and turns east:
        // in row 0 the offset is 0 east and the full radius north.
        const double w = 2 * std::numbers::pi / options.periodS * (rows * 0.02);
        const EastNorthUp offset = EnuOffset(centre, {latitude * radians, longitude * radians, height});
        EXPECT_NEAR(offset.east, options.radiusM * std::sin(w), 0.001) << line;
        EXPECT_NEAR(offset.north, options.radiusM * std::cos(w), 0.001) << line;
        EXPECT_NEAR(offset.up, 0, 0.001) << line;
    }
    // As many rows as epochs: none is missing and none written twice. As the time follows from the
    // row number, a gap would already fail above.
    EXPECT_EQ(uint64_t(rows), sim.EpochCount());
}

} // namespace

// ----------------------------------------------------------------------------
// Corrections

// Each epoch's messages of the protocol, read as the program reads them.
Solution DecodedEpoch(SimProtocol protocol, const SimEpoch &epoch)
{
    Bytes bytes;
    if (protocol == SimProtocol::Binr) {
        // The position comes last, after the messages with its counts and status.
        for (const uint8_t id : {SimBinr::DopAndCounts, SimBinr::SolutionStatus, SimBinr::PvtVector})
            AppendBinrEpochMessage(bytes, id, epoch);
    } else if (protocol == SimProtocol::Binr2) {
        for (const uint8_t id : {SimBinr2::TimeInfo, SimBinr2::UsedSatellites, SimBinr2::Pvt})
            AppendBinr2EpochMessage(bytes, id, epoch, SimulatorOptions{});
    } else {
        NmeaText text;
        AppendNmeaEpoch(text, epoch, SimulatorOptions{});
        bytes = Text(text.view());
    }
    // Converted by number, so the two enumerations have to give the same values to the same
    // protocols.
    ReceiverStream stream(Protocol(protocol), false);
    for (const uint8_t b : bytes)
        stream.PushByte(b);
    // Not the fatal form, since that needs a function returning void.
    EXPECT_GT(stream.State().SolutionCount(), 0u);
    return stream.State().Newest();
}

class SimulatorCorrections : public testing::TestWithParam<SimProtocol> {};

// A frame at 2.5 s: the solutions of the next ten seconds are differential,
// in the flags each protocol's decoder reads.
TEST_P(SimulatorCorrections, SolutionsAreDifferentialForTenSecondsAfterAFrame)
{
    SimulatorOptions options;
    options.nmeaGns = GetParam() == SimProtocol::Nmea; // GNS's mode letters as well as GGA's quality
    Scenario scenario(options);
    // The frame comes at 2.5 s and holds for ten seconds, until 12.5 s: the epoch at 12.4 s is
    // still differential, the one at 12.6 s no longer.
    const struct {
        double t;
        bool differential;
    } epochs[] = {{0, false}, {2, false}, {3, true}, {7, true}, {12.4, true}, {12.6, false}, {20, false}};
    for (const auto &e : epochs) {
        // The frame is placed between the epochs at 2 and 3 s. The scenario dates it by SetNow,
        // not by an epoch.
        if (e.t == 3) {
            scenario.SetNow(2.5);
            scenario.CorrectionsReceived();
        }
        SimEpoch epoch;
        scenario.Compute(e.t, NewYear2024Ms + int64_t(e.t * 1000), epoch);
        ASSERT_TRUE(epoch.valid);
        const Solution s = DecodedEpoch(GetParam(), epoch);
        EXPECT_TRUE(s.Valid()) << e.t;
        EXPECT_EQ(s.differential, e.differential) << e.t;
    }
}

INSTANTIATE_TEST_SUITE_P(Protocols, SimulatorCorrections,
                         testing::Values(SimProtocol::Nmea, SimProtocol::Binr, SimProtocol::Binr2),
                         [](const testing::TestParamInfo<SimProtocol> &info) { return ProtocolName(info.param); });

// Through the line: a broken frame changes nothing, a valid one makes the
// next solutions differential.
TEST(ReceiverSimulator, CorrectionFramesFromTheProgramMakeItsSolutionsDifferential)
{
    Bench bench(Fast(SimProtocol::Nmea));
    ReceiverStream stream(Protocol::Nmea, false);
    // Reads solutions until count of them have come or, with the second argument true, until the
    // first differential one. It returns how many were differential.
    auto solutions = [&](int count, bool untilDifferential) {
        int seen = 0, differential = 0;
        const uint32_t before = stream.State().SolutionCount();
        EXPECT_TRUE(bench.port->ReadUntil([&](uint8_t b) {
            // Most bytes complete no message, and a finished message need not bring a new
            // solution. A new one shows in the count, which then no longer equals the start plus
            // those seen.
            if (stream.PushByte(b).result == 0 || stream.State().SolutionCount() == before + uint32_t(seen))
                return false;
            ++seen;
            differential += stream.State().Newest().differential;
            return untilDifferential ? differential > 0 : seen == count;
        }));
        return differential;
    };
    std::vector<uint8_t> broken = Rtcm3Frame(1077, 100);
    // One flipped bit inside the frame leaves its length right but makes its checksum wrong, so
    // the simulator has to ignore it.
    broken[50] ^= 0x40;
    bench.Send(broken);
    bench.port->Drain();
    EXPECT_EQ(solutions(5, false), 0);
    bench.Send(Rtcm3Frame(1005, 19));
    // Solutions made before the frame may still be in the line, so the plain ones before the first
    // differential one are allowed. Reading stops there, hence exactly 1.
    EXPECT_EQ(solutions(0, true), 1);
}
