// The program's NMEA server, set in the options window: a client gets the
// sentences of a played demo recording, and the setting outlives the program.

#include "options_form.h"
#include "program_fixture.h"

#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// A socket on a port of 127.0.0.1 the system picked: listening, or, once
// Connect() has been called, connected to a server there.
struct Socket {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ~Socket() { close(fd); }

    int Listen()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 || listen(fd, 1) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return 0;
        return ntohs(address.sin_port);
    }
    bool Connect(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    // Reads until `ended` is set and nothing more comes.
    std::string Read(const std::atomic<bool> &ended)
    {
        std::string text;
        char buffer[65536];
        pollfd p = {fd, POLLIN, 0};
        for (;;) {
            const bool last = ended;
            if (poll(&p, 1, 100) <= 0) {
                if (last)
                    return text;
                continue;
            }
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return text;
            text.append(buffer, size_t(n));
        }
    }
};

int FreePort() { return Socket().Listen(); }

bool WaitFor(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 30000)
            return false;
        QThread::msleep(2);
    }
    return true;
}

class Serving : public ProgramTest {
protected:
    TOptionsForm &Options() { return *program->windows.OptionsForm; }

    // Types the setting into the options window and presses OK.
    void SetServing(bool on, const QString &address)
    {
        Options().show();
        Options().ServeCheckBox->setChecked(on);
        Options().ServeAddressEdit->setText(address);
        Options().onButtonClick(Options().onButton);
    }
};

TEST_F(Serving, OptionsWindowTakesOnlyAnAddressToServeOnAndKeepsIt)
{
    Start();
    Options().show();
    EXPECT_FALSE(Options().ServeCheckBox->isChecked());
    EXPECT_EQ(Options().ServeAddressEdit->text(), "127.0.0.1:10110");
    for (const QWidget *w : {static_cast<QWidget *>(Options().ServeCheckBox), static_cast<QWidget *>(Options().ServeAddressEdit)}) {
        EXPECT_FALSE(w->accessibleName().isEmpty());
        EXPECT_FALSE(w->toolTip().isEmpty());
        EXPECT_EQ(w->accessibleDescription(), w->toolTip());
    }

    SetServing(true, "nowhere");
    EXPECT_TRUE(Options().isVisible()) << "an address that is not [ADDRESS:]PORT keeps the window open";
    EXPECT_FALSE(program->serving().Enabled());

    Socket holder;
    const int taken = holder.Listen();
    ASSERT_NE(taken, 0);
    SetServing(true, QString::number(taken));
    EXPECT_FALSE(program->serving().Serving());
    EXPECT_EQ(Rec().StatusText(), QString("Cannot serve NMEA on 127.0.0.1:%1: Address already in use").arg(taken));

    const QString address = QString("127.0.0.1:%1").arg(FreePort());
    SetServing(true, address);
    EXPECT_TRUE(program->serving().Serving());
    program.reset();
    Start();
    EXPECT_TRUE(program->serving().Serving()) << "the setting is kept, and serves at the next start";
    EXPECT_EQ(program->serving().Address(), address);
}

// A client that reads as it should gets every sentence of a played
// recording, exactly as the NMEA recording holds them or as the binary
// one's side file is written. The playback goes at a hundred times the
// recording's pace: a client is dropped when it falls behind by a queue.
class ServingPlayback : public Serving, public testing::WithParamInterface<const char *> {};

TEST_P(ServingPlayback, ClientGetsTheSentencesOfAPlayedRecording)
{
    const std::string file = std::string("demo.") + GetParam();
    fs::copy_file(fs::path(TALVENOR_DEMO_DIR) / file, dir / file);
    TMainForm &main = Start();
    RecorderTiming timing = TestTiming();
    timing.playbackPaceScale = 0.01;
    Rec().SetTiming(timing);
    Rec().AdoptRecording(QString::fromStdString(file), file.ends_with(".nme") ? Protocol::Nmea : Protocol::Binr2);
    SetServing(true, QString::number(FreePort()));
    ASSERT_TRUE(program->serving().Serving());
    Socket client;
    ASSERT_TRUE(client.Connect(program->serving().Port()));
    ASSERT_TRUE(WaitFor([&] { return program->serving().Clients() == 1; }));

    std::atomic<bool> ended{false};
    std::string served;
    std::thread reader([&] { served = client.Read(ended); });
    main.PlayButtonClick(main.PlayButton);
    const bool stopped = WaitForStop();
    ended = true;
    reader.join();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(program->serving().Clients(), 1) << "the client kept up";
    const std::string expected = ReadFile(dir / "demo.nme");
    ASSERT_GT(expected.size(), 10000u);
    EXPECT_EQ(served.size(), expected.size());
    EXPECT_TRUE(served == expected) << "the served sentences differ from those of demo.nme";
}

INSTANTIATE_TEST_SUITE_P(Demos, ServingPlayback, testing::Values("nme", "b2"),
                         [](const testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
