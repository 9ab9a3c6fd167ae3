// The control window's buttons in each protocol, against the frames the
// receiver gets, while recording from the simulated receiver.

#include "command_framing.h"
#include "control_form.h"
#include "recording_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Binr(uint8_t id, Bytes data)
{
    uint8_t frame[BinrCommandCapacity];
    return Bytes(frame, frame + BuildBinrFrame(id, data.data(), data.size(), frame, sizeof frame));
}

Bytes Binr2(Bytes body)
{
    body.resize(body[0] == 0x06 ? 2 : body[0] == 0x03 ? 10 : 18); // the rest is zeros
    uint8_t frame[Binr2CommandMaxBody + 8];
    return Bytes(frame, frame + BuildBinr2Frame(body.data(), body.size(), frame, sizeof frame));
}

Bytes Text(const char *text) { return Bytes(text, text + std::strlen(text)); }

struct Click {
    const char *legend;
    std::function<void(TControlForm &)> set; // controls changed before the click
    void (TControlForm::*handler)(QObject *);
    Bytes nmea, binr, binr2; // what each protocol sends
};

void Keep(TControlForm &) {}

const Click Clicks[] = {
    {"restart cold", Keep, &TControlForm::RestartSpeedButtonClick, Text("$PORST,F*20\r\n"),
     Binr(0x01, {0, 1, 0x21, 1, 0, 0}), Binr2({0x06, 0x00})},
    {"restart warm", [](TControlForm &f) { f.WarmRadioButton->setChecked(true); },
     &TControlForm::RestartSpeedButtonClick, Text("$PORST,W*31\r\n"), Binr(0x01, {0, 1, 0x21, 1, 0, 1}),
     {0xA5, 0x5A, 0xB5, 0x5B, 0x02, 0x00, 0x06, 0x01, 0x87, 0xBA}},
    {"systems GPS GLN SBAS", Keep, &TControlForm::SatSystemSpeedButtonClick,
     Text("$PKON1,0,10,,,0000,A*5B\r\n"), {0x10, 0x0D, 0x02, 0x0A, 0x10, 0x03}, Binr2({0x03, 1, 0, 0, 0, 0x07})},
    {"systems GLN alone",
     [](TControlForm &f) {
         f.GPSCheckBox->setChecked(false);
         f.SBASCheckBox->setChecked(false);
     },
     &TControlForm::SatSystemSpeedButtonClick, Text("$PKON1,0,2,,,0000,A*68\r\n"),
     {0x10, 0x0D, 0x02, 0x02, 0x10, 0x03}, Binr2({0x03, 1, 0, 0, 0, 0x01})},
    {"systems GPS alone, all four for BINR2",
     [](TControlForm &f) {
         f.GLNCheckBox->setChecked(false);
         f.SBASCheckBox->setChecked(false);
         f.GLLCheckBox->setChecked(true);
     },
     &TControlForm::SatSystemSpeedButtonClick, Text("$PKON1,0,1,,,0000,A*6B\r\n"), Binr(0x0D, {0x02, 0x01}),
     Binr2({0x03, 1, 0, 0, 0, 0x0A})},
    {"elevation 16", [](TControlForm &f) { for (int i = 0; i < 11; ++i) emit f.ElevationUpDown->Clicked(UpDownButton::Up); },
     &TControlForm::ElevationSpeedButtonClick, Text("$PONAV,,16,,,*6D\r\n"),
     {0x10, 0x0D, 0x03, 0x10, 0x10, 0x64, 0x00, 0x00, 0x10, 0x03}, Binr2({0x03, 2, 0, 0, 0, 0, 16})},
    {"max rms 1000", [](TControlForm &f) { for (int i = 0; i < 80; ++i) emit f.MaxRMSUpDown->Clicked(UpDownButton::Up); },
     &TControlForm::MaxRMSSpeedButtonClick, {}, Binr(0x0D, {0x03, 0x7F, 0x64, 0xE8, 0x03}),
     Binr2({0x03, 4, 0, 0, 0, 0, 0, 0xE8, 0x03})},
    {"filter 1.0", Keep, &TControlForm::FilterSpeedButtonClick, Text("$PONAV,,,,,10*6B\r\n"),
     Binr(0x0D, {0x04, 0x00, 0x00, 0x80, 0x3F}), Binr2({0x04, 1, 0, 0, 0, 10})},
    {"filter 2.5", [](TControlForm &f) { f.FilterMaskEdit->setText("2.5"); }, &TControlForm::FilterSpeedButtonClick,
     Text("$PONAV,,,,,25*6D\r\n"), Binr(0x0D, {0x04, 0x00, 0x00, 0x20, 0x40}), Binr2({0x04, 1, 0, 0, 0, 25})},
    {"rate 20", [](TControlForm &f) { f.PVTRateComboBox->setCurrentText("20"); },
     &TControlForm::PVTRateSpeedButtonClick, Text("$PONAV,,,20,,*68\r\n"), Binr(0xD7, {0x02, 20}),
     Binr2({0x04, 4, 0, 0, 0, 0, 0, 0, 5})},
    {"rate 100", [](TControlForm &f) { f.PVTRateComboBox->setCurrentText("100"); },
     &TControlForm::PVTRateSpeedButtonClick, Text("$PONAV,,,100,,*5B\r\n"), Binr(0xD7, {0x02, 100}),
     Binr2({0x04, 4, 0, 0, 0, 0, 0, 0, 1})},
    {"solution 2D and RAIM", Keep, &TControlForm::PVTSetSpeedButtonClick, {}, Binr(0xD7, {0x07, 3, 0}),
     Binr2({0x04, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    {"solution 3D and RAIM", [](TControlForm &f) { f._2DCheckBox->setChecked(false); },
     &TControlForm::PVTSetSpeedButtonClick, {}, Binr(0xD7, {0x07, 7, 0}),
     Binr2({0x04, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
    {"solution 3D without RAIM",
     [](TControlForm &f) {
         f._2DCheckBox->setChecked(false);
         f.RAIMCheckBox->setChecked(false);
     },
     &TControlForm::PVTSetSpeedButtonClick, {}, Binr(0xD7, {0x07, 4, 0}),
     Binr2({0x04, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3})},
    {"typed sentence", [](TControlForm &f) { f.NMEAEdit->setText("PORST,W"); }, &TControlForm::NMEASendButtonClick,
     Text("$PORST,W*31\r\n"), Text("$PORST,W*31\r\n"), Text("$PORST,W*31\r\n")},
    {"typed sentence with its $", [](TControlForm &f) { f.NMEAEdit->setText("$PORST,W"); },
     &TControlForm::NMEASendButtonClick, Text("$PORST,W*31\r\n"), Text("$PORST,W*31\r\n"), Text("$PORST,W*31\r\n")},
    {"typed sentence with its checksum", [](TControlForm &f) { f.NMEAEdit->setText("$PORST,W*31"); },
     &TControlForm::NMEASendButtonClick, Text("$PORST,W*31\r\n"), Text("$PORST,W*31\r\n"), Text("$PORST,W*31\r\n")},
};

class ControlWindow : public RecordingTest, public testing::WithParamInterface<Protocol> {
protected:
    // What the receiver got after the click, once it stops growing.
    Bytes Received(size_t expected)
    {
        ServeUntil([&] { return sim->ReceivedBytes().size() >= expected; }, 2000);
        Serve(50);
        return sim->TakeReceivedBytes();
    }
};

TEST_P(ControlWindow, EachButtonSendsItsCommand)
{
    const Protocol protocol = GetParam();
    TMainForm &main = StartWithSimulator(protocol, 1);
    Record();
    ASSERT_EQ(Rec().Mode(), RecorderMode::Record);
    for (const Click &click : Clicks) {
        SCOPED_TRACE(click.legend);
        delete program->windows.ControlForm; // a window with the initial values
        auto *form = new TControlForm(Rec());
        program->windows.ControlForm = form;
        click.set(*form);
        Received(0);
        (form->*click.handler)(nullptr);
        const Bytes &expected = protocol == Protocol::Nmea ? click.nmea : protocol == Protocol::Binr ? click.binr : click.binr2;
        EXPECT_EQ(Received(expected.size()), expected);
        // A sentence sent shows as it would be typed; nothing else shows.
        const std::string sent(expected.begin(), expected.end());
        const std::string shown = sent.starts_with('$') ? sent.substr(1, sent.find('*') - 1) : "";
        EXPECT_EQ(form->NMEAEdit->text().toStdString(), shown);
    }
    main.StopButtonClick(main.StopButton);
}

INSTANTIATE_TEST_SUITE_P(Protocols, ControlWindow, testing::Values(Protocol::Nmea, Protocol::Binr, Protocol::Binr2),
                         [](const testing::TestParamInfo<Protocol> &info) {
                             return std::string(info.param == Protocol::Nmea ? "Nmea" : info.param == Protocol::Binr ? "Binr" : "Binr2");
                         });

TEST_F(RecordingTest, ControlWindowSendsSettingsOnlyWhileRecording)
{
    TMainForm &main = StartWithSimulator(Protocol::Binr, 1);
    TControlForm &form = *program->windows.ControlForm;
    EXPECT_FALSE(main.ControlCheckBox->isEnabled());
    Rec().Link().OpenPort(SerialLink::SimulatorName, 115200, Parity::Odd); // open, but not recording
    Serve(50);
    sim->ClearReceivedBytes();
    for (const Click &click : Clicks)
        if (click.handler != &TControlForm::NMEASendButtonClick)
            (form.*click.handler)(nullptr);
    form.NMEAEdit->setText("PORST,F");
    form.NMEASendButtonClick(nullptr);
    ServeUntil([&] { return !sim->ReceivedBytes().empty(); }, 2000);
    Serve(50);
    EXPECT_EQ(sim->ReceivedBytes(), Text("$PORST,F*20\r\n")) << "only NMEA Send goes out outside REC";
    EXPECT_EQ(form.NMEAEdit->text(), "PORST,F");
}

// The frames of a command sequence, one after another, as the receiver gets them.
Bytes Frames(const CommandSequence &sequence)
{
    Bytes bytes;
    for (const FramedCommand &command : sequence)
        bytes.insert(bytes.end(), command.bytes, command.bytes + command.length);
    return bytes;
}

// A click while the BINR receiver is being configured (requests spaced over
// about 1.4 s) goes out after the last request, not between two of them; a
// click while a recording is being stopped goes nowhere, the receiver having
// been told to stop, and the status line says so.
TEST_F(RecordingTest, ControlWindowKeepsClearOfTheSetUpAndTheStop)
{
    TMainForm &main = StartWithSimulator(Protocol::Binr, 1);
    TControlForm &form = *program->windows.ControlForm;
    const Bytes systems = {0x10, 0x0D, 0x02, 0x0A, 0x10, 0x03};
    sim->ClearReceivedBytes();
    main.RecordButtonClick(main.RecordButton);
    ASSERT_EQ(Rec().Mode(), RecorderMode::Record);
    ASSERT_TRUE(Rec().CommandsPending());
    form.SatSystemSpeedButtonClick(nullptr);
    ASSERT_TRUE(ServeUntil([&] { return !Rec().CommandsPending(); }, 5000));
    Serve(50);
    Bytes expected = Frames(DriverOf(Protocol::Binr).outputStart(false));
    expected.insert(expected.end(), systems.begin(), systems.end());
    EXPECT_EQ(sim->TakeReceivedBytes(), expected);

    main.StopButtonClick(main.StopButton);
    ASSERT_TRUE(Rec().StoppingRecording());
    form.SatSystemSpeedButtonClick(nullptr);
    EXPECT_EQ(main.InfoLabel->text().toStdString(), "Not sent: the recording is stopping");
    form.NMEAEdit->setText("PORST,F");
    form.NMEASendButtonClick(nullptr);
    ASSERT_TRUE(ServeUntil([&] { return Rec().Mode() == RecorderMode::Stop; }, 5000));
    Serve(50);
    EXPECT_EQ(sim->ReceivedBytes(), Frames(DriverOf(Protocol::Binr).outputStop(false)));
}

// 78 characters with the "$" fit; one more is refused, and so is a wrong
// checksum; nothing goes out for either.
TEST_F(RecordingTest, ControlWindowRefusesATooLongOrMischeckedSentence)
{
    TMainForm &main = StartWithSimulator(Protocol::Nmea, 1);
    TControlForm &form = *program->windows.ControlForm;
    Rec().Link().OpenPort(SerialLink::SimulatorName, 115200, Parity::None);
    Serve(50);
    sim->ClearReceivedBytes();
    for (const char *wrong : {"PORST,F*21", "PORST,F*2", "PORST,F*20X"}) {
        form.NMEAEdit->setText(wrong);
        form.NMEASendButtonClick(nullptr);
        EXPECT_EQ(main.InfoLabel->text(), "Wrong NMEA checksum: *20 expected") << wrong;
    }
    const QString longest(77, 'A');
    form.NMEAEdit->setText(longest + "B");
    form.NMEASendButtonClick(nullptr);
    EXPECT_TRUE(main.InfoLabel->text().startsWith("NMEA text too long"));
    EXPECT_EQ(form.NMEAEdit->text(), longest + "B") << "the text stays for correction";
    form.NMEAEdit->setText(longest);
    form.NMEASendButtonClick(nullptr);
    ServeUntil([&] { return !sim->ReceivedBytes().empty(); }, 2000);
    Serve(50);
    const Bytes received = sim->ReceivedBytes();
    ASSERT_EQ(received.size(), 78u + 5u) << "only the sentence that fits went out";
    EXPECT_EQ(received[0], '$');
}

} // namespace
