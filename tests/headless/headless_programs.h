/*
 * Starts the simulator and the recorder as child processes and polls them with a time limit, so
 * that a stuck program fails its test instead of blocking it. The simulator has to start first,
 * because the first line it prints is the address that the tests give the recorder as its port.
 * Both write standard error to files in the test's folder, where it can be read while they run.
 * The destructors stop what is still running.
 */
#pragma once
// talvenor-sim and talvenor-record run as programs by the tests, and the
// waits around them.

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace headless {

namespace fs = std::filesystem;

// Only a guard against hangs; nothing is measured against it.
constexpr int GuardMs = 90000;

inline bool WaitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > GuardMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

inline std::string ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Simulator {
    QProcess process;
    std::string address;

    bool Start(const fs::path &dir, const QStringList &arguments)
    {
        process.setStandardErrorFile(QString::fromStdString((dir / "sim.err").string()));
        process.start(TALVENOR_SIM, arguments);
        // No event loop runs here, so waitForReadyRead is also what takes in the output that
        // canReadLine looks at.
        if (!process.waitForStarted() || !WaitUntil([&] { return process.canReadLine() || process.waitForReadyRead(100); }))
            return false;
        address = process.readLine().trimmed().toStdString();
        return !address.empty();
    }
    ~Simulator()
    {
        process.terminate();
        process.waitForFinished();
    }
};

struct Recorder {
    QProcess process;
    fs::path errors;

    void Start(const fs::path &dir, const QStringList &arguments, const char *errorFile = "record.err")
    {
        errors = dir / errorFile;
        process.setStandardErrorFile(QString::fromStdString(errors.string()));
        process.start(TALVENOR_RECORD, arguments);
    }
    std::string Said() const { return ReadAll(errors); }
    // The exit status, or -1 when it did not end normally.
    int Wait()
    {
        if (!WaitUntil([&] { return process.waitForFinished(100); }))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    ~Recorder()
    {
        // A recorder left over from a failed check is killed, since a polite request could be
        // ignored.
        process.kill();
        process.waitForFinished();
    }
};

} // namespace headless
