// The corrections window against a caster of the tests' own: it connects,
// shows the RTCM 3 messages counted, never shows the password nor keeps it
// in the address or the settings, asks for a password the secret store
// does not have, and while recording from the simulated receiver its
// corrections make the solutions differential.

#include "corrections_form.h"
#include "corrections_link.h"
#include "recording_fixture.h"
#include "rtcm3_frames.h"
#include "test_caster.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

constexpr const char *Password = "Sesame-77";
// "ann:Sesame-77" in Base64.
constexpr const char *Authorization = "Authorization: Basic YW5uOlNlc2FtZS03Nw==";

class CorrectionsWindow : public RecordingTest {
protected:
    // A version 2 caster: the mountpoint RTCM3 to "ann" with the password, a
    // burst of corrections and then the connection held; its sourcetable
    // entry asks for the receiver's position.
    TestCaster caster{[](int fd, const std::string &request, int) {
        if (request.starts_with("GET / ")) {
            TestCaster::Write(fd, "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nContent-Type: gnss/sourcetable\r\n\r\n"
                                  "STR;RTCM3;Here;RTCM 3.3;1005(10);2;GPS;EX;DEU;50.00;8.00;1;0;x;none;B;N;0;\r\n"
                                  "ENDSOURCETABLE\r\n");
            return false;
        }
        if (request.find(Authorization) == std::string::npos) {
            TestCaster::Write(fd, "HTTP/1.1 401 Unauthorized\r\nNtrip-Version: Ntrip/2.0\r\n\r\n");
            return false;
        }
        TestCaster::Write(fd, "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\n\r\n" + Rtcm3Stream({1005, 1077, 1087}));
        return true;
    }};
    QByteArray busAddress;
    TCorrectionsForm *form = nullptr;

    void SetUp() override
    {
        RecordingTest::SetUp();
        // No desktop secret store: the password must be typed.
        busAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/talvenor_test_bus");
    }
    void TearDown() override
    {
        RecordingTest::TearDown();
        qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress);
    }

    QString Address(const std::string &userInfo) const
    {
        return QString::fromStdString("ntrip://" + userInfo + "127.0.0.1:" + std::to_string(caster.Port()) + "/RTCM3");
    }

    void Connect(const QString &address)
    {
        form->AddressEdit->setText(address);
        form->ConnectButton->click();
    }

    // Every text of the window but the password field's.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const QLabel *label : form->findChildren<QLabel *>())
            texts.push_back(label->text().toStdString());
        texts.push_back(form->AddressEdit->text().toStdString());
        return texts;
    }
};

TEST_F(CorrectionsWindow, ConnectsShowsTheCountsAndNeverThePassword)
{
    TMainForm &main = Start();
    form = program->windows.CorrectionsForm;
    main.CorrectionsButton->click();
    ASSERT_TRUE(form->isVisible());

    // A user without a password, and none in the secret store: the window asks.
    Connect(Address("ann@"));
    ASSERT_TRUE(ServeUntil([&] { return form->StateLabel->text().startsWith("NTRIP: type the password of ann"); }))
        << form->StateLabel->text().toStdString();
    EXPECT_TRUE(form->ConnectButton->isEnabled());
    EXPECT_TRUE(caster.Requests().empty());

    // The password in the address leaves it for the password field.
    Connect(Address(std::string("ann:") + Password + "@"));
    EXPECT_EQ(form->AddressEdit->text(), Address("ann@"));
    EXPECT_FALSE(form->ConnectButton->isEnabled());
    ASSERT_TRUE(ServeUntil([&] { return form->CountsLabel->text().startsWith("NTRIP: 1005 1077 1087, "); }))
        << form->CountsLabel->text().toStdString();
    EXPECT_TRUE(form->StateLabel->text().startsWith("NTRIP: connected to " + Address("ann@").left(20)))
        << form->StateLabel->text().toStdString();
    for (const std::string &text : Texts())
        EXPECT_EQ(text.find(Password), std::string::npos) << text;

    form->DisconnectButton->click();
    EXPECT_EQ(form->StateLabel->text(), "NTRIP: not connected");
    EXPECT_TRUE(form->ConnectButton->isEnabled());
    EXPECT_FALSE(program->corrections().Connected());

    // The settings keep the address, without the password even when typed into it.
    form->AddressEdit->setText(Address(std::string("ann:") + Password + "@"));
    program.reset();
    const std::string settings = ReadFile(DesktopSettings());
    EXPECT_NE(settings.find("[Corrections]\r\nAddress=" + Address("ann@").toStdString() + "\r\n"), std::string::npos)
        << settings;
    EXPECT_EQ(settings.find(Password), std::string::npos);
    Start();
    EXPECT_EQ(program->windows.CorrectionsForm->AddressEdit->text(), Address("ann@"));
}

TEST_F(CorrectionsWindow, CorrectionsMakeTheRecordedSolutionsDifferentialAndOnlyTheReceiverIsReported)
{
    StartWithSimulator(Protocol::Nmea, 5);
    form = program->windows.CorrectionsForm;
    form->PasswordEdit->setText(Password);
    Connect(Address("ann@"));
    ASSERT_TRUE(ServeUntil([&] { return program->corrections().Connected() && caster.Requests().size() >= 2; }));
    // A played file's positions are not the receiver's: none goes to the caster.
    fs::copy_file(fs::path(TALVENOR_DEMO_NMEA), dir / "demo.nme");
    Rec().SetFileName("demo.nme");
    Main().RewindButtonClick(Main().RewindButton);
    ASSERT_TRUE(WaitForStop());
    Serve(300);
    EXPECT_EQ(caster.Received(), "");

    form->DisconnectButton->click();
    Record();
    ASSERT_TRUE(ServeUntil([&] { return Rec().State().Newest().Valid(); }));
    EXPECT_FALSE(Rec().State().Newest().differential);
    Connect(Address("ann@"));
    ASSERT_TRUE(ServeUntil([&] { return Rec().State().Newest().differential; }));
    ASSERT_TRUE(ServeUntil([&] { return caster.Received().find("GGA,") != std::string::npos; }))
        << "the recorded receiver's position goes to the caster";
    Main().StopButtonClick(Main().StopButton);
    ASSERT_TRUE(WaitForStop());
}

} // namespace
