// Soak of the recording path: the whole program, offscreen, records from the
// simulated receiver at its highest epoch rate with the live windows on, for
// the given time; then the record file is compared byte for byte with what
// the receiver sent, and the figures are printed.
//
//   record_soak [seconds, default 3600] [nmea|binr|binr2, default binr2]
//
// Goal: no byte lost, added or changed. Exit status 0 when the file matches.

#include "main_form.h"
#include "program.h"
#include "receiver_driver.h"
#include "receiver_simulator.h"
#include "serial_link.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

double CpuSeconds()
{
    // Covers every thread of the process, so work the simulated receiver does inside this program
    // counts as well.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time are added, seconds and microseconds apart: 3 s 700000 us of user time
    // and 1 s 600000 us of system time give 4 + 1.3 = 5.3 s.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Runs the event loop as the program does, sleeping while nothing happens,
// so that the CPU figure is the program's and not a polling loop's.
void Serve(int ms)
{
    QEventLoop loop;
    // The timer can fire only from a running event loop, so quit cannot come before exec and be
    // lost.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Comparison {
    // While the files are read, recorded and expected also serve as the offset of the current
    // block; at the end they are the two file lengths.
    uint64_t recorded = 0, expected = 0, mismatches = 0;
    int64_t firstMismatch = -1;
};

// Reads both files in step, 64 KiB at a time, and compares by position without realigning. A byte
// lost in the middle therefore shifts the rest and usually gives a great many mismatches;
// firstMismatch is then the figure that tells where it went wrong.
Comparison Compare(const fs::path &recordedPath, const fs::path &expectedPath)
{
    Comparison c;
    std::ifstream recorded(recordedPath, std::ios::binary), expected(expectedPath, std::ios::binary);
    // Static, to keep 128 KiB off the stack.
    static char a[1 << 16], b[1 << 16];
    for (;;) {
        recorded.read(a, sizeof a);
        expected.read(b, sizeof b);
        const size_t na = size_t(recorded.gcount()), nb = size_t(expected.gcount());
        // Only the length both blocks share is compared. With 69000 bytes recorded and 70000
        // expected, the second round compares 3464 bytes, and the 1000 missing ones show in the
        // totals, not in mismatches.
        for (size_t i = 0; i < std::min(na, nb); ++i) {
            if (a[i] != b[i]) {
                if (c.firstMismatch < 0)
                    c.firstMismatch = int64_t(c.recorded + i);
                ++c.mismatches;
            }
        }
        c.recorded += na;
        c.expected += nb;
        // Goes on until both files are exhausted, so that the longer one is counted to its end. A
        // file that cannot be opened counts as empty.
        if (na == 0 && nb == 0)
            break;
    }
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 3600;
    const char *protocolName = argc > 2 ? argv[2] : "binr2";
    SimProtocol protocol;
    // strtol gives 0 for text that is not a number, so such an argument ends here too. Past this
    // test protocol has been set by ParseProtocol.
    if (seconds <= 0 || !ParseProtocol(protocolName, protocol)) {
        std::fprintf(stderr, "usage: record_soak [seconds, default 3600] [nmea|binr|binr2]\n");
        return 2;
    }
    // Must come before QApplication is constructed, which is when Qt chooses its platform plugin.
    // A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The process id keeps runs at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("talvenor_record_soak_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The record file is looked for in this directory after the run, under the name the main form
    // shows, so the program has to work from here.
    QDir::setCurrent(QString::fromStdString(dir.string()));
    const fs::path expectedPath = dir / "sent.bin";
    std::ofstream expected(expectedPath, std::ios::binary);

    // Stays a failure until the comparison has succeeded. The block below makes sure Program is
    // destroyed before the directory is removed and before app goes.
    int status = 1;
    {
        Program program;
        TMainForm &main = *program.windows.MainForm;
        Recorder &recorder = program.recorder();
        main.show();
        QCoreApplication::processEvents();
        // The protocol's number is used as the entry's index, so the combo box must list the
        // protocols in the order of the enum.
        main.ProtComboBox->setCurrentIndex(int(protocol));
        main.ProtComboBoxChange(main.ProtComboBox);
        SimulatorOptions options;
        options.protocol = protocol;
        options.baud = 921600;
        options.epochRateHz = ReceiverSimulator::MaxEpochRateHz;
        if (!recorder.Link().StartSimulator(options)) {
            std::fprintf(stderr, "the simulated receiver did not start\n");
            return 1;
        }
        ReceiverSimulator &sim = *recorder.Link().Simulator();
        main.PortComboBox->setCurrentIndex(main.PortComboBox->findText(SerialLink::SimulatorEntry));
        main.BaudComboBox->setCurrentIndex(main.BaudComboBox->findText("921600"));
        for (QCheckBox *box : {main.PositionCheckBox, main.SatellitesCheckBox, main.VisualCheckBox, main.SNRCheckBox})
            box->click();

        // A receiver that the recording start does not ask for its messages
        // (NMEA) talks all the time: quiet until the port is open, so that the
        // stream kept starts with the recording.
        sim.SetFault(SimFault::Silence);
        // Switched on before the recording starts, so that whatever a binary receiver sends while
        // it is being set up is part of the expected stream.
        sim.KeepSentBytes(true);
        main.RecordButtonClick(main.RecordButton);
        if (recorder.Mode() != RecorderMode::Record) {
            std::fprintf(stderr, "recording did not start\n");
            return 1;
        }
        // Drops what was kept before the port was open, which the record file cannot hold. For
        // binr and binr2 the bytes stay, since the recording start itself asks for them.
        if (!DriverOf(protocol).configuresForRecording)
            sim.TakeSentBytes();
        sim.SetFault(SimFault::None);
        const QString recordName = main.FileLabel->text();
        // Epochs and CPU time are counted from here, which leaves the start of the program and of
        // the recording out of the figures.
        const uint64_t firstEpoch = sim.EpochCount();
        const double cpuStart = CpuSeconds();
        QElapsedTimer clock;
        clock.start();

        auto keepSent = [&sim, &expected] {
            // Taken about once a second and written to disk, so that an hour of stream does not
            // pile up in memory.
            const std::vector<uint8_t> sent = sim.TakeSentBytes();
            expected.write(reinterpret_cast<const char *>(sent.data()), std::streamsize(sent.size()));
        };
        while (clock.elapsed() < seconds * 1000 && recorder.Mode() == RecorderMode::Record) {
            Serve(1000);
            keepSent();
            if (clock.elapsed() / 1000 % 60 == 0)
                std::printf("%4lld s: %lld bytes\n", clock.elapsed() / 1000, (long long)recorder.ReceivedBytes());
        }
        const double elapsed = double(clock.elapsed()) / 1000.0;
        const uint64_t epochs = sim.EpochCount() - firstEpoch;
        // Has to be read before the stop button is pressed below, because after that the mode has
        // left Record in any case.
        const bool stoppedByItself = recorder.Mode() != RecorderMode::Record;

        sim.SetFault(SimFault::Silence);
        // Lets bytes still on their way arrive before the stop. The loop ends when the count has
        // stood still for 500 ms: 5000, then 5200, then 5200 again. Starting from -1 forces at
        // least one wait, even when nothing was received.
        int64_t last = -1;
        while (recorder.ReceivedBytes() != last) {
            last = recorder.ReceivedBytes();
            Serve(500);
        }
        main.StopButtonClick(main.StopButton);
        while (recorder.Mode() != RecorderMode::Stop) // what the receiver sends after the stop request
            Serve(50);
        // The last take comes after the recorder has reached Stop, so the bytes sent in between
        // are expected too. Closing then flushes the stream, without which Compare could find the
        // file short.
        keepSent();
        expected.close();
        const double cpu = CpuSeconds() - cpuStart;

        const Comparison c = Compare(dir / recordName.toStdString(), expectedPath);
        std::printf("protocol %s, %.0f epochs/s asked, %.1f s recorded into %s\n", ProtocolName(protocol),
                    options.epochRateHz, elapsed, recordName.toLocal8Bit().constData());
        std::printf("epochs sent      %llu (%.1f per s)\n", (unsigned long long)epochs, double(epochs) / elapsed);
        std::printf("bytes sent       %llu (%.1f kB/s)\n", (unsigned long long)c.expected,
                    double(c.expected) / elapsed / 1024.0);
        std::printf("bytes recorded   %llu (%llu reopenings)\n", (unsigned long long)c.recorded,
                    (unsigned long long)(c.recorded / (128 * 1024)));
        // The difference is signed: 1000 bytes sent and 1010 recorded print as -10 missing.
        std::printf("mismatched bytes %llu, missing %lld", (unsigned long long)c.mismatches,
                    (long long)c.expected - (long long)c.recorded);
        if (c.firstMismatch >= 0)
            std::printf(", first at %lld", (long long)c.firstMismatch);
        std::printf("\nCPU              %.1f s (%.1f%% of one core)\n", cpu, 100.0 * cpu / elapsed);
        if (stoppedByItself)
            std::printf("the recording stopped by itself: %s\n", main.InfoLabel->text().toLocal8Bit().constData());
        // Equal lengths are asked for separately, because a cut-off tail gives no mismatches. The
        // test for recorded > 0 keeps two empty files from passing, and a recording that ended
        // early fails even if its bytes agree.
        const bool same = c.mismatches == 0 && c.recorded == c.expected && c.recorded > 0 && !stoppedByItself;
        std::printf("%s\n", same ? "record file equals the stream" : "RECORD FILE DIFFERS FROM THE STREAM");
        status = same ? 0 : 1;
    }
    fs::remove_all(dir);
    return status;
}
