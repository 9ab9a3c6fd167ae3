#pragma once
// A whole program, started in a folder of its own, with helpers to drive it
// as a user would and wait for the recorder.

#include "main_form.h"
#include "program.h"
#include "recorder.h"
#include "scratch_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class ProgramTest : public testing::Test {
protected:
    ScratchFolder scratch{std::string("talvenor_app_") + testing::UnitTest::GetInstance()->current_test_info()->name()};
    const fs::path dir = scratch.Path();
    QString previousDir;
    QByteArray previousConfigHome;
    std::unique_ptr<Program> program;

    void SetUp() override
    {
        previousDir = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(dir.string()));
        // Settings that would go to the desktop's folder go to one of the test's own.
        previousConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((scratch.Path().parent_path() /
                                                               (scratch.Path().filename().string() + "_config"))
                                                                  .string()));
    }

    void TearDown() override
    {
        program.reset();
        QDir::setCurrent(previousDir);
        fs::remove_all(ConfigHome());
        qputenv("XDG_CONFIG_HOME", previousConfigHome);
    }

    fs::path ConfigHome() const { return qgetenv("XDG_CONFIG_HOME").toStdString(); }
    // The settings file of a start without a file and without one in the folder.
    fs::path DesktopSettings() const { return ConfigHome() / "talvenor" / "talvenor.ini"; }

    // The recorder's waits, shortened: the simulated receiver answers at once.
    static RecorderTiming TestTiming()
    {
        RecorderTiming t;
        t.playbackEndMs = 20;
        t.commandPauseScale = 0.1;
        t.playbackPaceScale = 0; // normal play as fast as its pieces go
        return t;
    }

    // Starts the program as the desktop does: created, then shown.
    TMainForm &Start(const QString &argument = {})
    {
        program = std::make_unique<Program>();
        program->recorder().SetTiming(TestTiming());
        TMainForm &main = *program->windows.MainForm;
        main.SetStartupArgument(argument);
        main.show();
        QCoreApplication::processEvents();
        return main;
    }

    TMainForm &Main() { return *program->windows.MainForm; }
    Recorder &Rec() { return program->recorder(); }
    AccuracySession &Session() { return program->session(); }

    void WriteFile(const std::string &name, const std::vector<uint8_t> &bytes)
    {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::string ReadFile(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    // Puts the recorder in PAUSE over a playback that has handed over
    // nothing yet: bytes given to its dispatch are then decoded and shown as
    // during play.
    void HoldPlayback(Protocol protocol)
    {
        WriteFile("held.rec", {0});
        Rec().AdoptRecording("held.rec", protocol);
        Rec().Play();
        Rec().Pause();
    }

    // Serves the event loop until the recorder is back in STOP; false when it
    // does not get there within the guard time.
    bool WaitForStop(int guardMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (Rec().Mode() != RecorderMode::Stop) {
            if (timer.elapsed() > guardMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // A finished playback is deleted on the event loop.
        QCoreApplication::processEvents();
        return true;
    }

    // Serves the event loop until at least `bytes` have been received.
    bool WaitForBytes(int64_t bytes, int guardMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (Rec().ReceivedBytes() < bytes) {
            if (timer.elapsed() > guardMs || Rec().Mode() == RecorderMode::Stop)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
};
