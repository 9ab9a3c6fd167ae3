// Playback speed of the whole program, offscreen: fast play of a generated
// 100 MB BINR2 recording with the windows hidden and shown; normal play's
// path without its waits (the pieces cut at each solution, as fast as they
// go), windows hidden, by the clock and by the processor time it took; and
// normal play with the windows shown, which goes at the recording's own pace
// (one epoch a second).
//
//   playback_bench [MEGABYTES] [NORMAL_PLAY_SECONDS]

#include "main_form.h"
#include "program.h"
#include "recorder.h"
#include "epoch_streams.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

void Serve(TMainForm &main, const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    (void)main;
}

double FastPlaySeconds(TMainForm &main, const Recorder &recorder)
{
    QElapsedTimer timer;
    timer.start();
    main.RewindButtonClick(main.RewindButton);
    Serve(main, [&] { return recorder.Mode() == RecorderMode::Stop; });
    return (timer.elapsed() - recorder.Timing().playbackEndMs) / 1000.0; // less the wait after the last piece
}

double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Took {
    double clock, processor;
};

// Normal play with the recording's clock stopped: every wait is nothing.
Took UnpacedPlay(TMainForm &main, Recorder &recorder)
{
    const RecorderTiming timing = recorder.Timing();
    RecorderTiming unpaced = timing;
    unpaced.playbackPaceScale = 0;
    recorder.SetTiming(unpaced);
    const double processor = ProcessSeconds();
    QElapsedTimer timer;
    timer.start();
    main.PlayButtonClick(main.PlayButton);
    Serve(main, [&] { return recorder.Mode() == RecorderMode::Stop; });
    const Took took{(timer.elapsed() - timing.playbackEndMs) / 1000.0, ProcessSeconds() - processor};
    recorder.SetTiming(timing);
    return took;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 100;
    const int normalSeconds = argc > 2 ? std::atoi(argv[2]) : 5;

    const auto dir = std::filesystem::temp_directory_path() / ("talvenor_playback_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    QDir::setCurrent(QString::fromStdString(dir.string()));
    {
        std::ofstream out("bench.b2", std::ios::binary);
        EpochStreams streams;
        ByteStream chunk;
        size_t written = 0;
        for (int epoch = 0; written < size_t(megabytes) << 20; ++epoch) {
            chunk.clear();
            streams.AppendBinr2Epoch(chunk, epoch);
            out.write(reinterpret_cast<const char *>(chunk.data()), std::streamsize(chunk.size()));
            written += chunk.size();
        }
    }
    const double size = double(std::filesystem::file_size(dir / "bench.b2")) / (1 << 20);

    double hidden, shown, normalEpochRate;
    Took unpaced{};
    {
        Program program;
        TMainForm &main = *program.windows.MainForm;
        Recorder &recorder = program.recorder();
        main.show();
        main.ProtComboBox->setCurrentIndex(int(Protocol::Binr2));
        main.ProtComboBoxChange(main.ProtComboBox);
        recorder.SetFileName("bench.b2");
        hidden = FastPlaySeconds(main, recorder);
        unpaced = UnpacedPlay(main, recorder);

        for (QCheckBox *box : {main.PositionCheckBox, main.StatisticCheckBox, main.SatellitesCheckBox,
                               main.VisualCheckBox, main.ProfileCheckBox, main.SNRCheckBox})
            box->click();
        shown = FastPlaySeconds(main, recorder);

        QElapsedTimer timer;
        main.PlayButtonClick(main.PlayButton);
        timer.start();
        Serve(main, [&] { return timer.elapsed() >= normalSeconds * 1000; });
        normalEpochRate = double(recorder.State().SolutionCount()) / (timer.elapsed() / 1000.0);
        main.StopButtonClick(main.StopButton);
    }
    std::filesystem::remove_all(dir);

    std::printf("recording: %.0f MB BINR2\n", size);
    std::printf("fast play, windows hidden: %7.1f MB/s\n", size / hidden);
    std::printf("fast play, windows shown:  %7.1f MB/s\n", size / shown);
    std::printf("normal play without waits, windows hidden: %7.1f MB/s, %7.1f MB per processor second\n",
                size / unpaced.clock, size / unpaced.processor);
    std::printf("normal play, windows shown: %6.2f epochs/s (the recording's pace: 1)\n", normalEpochRate);
    return 0;
}
