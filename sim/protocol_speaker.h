#pragma once
// The part of the simulated receiver that speaks one protocol: how it reads
// and answers the program's commands, and what it sends each epoch. The
// receiver has one for each protocol and uses the one of the protocol it is
// set to; the rest of it (the line, the faults, the clock) is the same in all.

#include "command_readers.h"
#include "frame_encoders.h"
#include "receiver_protocol.h"
#include "scenario.h"
#include "sim_epoch.h"
#include "simulator_options.h"

#include <cstdint>
#include <memory>

// What a command may do to the receiver, and what its answer is made from.
class ReceiverControls {
public:
    virtual const SimulatorOptions &Options() const = 0;
    virtual uint32_t CurrentBaud() const = 0;
    virtual Scenario &Navigation() = 0;
    // One whole message towards the program, through the faults and the line.
    virtual void Send(ByteStream &message) = 0;
    virtual void SwitchProtocol(Protocol protocol) = 0;
    virtual void SwitchBaud(uint32_t baud) = 0;
    virtual void SwitchEpochRate(double hz) = 0;

protected:
    ~ReceiverControls() = default;
};

class ProtocolSpeaker {
public:
    virtual ~ProtocolSpeaker() = default;

    // The reader of the program's commands in this protocol.
    virtual CommandReader &Reader() = 0;
    // Nothing asked for and nothing half read, as after a switch to this protocol.
    virtual void Reset() = 0;
    virtual void Answer(const ReceivedCommand &command, ReceiverControls &receiver) = 0;
    // The messages of one epoch, each sent on its own.
    virtual void SendEpoch(const SimEpoch &epoch, ReceiverControls &receiver) = 0;
};

std::unique_ptr<ProtocolSpeaker> MakeNmeaSpeaker();
std::unique_ptr<ProtocolSpeaker> MakeBinrSpeaker();
std::unique_ptr<ProtocolSpeaker> MakeBinr2Speaker();
