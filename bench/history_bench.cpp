// The point history and the percentile figures at a million points: the
// whole program with every window shown plays a generated BINR2 recording
// (a million epochs, about 300 MB) fast, with "Options..." at 10 000 and
// then at 1 000 000 points. For each: the playback rate, the longest gap
// between two turns of the event loop while it plays (the figures are
// worked out meanwhile), and the program's resident memory. Then, at a
// million points, the longest gap while the figures are worked out about
// the reference point ("REF"), and while the plot is drawn again about the
// mean ("Set Statistic", which moves the reference there).
//
//   history_bench [EPOCHS]
//
// The figures of the README come from a virtual X server:
//   xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb build/bench/history_bench
//
// Each is played twice, in turn, and the faster play counts. Every time is
// given by the clock and by the window thread's processor time, which leaves
// out the waits for a processor on a machine busy with other work. Goals, by
// the thread's time: fast play at 10^6 points within 1.25 times its time at
// 10^4, at most 80 MB resident at 10^6, no gap over 50 ms while the figures
// are worked out (fast play from 1 % to 99 % of the file, REF) or the plot
// is drawn again. Exit status 0 when they are met.

#include "epoch_streams.h"
#include "heartbeat.h"
#include "main_form.h"
#include "program.h"
#include "recorder.h"
#include "statistic_form.h"
#include "visual_form.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// Each number of points is played this often, in turn: the fastest play
// counts, which leaves out most of what other work on the machine costs.
constexpr int Rounds = 2;
constexpr double GoalRatio = 1.25;
constexpr double GoalResidentMb = 80;
constexpr double GoalGapMs = 50;

void ServeUntil(const std::function<bool()> &done)
{
    while (!done()) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void Serve(int ms)
{
    QElapsedTimer clock;
    clock.start();
    ServeUntil([&] { return clock.elapsed() >= ms; });
}

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atof(line.c_str() + length + 1) / 1024;
    return 0;
}

// Times by the clock and by the window thread's processor time, which on a
// machine shared with other work leaves out the waits for a processor.
struct Span {
    double seconds = 0, cpuSeconds = 0;
    double gapMs = 0, cpuGapMs = 0;
};

struct Run {
    Span play;
    // The longest gaps between 1 % and 99 % of the file: the start and the
    // end of a stream (the side file's check and closing) left out.
    double midGapMs = 0, midCpuGapMs = 0;
    double residentMb = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int epochs = argc > 1 ? std::atoi(argv[1]) : 1000000;

    const auto dir = std::filesystem::temp_directory_path() / ("talvenor_history_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    QDir::setCurrent(QString::fromStdString(dir.string()));
    // Settings of its own: none of the user's shown windows or reference.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.string()));
    {
        std::ofstream out("bench.b2", std::ios::binary);
        EpochStreams streams;
        ByteStream chunk;
        for (int epoch = 0; epoch < epochs; ++epoch) {
            chunk.clear();
            streams.AppendBinr2Epoch(chunk, epoch);
            out.write(reinterpret_cast<const char *>(chunk.data()), std::streamsize(chunk.size()));
        }
    }
    const int64_t fileBytes = int64_t(std::filesystem::file_size(dir / "bench.b2"));
    const double size = double(fileBytes) / (1 << 20);
    std::printf("recording: %.0f MB BINR2, %d epochs; Qt platform %s\n", size, epochs,
                qgetenv("QT_QPA_PLATFORM").constData());

    const int pointCounts[] = {10000, 1000000};
    Run runs[2];
    Span reference, replot;
    {
        Program program;
        TMainForm &main = *program.windows.MainForm;
        Recorder &recorder = program.recorder();
        TStatisticForm &statistic = *program.windows.StatisticForm;
        TVisualForm &visual = *program.windows.VisualForm;
        main.show();
        main.ProtComboBox->setCurrentIndex(int(Protocol::Binr2));
        main.ProtComboBoxChange(main.ProtComboBox);
        recorder.SetFileName("bench.b2");
        for (QCheckBox *box : {main.PositionCheckBox, main.StatisticCheckBox, main.SatellitesCheckBox,
                               main.VisualCheckBox, main.ProfileCheckBox, main.SNRCheckBox})
            if (!box->isChecked())
                box->click();
        Serve(500);

        // Painted as the frames of a playback paint it: the offscreen
        // platform paints nothing by itself.
        auto serveFrames = [&](int ms) {
            QElapsedTimer clock;
            clock.start();
            ServeUntil([&] {
                statistic.RepaintIfPending();
                return clock.elapsed() >= ms;
            });
        };
        Heartbeat heartbeat;
        QElapsedTimer timer;
        qint64 cpuStart = 0;
        auto begin = [&] {
            heartbeat.Reset();
            timer.start();
            cpuStart = ThreadCpuNs();
        };
        auto end = [&](Span &span, double lessSeconds) {
            span.seconds = timer.elapsed() / 1000.0 - lessSeconds;
            span.cpuSeconds = double(ThreadCpuNs() - cpuStart) / 1e9;
            span.gapMs = heartbeat.LongestMs();
            span.cpuGapMs = heartbeat.LongestCpuMs();
        };
        for (int round = 0; round < Rounds; ++round)
        for (int i = 0; i < 2; ++i) {
            program.session().SetMaxPoints(pointCounts[i]);
            Run run;
            begin();
            main.RewindButtonClick(main.RewindButton);
            Heartbeat middle;
            bool inMiddle = false;
            ServeUntil([&] {
                const int64_t done = recorder.ReceivedBytes();
                if (!inMiddle && done > fileBytes / 100) {
                    middle.Reset();
                    inMiddle = true;
                } else if (inMiddle && run.midGapMs == 0 && done >= fileBytes - fileBytes / 100) {
                    run.midGapMs = middle.LongestMs();
                    run.midCpuGapMs = middle.LongestCpuMs();
                }
                return recorder.Mode() == RecorderMode::Stop;
            });
            // Less the wait after the last piece, in which the thread idles.
            end(run.play, recorder.Timing().playbackEndMs / 1000.0);
            serveFrames(1000); // the last figures
            run.residentMb = StatusMb("VmRSS");
            std::printf("%7d points: %d solutions, N %s, CEP50 %s, CEP95 %s, %s\n", pointCounts[i],
                        int(recorder.State().SolutionCount()), statistic.NLabel->text().toLatin1().constData(),
                        statistic.Cep50Label->text().toLatin1().constData(),
                        statistic.Cep95Label->text().toLatin1().constData(),
                        statistic.CoverLabel->text().toLatin1().constData());
            // The fastest play of each, the longest gaps of all.
            Run &kept = runs[i];
            if (round == 0) {
                kept = run;
                continue;
            }
            kept.play.seconds = std::min(kept.play.seconds, run.play.seconds);
            kept.play.cpuSeconds = std::min(kept.play.cpuSeconds, run.play.cpuSeconds);
            kept.play.gapMs = std::max(kept.play.gapMs, run.play.gapMs);
            kept.play.cpuGapMs = std::max(kept.play.cpuGapMs, run.play.cpuGapMs);
            kept.midGapMs = std::max(kept.midGapMs, run.midGapMs);
            kept.midCpuGapMs = std::max(kept.midCpuGapMs, run.midCpuGapMs);
            kept.residentMb = run.residentMb;
        }

        begin();
        statistic.RefCheckBox->click();
        serveFrames(2000);
        end(reference, 0);

        // The reference to the mean: the plot is drawn again about it, and
        // the figures about REF worked out again.
        begin();
        visual.SetStatisticButtonClick(nullptr);
        ServeUntil([&] {
            statistic.RepaintIfPending();
            return !program.session().Replotting();
        });
        end(replot, 0);
        serveFrames(1000);
        std::printf("   about REF at the mean: CEP50 %s, CEP95 %s\n", statistic.Cep50Label->text().toLatin1().constData(),
                    statistic.Cep95Label->text().toLatin1().constData());
    }
    const double peakMb = StatusMb("VmHWM");
    std::filesystem::remove_all(dir);

    std::printf("fast play: rate and longest gap, by the clock / by the thread's time\n");
    std::printf("%-9s %-21s %-21s %-21s %s\n", "points", "rate, MB/s", "gap, ms", "gap 1-99 %, ms", "resident");
    for (int i = 0; i < 2; ++i) {
        const Run &r = runs[i];
        std::printf("%-9d %8.2f / %-10.2f %8.1f / %-10.1f %8.1f / %-10.1f %.1f MB\n", pointCounts[i],
                    size / r.play.seconds, size / r.play.cpuSeconds, r.play.gapMs, r.play.cpuGapMs, r.midGapMs,
                    r.midCpuGapMs, r.residentMb);
    }
    const double ratio = runs[1].play.seconds / runs[0].play.seconds;
    const double cpuRatio = runs[1].play.cpuSeconds / runs[0].play.cpuSeconds;
    std::printf("time at 10^6 points against 10^4: %.2f by the clock, %.2f by the thread's time (goal: at most %.2f)\n",
                ratio, cpuRatio, GoalRatio);
    std::printf("peak resident: %.1f MB\n", peakMb);
    std::printf("figures about REF at 10^6 points: longest gap %.1f ms (thread's time %.1f ms)\n", reference.gapMs,
                reference.cpuGapMs);
    std::printf("replot of 10^6 points about the mean: %.2f s, longest gap %.1f ms (thread's time %.2f s, %.1f ms)\n", replot.seconds,
                replot.gapMs, replot.cpuSeconds, replot.cpuGapMs);
    // By the thread's time: the clock's figures hold whatever else the
    // machine was doing.
    const bool met = cpuRatio <= GoalRatio && runs[1].residentMb <= GoalResidentMb &&
                     std::max({runs[0].midCpuGapMs, runs[1].midCpuGapMs, reference.cpuGapMs, replot.cpuGapMs}) <=
                         GoalGapMs;
    std::printf("goals (time ratio, %.0f MB, no gap over %.0f ms), by the thread's time: %s\n", GoalResidentMb,
                GoalGapMs, met ? "met" : "NOT met");
    return met ? 0 : 1;
}
