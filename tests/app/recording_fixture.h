#pragma once
// A program recording from the simulated receiver over its pty, with the
// receiver keeping what it sent, so that a record file can be compared with
// the stream byte for byte.

#include "program_fixture.h"
#include "receiver_simulator.h"
#include "serial_link.h"
#include "serve_events.h"

#include <functional>

class RecordingTest : public ProgramTest {
protected:
    ReceiverSimulator *sim = nullptr;
    std::vector<uint8_t> sent; // what the receiver sent since the recording began

    TMainForm &StartWithSimulator(Protocol protocol, double epochRateHz,
                                  const std::function<void(SimulatorOptions &)> &adjust = {})
    {
        TMainForm &main = Start();
        main.ProtComboBox->setCurrentIndex(int(protocol));
        main.ProtComboBoxChange(main.ProtComboBox); // port NONE: nothing is sent
        SimulatorOptions options;
        options.protocol = SimProtocol(protocol);
        options.baud = 115200;
        options.epochRateHz = epochRateHz;
        if (adjust)
            adjust(options);
        EXPECT_TRUE(Rec().Link().StartSimulator(options));
        sim = Rec().Link().Simulator();
        sim->KeepSentBytes(true);
        main.PortComboBox->setCurrentIndex(main.PortComboBox->findText(SerialLink::SimulatorEntry));
        main.BaudComboBox->setCurrentIndex(main.BaudComboBox->findText("115200"));
        return main;
    }

    // Serves the event loop until done() holds; false after the guard time.
    bool ServeUntil(const std::function<bool()> &done, int guardMs = 20000) { return ServeEventsUntil(done, guardMs); }

    void Serve(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        ServeUntil([&timer, ms] { return timer.elapsed() >= ms; });
    }

    // Presses Record with the stream aligned to the recording's start: an
    // NMEA receiver talks all the time, so it is kept quiet until the port is
    // open; a binary one says nothing before it is asked.
    void Record()
    {
        TMainForm &main = Main();
        const bool nmea = Rec().ProtocolKind() == Protocol::Nmea;
        if (nmea)
            sim->SetFault(SimFault::Silence);
        sim->TakeSentBytes();
        sent.clear();
        main.RecordButtonClick(main.RecordButton);
        EXPECT_TRUE(ServeUntil([&] { return !Rec().CommandsPending(); }, 5000)) << "the receiver is configured";
        if (nmea) {
            sim->TakeSentBytes();
            sim->SetFault(SimFault::None);
        }
    }

    void TakeSent()
    {
        const std::vector<uint8_t> more = sim->TakeSentBytes();
        sent.insert(sent.end(), more.begin(), more.end());
    }

    // Silences the receiver, lets the program take in all it was sent, and
    // presses Stop.
    void DrainAndStop()
    {
        TMainForm &main = Main();
        sim->SetFault(SimFault::Silence);
        int64_t last = -1;
        QElapsedTimer quiet;
        EXPECT_TRUE(ServeUntil(
            [&] {
                if (Rec().ReceivedBytes() != last) {
                    last = Rec().ReceivedBytes();
                    quiet.start();
                }
                return quiet.elapsed() > 300;
            },
            5000));
        main.StopButtonClick(main.StopButton);
        EXPECT_TRUE(ServeUntil([&] { return Rec().Mode() == RecorderMode::Stop; }, 5000));
        TakeSent();
    }

    std::vector<uint8_t> ReadBytes(const std::string &name)
    {
        const std::string text = ReadFile(dir / name);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
};
