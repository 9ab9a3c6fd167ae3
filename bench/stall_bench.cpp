// How long the window thread is kept from its event loop while the recorder
// talks to a receiver: the whole program, offscreen, with every display
// window shown, against the simulated receiver of each protocol. A heartbeat
// timer of 1 ms measures the longest gap between two of its turns during
// the protocol change, the connection search, the start of a recording,
// its stop, and a watchdog resume (the receiver falls silent, the recording
// stops, the search finds it again and recording goes on); then a search on
// a network address that does not answer (a loopback listener whose accept
// queue is full), which runs until the connection's time limit.
//
//   stall_bench
//
// Goal: no gap over 50 ms. Exit status 0 when every phase meets it.

#include "heartbeat.h"
#include "main_form.h"
#include "program.h"
#include "receiver_simulator.h"
#include "recorder.h"
#include "serial_link.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr int GoalMs = 50;

// Runs the event loop until done() holds or the guard time has passed.
bool ServeUntil(const std::function<bool()> &done, int guardMs)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > guardMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void Serve(int ms)
{
    QElapsedTimer clock;
    clock.start();
    ServeUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

// A loopback listener that accepts nothing, its accept queue filled: a new
// connection to it is never answered.
class FullListener {
public:
    FullListener()
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0 || listen(listener_, 0) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        for (int &client : clients_) {
            client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            connect(client, reinterpret_cast<sockaddr *>(&address), length);
        }
    }
    ~FullListener()
    {
        for (int client : clients_)
            close(client);
        close(listener_);
    }
    QString Address() const { return "tcp://127.0.0.1:" + QString::number(port_); }

private:
    int listener_ = -1;
    int clients_[4] = {-1, -1, -1, -1};
    int port_ = 0;
};

const char *Name(Protocol p) { return DriverOf(p).name; }

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / ("talvenor_stall_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    QDir::setCurrent(QString::fromStdString(dir.string()));

    bool met = true;
    {
        Program program;
        TMainForm &main = *program.windows.MainForm;
        Recorder &recorder = program.recorder();
        main.show();
        for (QCheckBox *box : {main.PositionCheckBox, main.StatisticCheckBox, main.SatellitesCheckBox,
                               main.VisualCheckBox, main.ProfileCheckBox, main.SNRCheckBox})
            box->click();
        SimulatorOptions options;
        options.baud = 115200;
        options.epochRateHz = 10;
        if (!recorder.Link().StartSimulator(options)) {
            std::fprintf(stderr, "the simulated receiver did not start\n");
            return 1;
        }
        ReceiverSimulator &sim = *recorder.Link().Simulator();
        main.PortComboBox->setCurrentIndex(main.PortComboBox->findText(SerialLink::SimulatorEntry));
        main.BaudComboBox->setCurrentIndex(main.BaudComboBox->findText("115200"));
        auto stopped = [&] { return recorder.Mode() == RecorderMode::Stop && !recorder.CommandsPending(); };

        Heartbeat heartbeat;
        std::printf("%-6s %-18s %9s\n", "", "phase", "longest");
        auto report = [&](Protocol p, const char *phase, bool completed) {
            const double ms = heartbeat.LongestMs();
            met = met && completed && ms <= GoalMs;
            std::printf("%-6s %-18s %6.1f ms%s\n", Name(p), phase, ms, completed ? "" : "  (did not complete)");
        };

        for (Protocol p : {Protocol::Binr, Protocol::Binr2, Protocol::Nmea}) {
            heartbeat.Reset();
            main.ProtComboBox->setCurrentIndex(int(p));
            main.ProtComboBoxChange(main.ProtComboBox);
            report(p, "protocol change", ServeUntil(stopped, 5000));

            heartbeat.Reset();
            main.SynchroButtonClick(main.SynchroButton);
            const bool found = ServeUntil(stopped, 20000) && recorder.StatusText() == "Connection Ok";
            report(p, "search", found);

            heartbeat.Reset();
            main.RecordButtonClick(main.RecordButton);
            const bool started = ServeUntil([&] { return !recorder.CommandsPending(); }, 5000) &&
                                 recorder.Mode() == RecorderMode::Record;
            Serve(1000);
            report(p, "record", started && recorder.ReceivedBytes() > 0);

            heartbeat.Reset();
            main.StopButtonClick(main.StopButton);
            report(p, "stop", ServeUntil(stopped, 5000));

            main.RecordButtonClick(main.RecordButton);
            ServeUntil([&] { return recorder.ReceivedBytes() > 0; }, 5000);
            heartbeat.Reset();
            sim.SetEpochRate(0.05);
            const bool searched = ServeUntil([&] { return recorder.Mode() == RecorderMode::Sync; }, 10000);
            sim.SetEpochRate(10);
            const bool resumed =
                searched && ServeUntil([&] { return recorder.Mode() == RecorderMode::Record && !recorder.CommandsPending(); },
                                       20000);
            Serve(500);
            report(p, "watchdog resume", resumed);
            main.StopButtonClick(main.StopButton);
            ServeUntil(stopped, 5000);
        }

        FullListener listener;
        heartbeat.Reset();
        main.PortComboBox->setEditText(listener.Address());
        main.SynchroButtonClick(main.SynchroButton);
        const bool gaveUp = ServeUntil(stopped, 10000) && recorder.StatusText().endsWith("does not answer");
        report(Protocol::Nmea, "tcp:// unanswered", gaveUp);
    }
    std::filesystem::remove_all(dir);
    std::printf("goal: every phase completes with no gap over %d ms: %s\n", GoalMs, met ? "met" : "NOT met");
    return met ? 0 : 1;
}
