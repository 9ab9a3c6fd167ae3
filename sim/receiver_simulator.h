#pragma once
// A GNSS receiver on the master side of a pseudo-terminal, or on a TCP port
// of this machine. The program opens the slave side (SlavePath) as its serial
// port, or connects to the address, and finds a receiver there
// that speaks NMEA, BINR or BINR2 at a line rate of its own, answers the
// connection search, changes protocol and rate when told, and once asked for
// them sends its messages every epoch from a scripted trajectory.
//
// While the program's port is set to another line rate, all the receiver
// sends reaches the program as noise and nothing the program sends is
// understood; every byte the program sends is kept all the same, for tests.
//
// One thread drives it: Poll() waits for the program's bytes or the next
// epoch, whichever comes first; Start() runs that in a thread of its own.
// The accessors and setters may be called from any thread.

#include "command_readers.h"
#include "frame_encoders.h"
#include "protocol_speaker.h"
#include "pty_master.h"
#include "rtcm3_framer.h"
#include "scenario.h"
#include "sim_epoch.h"
#include "simulator_options.h"
#include "tcp_server_line.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

class ReceiverSimulator final : private ReceiverControls {
public:
    static constexpr size_t ReceivedCapacity = size_t(1) << 20; // bytes kept of what the program sent
    static constexpr size_t OutputCapacity = size_t(1) << 16;   // bytes waiting for the program to read
    static constexpr size_t CommandLogCapacity = 256;
    static constexpr size_t SentCapacity = size_t(1) << 24;     // bytes kept of what went to the program
    static constexpr double MaxEpochRateHz = 100.0;
    static constexpr double MinEpochRateHz = 0.1;

    explicit ReceiverSimulator(const SimulatorOptions &options = {});
    ~ReceiverSimulator();
    ReceiverSimulator(const ReceiverSimulator &) = delete;
    ReceiverSimulator &operator=(const ReceiverSimulator &) = delete;

    // Opens the pseudo-terminal, or starts listening, and the files of sent
    // bytes and of the truth; 0, or -errno.
    int Open();
    // Stops the thread, if any, closes the pseudo-terminal or the socket and
    // the files of sent bytes and of the truth.
    void Close();
    // The device the program opens, or the address it connects to
    // ("tcp://127.0.0.1:PORT"); empty before Open.
    const char *SlavePath() const { return UsesTcp() ? tcp_.Address() : pty_.SlavePath(); }

    // Handles what is due (the program's bytes, pending output, the epoch),
    // waiting at most timeoutMs (0: not at all, negative: until something
    // happens). The number of things handled, or -errno.
    int Poll(int timeoutMs);
    int Step() { return Poll(0); }

    // Polls in a thread of its own until Stop; 0, or -errno.
    int Start();
    void Stop();
    bool Running() const { return thread_.joinable(); }

    SimProtocol Protocol() const;
    uint32_t Baud() const;
    double EpochRateHz() const;
    uint64_t EpochCount() const;
    // The rate the program's port sends at; 0 when it cannot be read.
    uint32_t ProgramBaud() const;
    // Whether the program has the slave side open.
    bool ProgramConnected() const;

    // Damages every n-th message sent from now on (n of 0 counts as 1).
    void SetFault(SimFault fault, uint32_t every = 1);
    SimFault Fault() const;
    void SetEpochRate(double hz);
    // The receiver comes up at another line rate, as after a reboot.
    void SetBaud(uint32_t baud);

    // What the program sent, in order, as it sent it (also at a wrong rate);
    // past ReceivedCapacity bytes the rest is dropped until the record is cleared.
    std::vector<uint8_t> ReceivedBytes() const;
    std::vector<uint8_t> TakeReceivedBytes();
    void ClearReceivedBytes();
    // What went out to the program, in order, as written into the pty; kept
    // only while switched on (off at start), and past SentCapacity bytes the
    // rest is dropped until taken. Messages lost whole to a full queue or a
    // closed port never went out and are not in it.
    void KeepSentBytes(bool keep);
    std::vector<uint8_t> TakeSentBytes();
    // The commands that were understood, oldest first (at most CommandLogCapacity).
    std::vector<ReceivedCommand> Commands() const;
    std::vector<ReceivedCommand> TakeCommands();
    // The restarts since the last call, with their drawn times to the first fix.
    std::vector<SimRestart> TakeRestarts();

    // The last epoch computed.
    SimEpoch LastEpoch() const;

private:
    using Clock = std::chrono::steady_clock;

    bool UsesTcp() const { return options_.tcpPort >= 0; }
    bool LineOpen() const { return UsesTcp() ? tcp_.IsOpen() : pty_.IsOpen(); }
    // The program's line rates; on a network line always the receiver's own.
    PtyMaster::Speeds LineSpeeds() const;
    long LineRead(uint8_t *buffer, size_t capacity);
    long LineWrite(const uint8_t *bytes, size_t count);
    bool SilentAt(Clock::time_point now) const { return now >= silenceStart_ && now < silenceEnd_; }

    void Run();
    void Wake();
    void ScheduleNextEpoch(Clock::time_point now);
    void ReadProgram();
    void HandleInput(const uint8_t *bytes, size_t count);
    void LogCommand(const ReceivedCommand &command);
    std::vector<ReceivedCommand> CommandsLocked() const;
    ProtocolSpeaker &Speaker() { return *speakers_[size_t(protocol_)]; }

    // What the speakers use, under the lock.
    const SimulatorOptions &Options() const override { return options_; }
    uint32_t CurrentBaud() const override { return baud_; }
    Scenario &Navigation() override { return scenario_; }
    void Send(ByteStream &message) override;
    void SwitchProtocol(SimProtocol protocol) override;
    void SwitchBaud(uint32_t baud) override;
    void SwitchEpochRate(double hz) override;

    void RunEpoch();
    void Enqueue(const ByteStream &bytes);
    void Flush();
    void HangUp();
    void CloseFiles();

    SimulatorOptions options_;
    PtyMaster pty_;
    TcpServerLine tcp_;
    FILE *sentFile_ = nullptr;
    FILE *truthFile_ = nullptr;
    Clock::time_point silenceStart_ = Clock::time_point::max();
    Clock::time_point silenceEnd_ = Clock::time_point::max();
    int wake_[2] = {-1, -1};

    mutable std::mutex mutex_;
    std::thread thread_;
    std::atomic<bool> stopRequested_{false};

    SimProtocol protocol_;
    uint32_t baud_;
    bool hungUp_ = false; // the program does not have the slave side open

    // In the order of Protocol.
    const std::array<std::unique_ptr<ProtocolSpeaker>, ProtocolCount> speakers_ = {
        MakeNmeaSpeaker(), MakeBinrSpeaker(), MakeBinr2Speaker()};

    Scenario scenario_;
    Rtcm3Framer corrections_; // what the program sends besides commands
    SimEpoch epoch_;
    int64_t startUnixMs_ = 0;
    int64_t elapsedUs_ = 0; // since the first epoch, in receiver time
    int64_t intervalUs_ = 1000000;
    uint64_t epochCount_ = 0;
    Clock::time_point nextEpoch_;

    SimFault fault_ = SimFault::None;
    uint32_t faultEvery_ = 1;
    uint32_t messageCount_ = 0;
    std::mt19937 random_;

    std::vector<uint8_t> output_ = std::vector<uint8_t>(OutputCapacity); // ring of bytes not yet written
    size_t outputHead_ = 0;
    size_t outputSize_ = 0;

    std::vector<uint8_t> received_;
    bool keepSent_ = false;
    std::vector<uint8_t> sent_;
    std::vector<ReceivedCommand> commands_ = std::vector<ReceivedCommand>(CommandLogCapacity); // ring
    size_t commandHead_ = 0;
    size_t commandCount_ = 0;
};
