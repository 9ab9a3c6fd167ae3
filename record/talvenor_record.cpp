// talvenor-record: records a receiver without a screen, with the program's
// own recorder: the same search, configuration, watchdog, file naming and
// side files. Runs until SIGINT or SIGTERM; SIGHUP cuts the files.

#include "exit_status.h"
#include "first_fix_run.h"
#include "nmea_server.h"
#include "ntrip_client.h"
#include "ntrip_recording.h"
#include "record_options.h"
#include "recorder.h"
#include "unattended_recording.h"
#include "version.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The whole text is one fprintf format with no arguments, so a literal percent sign added to it
// must be doubled. The defaults it quotes live elsewhere and must be changed together with it:
// 115200 in RecordOptions, 1000000 in RotateSizeUnit, the 10 seconds of the status line in
// UnattendedRecording.
void Usage(FILE *out)
{
    std::fprintf(out,
                 "Usage: talvenor-record --port DEVICE --protocol nmea|binr|binr2 [options]\n"
                 "\n"
                 "Finds the receiver on DEVICE, configures it and records everything it sends\n"
                 "into numbered files that never overwrite anything, as the program's Record\n"
                 "does (binary protocols get the NMEA side file). After three silent seconds\n"
                 "the file is closed, the receiver is searched for again and the recording goes\n"
                 "on in the next file. Runs until SIGINT or SIGTERM, which stop the receiver's\n"
                 "messages and close the files, or until a --ttff campaign has run. SIGHUP\n"
                 "closes the files and records on into the next ones (for log rotation).\n"
                 "Each time the receiver loses its valid solution and gets it back, a line\n"
                 "says when and for how long (\"lost 12:03:04 back after 4.2 s\").\n"
                 "\n"
                 "  --port DEVICE       a port of the list (ttyUSB0), a device path (/dev/ttyACM0,\n"
                 "                      /dev/serial/by-id/..., a pseudo-terminal) or tcp://HOST:PORT\n"
                 "  --protocol P        nmea, binr or binr2\n"
                 "  --baud N            the rate the search starts at (default 115200); not used\n"
                 "                      over tcp://, where the rate is the far side's\n"
                 "  --dir DIR           the folder of the recordings (default: the current one)\n"
                 "  --name NAME         the record file's name (default: rgfile with the\n"
                 "                      protocol's extension, or for binr and binr2 the name the\n"
                 "                      receiver's version reply gives)\n"
                 "  --rotate-size MB    go on in the next file after MB megabytes (of 1000000\n"
                 "                      bytes; fractions allowed)\n"
                 "  --rotate-minutes M  go on in the next file after M minutes\n"
                 "  --raw-data          binr, binr2: ask for raw measurements too\n"
                 "  --serve-nmea [ADDRESS:]PORT\n"
                 "                      serve the NMEA of the recording to any TCP client (a\n"
                 "                      map, gpsd) on ADDRESS (default 127.0.0.1): an NMEA\n"
                 "                      receiver's own sentences, the side file's for binr and\n"
                 "                      binr2; a client that does not keep up is dropped\n"
                 "  --ttff KINDS        a campaign of restarts: cold, warm or cold,warm\n"
                 "                      (alternating); each cycle's time to first fix goes to\n"
                 "                      standard output, and the figures of each kind at the end\n"
                 "  --cycles N          restarts of each kind (default 10)\n"
                 "  --timeout S         seconds without a fix after which a cycle fails\n"
                 "                      (default 300)\n"
                 "  --settle S          seconds of a fix before the next restart (default 5)\n"
                 "  --ref LAT,LON,H --within M\n"
                 "                      a fix counts only within M metres (horizontally) of the\n"
                 "                      point (degrees, metres)\n"
                 "  --json              the campaign's lines as JSON objects\n"
                 "  --ntrip URL         corrections from a caster for the receiver:\n"
                 "                      ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNT (port 2101\n"
                 "                      by default); written to the receiver while recording\n"
                 "  --ntrip-gga S       send the receiver's position to the caster every S\n"
                 "                      seconds even when the mountpoint does not ask for it\n"
                 "                      (it is sent every 10 s to mountpoints that ask)\n"
                 "  --ntrip-save        keep the corrections beside each record file (.rtcm)\n"
                 "  --ntrip-password-file FILE\n"
                 "                      the caster's password, from FILE (its first line)\n"
                 "  --ntrip-list URL    print the caster's mountpoints and exit (no --port or\n"
                 "                      --protocol needed)\n"
                 "  --quiet             no status line every 10 seconds, no status messages\n"
                 "  --help              this text\n"
                 "  --version           the version\n"
                 "\n"
                 "Exit status: 0 after SIGINT or SIGTERM, or when a campaign has run; 1 when\n"
                 "it cannot set itself up; 2 for a bad argument; 3 when no receiver is found\n"
                 "(the port is not there, the address does not answer, the search fails); 4\n"
                 "when the folder or the first file cannot be written; 5 when another program\n"
                 "holds the port or this user may not open it; with --ntrip-list, 3 when the\n"
                 "caster gives no sourcetable.\n");
}

// The signal handler only writes the signal's number into this pipe; the
// event loop reads it.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write are allowed. Anything
// that touches the recorder or Qt therefore waits for the notifier's lambda in main.
void OnSignal(int signal)
{
    // One byte per signal lets the reader take them one at a time without reassembling an int; the
    // three numbers caught here fit easily (SIGHUP is 1, SIGTERM 15).
    const unsigned char number = static_cast<unsigned char>(signal);
    // The pipe is non-blocking, so when it is full the write fails instead of hanging whatever the
    // signal interrupted.
    [[maybe_unused]] const ssize_t n = write(signalPipe[1], &number, 1);
}

// Has to succeed before main makes its socket notifier, since the pipe's descriptors are -1 until
// then. On false, errno still holds the reason for main's perror.
bool CatchSignals()
{
    // Made before any handler is installed, so that OnSignal never writes to descriptor -1.
    // O_NONBLOCK matters at the reading end too: main reads until the pipe is empty, and a
    // blocking read would then stall the event loop.
    if (pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Restartable system calls interrupted by one of these signals resume instead of failing with
    // EINTR; poll is not among them.
    action.sa_flags = SA_RESTART;
    // Writing to a pipe or socket whose reader has gone then fails with EPIPE instead of ending
    // the process and the recording with it.
    std::signal(SIGPIPE, SIG_IGN);
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0 &&
           sigaction(SIGHUP, &action, nullptr) == 0;
}

// The folder of the recordings becomes the current one; the reason on
// stderr when it cannot be entered or written into.
bool EnterFolder(const std::string &dir)
{
    // An empty folder means staying where the program was started. The change holds for the whole
    // process: relative file names resolve against the new folder from here on, and GiveUp builds
    // the path in its message from it.
    if (!dir.empty() && chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "talvenor-record: cannot enter folder %s: %s\n", dir.c_str(), std::strerror(errno));
        return false;
    }
    // Tested up front so that an unwritable folder is reported before any search for the receiver.
    // Creating the file can still fail later, which UnattendedRecording::GiveUp reports with the
    // same exit status.
    if (access(".", W_OK) != 0) {
        std::fprintf(stderr, "talvenor-record: cannot create files in %s: %s\n", dir.empty() ? "." : dir.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    RecordOptions options;
    if (const std::string error = ParseRecordOptions(argc, argv, options); !error.empty()) {
        std::fprintf(stderr, "talvenor-record: %s\n", error.c_str());
        return int(ExitStatus::BadArgument);
    }
    // Help and version end here, before the folder, the signals or the port are touched; with both
    // given, help wins.
    if (options.help) {
        Usage(stdout);
        return 0;
    }
    if (options.version) {
        std::printf("talvenor-record %s\n", ReadVersionText());
        return 0;
    }

    // Listing mountpoints needs no event loop and comes before CatchSignals, so SIGINT keeps its
    // default action and simply ends a slow fetch.
    if (options.ntrip.list) {
        std::vector<SourcetableMount> mounts;
        std::string failure;
        if (!FetchSourcetable(*options.ntrip.list, ReadVersionText(), mounts, failure)) {
            std::fprintf(stderr, "talvenor-record: %s\n", failure.c_str());
            return int(ExitStatus::ReceiverNotFound);
        }
        // The listing carries text from the caster, so it is written with fputs: as a printf
        // format, a percent sign in it would be interpreted.
        std::fputs(SourcetableListing(mounts).c_str(), stdout);
        return 0;
    }

    // Must exist before the timers and the notifier below, which depend on its event loop.
    QCoreApplication app(argc, argv);
    if (!EnterFolder(options.dir))
        return int(ExitStatus::CannotWrite);
    if (!CatchSignals()) {
        std::perror("talvenor-record: signals");
        return int(ExitStatus::SetUpFailed);
    }

    Recorder recorder;
    const ReceiverDriver &driver = DriverOf(options.protocol);
    // Adopted first because it sets a default file name; a name from the command line then
    // replaces it.
    recorder.AdoptRecording(driver.defaultRecordFile, options.protocol);
    if (!options.name.empty())
        recorder.SetFileName(QFile::decodeName(options.name.c_str()), true);
    recorder.SetPortEntry(QFile::decodeName(options.port.c_str()));
    recorder.SetBaudText(QString::number(options.baud));
    recorder.SetRawData(options.rawData);
    recorder.SetWaitsForSpace(true);

    // Declared outside the condition because the recorder's output lambda keeps a reference to it
    // while the event loop runs. If never started, its destructor finds no thread to join and no
    // socket to close.
    NmeaServer server;
    if (options.serveNmea) {
        if (const std::string failure = server.Start(*options.serveNmea); !failure.empty()) {
            std::fprintf(stderr, "talvenor-record: %s\n", failure.c_str());
            return int(ExitStatus::SetUpFailed);
        }
        // Send copies the text into the clients' queues without waiting for their sockets, so a
        // slow client cannot hold up the recorder. It must be called from one thread at a time.
        recorder.SetNmeaOutput([&server](const char *text, size_t size) { server.Send(text, size); });
    }

    // The null pointer is what keeps the client count out of the status line when nothing is
    // served.
    UnattendedRecording recording(recorder, options, options.serveNmea ? &server : nullptr);
    FirstFixRun fixes(recorder, options);
    // A finished campaign takes the same path as SIGINT, so the files are closed in the same way
    // and the exit status is 0.
    QObject::connect(&fixes, &FirstFixRun::CampaignDone, &recording, &UnattendedRecording::RequestStop);
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &recording, [&recording] {
        unsigned char number = 0;
        // Drains everything queued since the last wake-up, in order: a SIGHUP followed by a
        // SIGTERM cuts the file first and then requests the stop.
        while (read(signalPipe[0], &number, 1) > 0) {
            if (number == SIGHUP)
                recording.CutNow();
            else
                recording.RequestStop();
        }
    });
    // QCoreApplication::exit has no effect before exec runs. A port that fails to open still ends
    // the program because UnattendedRecording::Start puts its first idle check on a zero timer,
    // which fires inside the loop.
    QObject::connect(&recording, &UnattendedRecording::Finished, &app, [](int status) { QCoreApplication::exit(status); });
    std::unique_ptr<NtripRecording> corrections;
    if (options.ntrip.corrections) {
        corrections = std::make_unique<NtripRecording>(recorder, options.ntrip, options.quiet);
        if (corrections->Start() != 0) {
            std::perror("talvenor-record: NTRIP");
            return int(ExitStatus::SetUpFailed);
        }
    }
    // Comes last, so that the NMEA output, the signal handling and the corrections are in place
    // before the search begins.
    recording.Start();
    const int status = app.exec();
    if (corrections)
        corrections->Stop();
    // A campaign cut short by SIGINT or SIGTERM also ends with success, so it reaches the summary
    // too; a run that gave up does not.
    if (status == int(ExitStatus::Success))
        fixes.PrintSummary();
    return status;
}
