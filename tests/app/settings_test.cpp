/*
 * Runs the whole program against settings files laid out in a test folder and checks what it
 * restores, where its windows go, what it saves on exit, and how a file named at start or dropped
 * on it picks the folder and the protocol. Settings are read while Start() builds the windows, so
 * a test writes its files first; program.reset() ends the run and saves, so a saved file is looked
 * at only after it. The checks read the widgets, the session's settings and the recorder together,
 * because one stored value may have to reach all three.
 */
#include "position_form.h"
#include "profile_form.h"
#include "program_fixture.h"
#include "serial_link.h"
#include "satellites_form.h"
#include "about_form.h"
#include "control_form.h"
#include "snr_form.h"
#include "statistic_form.h"
#include "visual_form.h"

#include <QScreen>

using SettingsTest = ProgramTest;

// A file as the Windows program writes it: CRLF line ends, its key order.
const char *const windowsFile =
    "[Position]\r\nLeft=100\r\nTop=50\r\n"
    "[Port]\r\nBaudComboBox=9\r\nProtComboBox=2\r\nRawDataCheckBox=1\r\n"
    "[Other]\r\nmaxAltUpDown=7\r\nRUpDown=12\r\nb_fix=0,973\r\nl_fix=0.655\r\nh_fix=150.5\r\n"
    "[Misc]\r\nsoundEnabled=1\r\nmax_points=500\r\n"
    "[Checked]\r\nPositionCheckBox=1\r\nStatisticCheckBox=1\r\nSatellitesCheckBox=1\r\n"
    "VisualCheckBox=1\r\nProfileCheckBox=1\r\nSNRCheckBox=1\r\n";

TEST_F(SettingsTest, WindowsFileLoadsWithItsCorrections)
{
    // Opened as binary so that the CRLF line ends reach the disk as written on every platform.
    std::ofstream(dir / "talvenor.ini", std::ios::binary) << windowsFile;
    TMainForm &main = Start();
    const Windows &w = program->windows;

    EXPECT_EQ(main.pos(), QPoint(100, 50));
    // The file stores 9, which is not brought back; the box shows 4800 instead. A stored 5 does
    // come back, as 115200, in the test of the exit file below.
    EXPECT_EQ(main.BaudComboBox->currentText(), "4800") << "custom is never restored";
    EXPECT_EQ(Rec().ProtocolKind(), Protocol::Binr2);
    EXPECT_EQ(main.FileLabel->text(), "rgfile.b2");
    EXPECT_TRUE(main.RawDataCheckBox->isChecked());
    EXPECT_TRUE(main.RawDataCheckBox->isEnabled());
    EXPECT_EQ(Session().Settings().maxAltUpDown, 7);
    EXPECT_EQ(Session().Settings().rUpDown, 12);
    // The file has b_fix with a decimal comma and h_fix with a point; both must be read whole, so
    // a reader that stops at the comma would give 0 here.
    EXPECT_DOUBLE_EQ(Session().Reference().latitude, 0.973);
    EXPECT_DOUBLE_EQ(Session().Reference().height, 150.5);
    EXPECT_EQ(main.SoundLabel->text(), "sound on");
    EXPECT_EQ(Session().Settings().maxPoints, 500);

    // The six windows tiled round the main window at its stored place; the
    // profile and the bars under the taller of the two columns.
    const struct {
        // Sums are left unfolded to show the stacking: the main window is 132 high, so the
        // position window starts at 50 + 132 = 182, and the heights 72, 84 and 83 lead on to the
        // profile at 421, with the bars 94 lower at 515. The sky window stands in the second
        // column, 421 to the right of the main window's left edge.
        QWidget *window;
        QPoint at;
    } expected[] = {
        {w.PositionForm, {100, 50 + 132}},
        {w.StatisticForm, {100, 50 + 132 + 72}},
        {w.SatellitesForm, {100, 50 + 132 + 72 + 84}},
        {w.VisualForm, {100 + 421, 50}},
        {w.ProfileForm, {100, 50 + 132 + 72 + 84 + 83}},
        {w.SNRForm, {100, 50 + 132 + 72 + 84 + 83 + 94}},
    };
    // The class name in the message tells which window failed, as the rows carry no name.
    for (const auto &e : expected) {
        EXPECT_TRUE(e.window->isVisible()) << e.window->metaObject()->className();
        EXPECT_EQ(e.window->pos(), e.at) << e.window->metaObject()->className();
    }
    // The [Checked] section has no key for the control window, so nothing in the file can open it.
    EXPECT_FALSE(w.ControlForm->isVisible());
}

// One choice lies below its list and the other above it, so both ends of the range check are
// exercised. The file also has bare LF line ends, which must load as well as CRLF.
TEST_F(SettingsTest, OutOfRangeChoicesFallBack)
{
    std::ofstream(dir / "talvenor.ini", std::ios::binary) << "[Port]\nBaudComboBox=-1\nProtComboBox=7\n";
    TMainForm &main = Start();
    EXPECT_EQ(main.BaudComboBox->currentIndex(), 0);
    EXPECT_EQ(main.ProtComboBox->currentIndex(), 0);
    EXPECT_EQ(Rec().ProtocolKind(), Protocol::Nmea) << "a protocol outside the list reads as NMEA";
    EXPECT_EQ(main.FileLabel->text(), "rgfile.nme");
}

// A settings file in the current folder wins over the desktop's, and so
// does the folder of a file named at start.
TEST_F(SettingsTest, ClassicFileInTheFolderWins)
{
    // An output stream does not create folders, so without this line the desktop's file would
    // silently not be written.
    fs::create_directories(DesktopSettings().parent_path());
    std::ofstream(DesktopSettings(), std::ios::binary) << "[Misc]\r\nmax_points=111\r\n";
    std::ofstream(dir / "talvenor.ini", std::ios::binary) << "[Misc]\r\nmax_points=222\r\n";
    Start();
    EXPECT_EQ(Session().Settings().maxPoints, 222);
    // Ending the run saves the settings, and they must go to the file they came from; the
    // desktop's file is compared byte for byte to show that it was not touched.
    program.reset();
    EXPECT_EQ(ReadFile(DesktopSettings()), "[Misc]\r\nmax_points=111\r\n") << "left alone";

    // With the folder's own file gone, the next start has only the desktop's file to find, so 111
    // must come through.
    fs::remove(dir / "talvenor.ini");
    Start();
    EXPECT_EQ(Session().Settings().maxPoints, 111);
    program.reset();
}

TEST_F(SettingsTest, MissingFileGivesDefaultsAndExitWritesEveryKey)
{
    TMainForm &main = Start();
    // The designed place would reach past the right edge of the 800 pixel wide screen, so the
    // window is pulled left until its frame ends at that edge. The height of 312 needs no
    // correction.
    EXPECT_EQ(main.pos(), QPoint(800 - main.frameGeometry().width(), 312)) << "the designed place, on the screen";
    EXPECT_EQ(main.SoundLabel->text(), "sound off");
    EXPECT_EQ(Session().Settings().maxPoints, 10000);

    // From here to the move, one value is changed in several sections, so that the file saved
    // below shows changed values beside defaults.
    main.SoundButtonClick(main.SoundButton);
    main.BaudComboBox->setCurrentIndex(5);
    main.ProtComboBox->setCurrentIndex(int(Protocol::Binr));
    // The handler is called directly after the index is set, so the result does not depend on
    // which signals the box sends for a change made by code.
    main.ProtComboBoxChange(main.ProtComboBox);
    main.PositionCheckBox->click();
    main.move(10, 20);
    program.reset();

    EXPECT_FALSE(fs::exists(dir / "talvenor.ini")) << "without a file here, the desktop's folder holds the settings";
    // The whole text is compared, so the order of sections and keys, the CRLF ends and the blank
    // line between sections are all fixed by this test. A new setting must be added here at its
    // exact place. The last section is not followed by a blank line.
    EXPECT_EQ(ReadFile(DesktopSettings()),
              "[Position]\r\nLeft=10\r\nTop=20\r\n\r\n"
              "[Port]\r\nBaudComboBox=5\r\nProtComboBox=1\r\nRawDataCheckBox=0\r\n\r\n"
              "[Other]\r\nmaxAltUpDown=0\r\nRUpDown=0\r\nb_fix=0\r\nl_fix=0\r\nh_fix=0\r\n\r\n"
              "[Misc]\r\nsoundEnabled=1\r\nmax_points=10000\r\n\r\n"
              "[Checked]\r\nPositionCheckBox=1\r\nStatisticCheckBox=0\r\nSatellitesCheckBox=0\r\n"
              "VisualCheckBox=0\r\nProfileCheckBox=0\r\nSNRCheckBox=0\r\n\r\n"
              "[Serve]\r\nEnabled=0\r\nAddress=127.0.0.1:10110\r\n"
              "\r\n[Corrections]\r\nAddress=\r\n");

    // The second run reads what the first one saved, which shows that writer and reader agree on
    // the keys and on the meaning of the indexes.
    TMainForm &again = Start();
    EXPECT_EQ(again.pos(), QPoint(10, 20));
    EXPECT_EQ(again.BaudComboBox->currentText(), "115200");
    EXPECT_EQ(Rec().ProtocolKind(), Protocol::Binr);
    EXPECT_EQ(again.SoundLabel->text(), "sound on");
    EXPECT_TRUE(program->windows.PositionForm->isVisible());
}

// Settings without a place (the demo's): the group starts at the designed
// place, moved as little as makes it fit on the screen (the offscreen one is
// 800 x 800); a group wider than the screen starts at its left edge.
TEST_F(SettingsTest, GroupWithoutAPlaceFitsOnTheScreen)
{
    // The checked text becomes the body of the [Checked] section and so decides which windows
    // open; the flag says which edge of the screen the group must then meet.
    struct GroupCase {
        const char *checked;
        bool widerThanScreen;
    };
    const GroupCase cases[] = {
        {"", false},
        {"PositionCheckBox=1\r\nStatisticCheckBox=1\r\n", false},
        {"PositionCheckBox=1\r\nVisualCheckBox=1\r\nSNRCheckBox=1\r\n", true},
    };
    for (const GroupCase &c : cases) {
        // Opening the stream empties the file, so a place saved by the previous round's exit
        // cannot carry over and turn this into a start with a stored place.
        std::ofstream(dir / "talvenor.ini", std::ios::binary) << "[Checked]\r\n" << c.checked;
        TMainForm &main = Start();
        // Starts as a null rectangle, which Qt leaves out of a union, so the first visible window
        // sets the group's bounds.
        QRect group;
        for (QWidget *w : std::initializer_list<QWidget *>{&main, program->windows.PositionForm,
                                                           program->windows.StatisticForm,
                                                           program->windows.VisualForm, program->windows.SNRForm})
            if (w->isVisible())
                group |= w->frameGeometry();
        const QRect screen = main.screen()->availableGeometry();
        // Confirms the case's premise first: if window sizes change so that a group no longer
        // fits, or now fits, the edge compared below would be the wrong one.
        ASSERT_EQ(group.width() > screen.width(), c.widerThanScreen) << c.checked;
        EXPECT_EQ(main.y(), 312) << c.checked << ": the designed height fits";
        // A group that fits is shifted left only until its right edge meets the screen's; one that
        // is too wide is aligned at the left, where the main window stays reachable. Both sides
        // use QRect's right(), which is left + width - 1, so they agree to the pixel.
        EXPECT_EQ(c.widerThanScreen ? group.left() : group.right(), c.widerThanScreen ? screen.left() : screen.right())
            << c.checked;
        program.reset();
    }
}

TEST_F(SettingsTest, StartupArgumentInAnotherFolderPlaysItsNmeaFile)
{
    fs::create_directories(dir / "other");
    // Settings of a BINR2 user: the NMEA file brings its own protocol.
    std::ofstream(dir / "other" / "talvenor.ini", std::ios::binary)
        << "[Port]\r\nProtComboBox=2\r\nRawDataCheckBox=1\r\n[Misc]\r\nsoundEnabled=1\r\n";
    std::ofstream(dir / "other" / "LOG.NME", std::ios::binary) << "$GPGGA,1\r\n";
    TMainForm &main = Start(QString::fromStdString((dir / "other" / "LOG.NME").string()));
    // The program makes the file's folder the current one, and that is why the settings beside the
    // recording are the ones loaded.
    EXPECT_EQ(fs::path(QDir::currentPath().toStdString()), dir / "other");
    EXPECT_EQ(main.SoundLabel->text(), "sound on");
    EXPECT_EQ(main.FileLabel->text(), "LOG.NME");
    EXPECT_EQ(Rec().ProtocolKind(), Protocol::Nmea);
    // Checked before waiting, since the short file soon plays to its end and the mode is then no
    // longer Play.
    EXPECT_EQ(Rec().Mode(), RecorderMode::Play);
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(main.ProtComboBox->currentIndex(), int(Protocol::Nmea));
    EXPECT_FALSE(main.RawDataCheckBox->isEnabled());
    // The search listens a whole second at each rate, as for NMEA.
    main.PortComboBox->setCurrentIndex(main.PortComboBox->findText(SerialLink::SimulatorEntry));
    // The stored protocol was BINR2; an interval of 1000 ms shows that the search follows the
    // protocol the file brought and not the stored one.
    main.SynchroButtonClick(main.SynchroButton);
    EXPECT_EQ(Rec().Mode(), RecorderMode::Sync);
    EXPECT_EQ(Rec().SynchroTimer().interval(), 1000);
    main.StopButtonClick(main.StopButton);
    program.reset();
    // Saving follows the folder too: the exit must not leave a settings file in the folder the
    // program was started from.
    EXPECT_TRUE(fs::exists(dir / "other" / "talvenor.ini"));
    EXPECT_FALSE(fs::exists(dir / "talvenor.ini"));
}

// A binary recording named at start is chosen as a drop chooses it: with the
// protocol of its extension, whatever the settings file says, ready to play.
TEST_F(SettingsTest, StartupArgumentChoosesABinaryRecordingByItsExtension)
{
    const struct {
        const char *name;
        Protocol protocol;
    } cases[] = {{"track.dat", Protocol::Binr}, {"RUN.B2", Protocol::Binr2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(dir / "start");
        // Written anew in each round with protocol 0, NMEA, which contradicts both recordings; the
        // previous round's exit may have saved another choice.
        std::ofstream(dir / "start" / "talvenor.ini", std::ios::binary) << "[Port]\r\nProtComboBox=0\r\n";
        // Two bytes are enough, because the recording is only chosen and not played.
        std::ofstream(dir / "start" / c.name, std::ios::binary) << "\x10\x03";
        TMainForm &main = Start(QString::fromStdString((dir / "start" / c.name).string()));
        EXPECT_EQ(fs::path(QDir::currentPath().toStdString()), dir / "start");
        EXPECT_EQ(main.FileLabel->text().toStdString(), c.name);
        EXPECT_EQ(Rec().ProtocolKind(), c.protocol);
        EXPECT_EQ(main.ProtComboBox->currentIndex(), int(c.protocol));
        EXPECT_EQ(Rec().Mode(), RecorderMode::Stop) << "not played";
        program.reset();
    }
}

// A dropped recording becomes the chosen file with the protocol of its
// extension, ready to play; it is not started.
TEST_F(SettingsTest, DroppedFilesChangeFolderAndOnlyInStop)
{
    TMainForm &main = Start();
    fs::create_directories(dir / "drop");
    const struct {
        const char *name;
        // The order matters: "log" has no extension and so keeps BINR2 from the drop before it.
        // Placed after track.dat it would have to expect BINR.
        Protocol protocol;
    } drops[] = {{"track.dat", Protocol::Binr}, {"TRACK.B2", Protocol::Binr2}, {"log", Protocol::Binr2}};
    for (const auto &drop : drops) {
        // Only the folder exists on disk; choosing a dropped name must work without opening the
        // file.
        main.HandleDroppedFile(QString::fromStdString((dir / "drop" / drop.name).string()));
        EXPECT_EQ(fs::path(QDir::currentPath().toStdString()), dir / "drop");
        EXPECT_EQ(main.FileLabel->text(), drop.name);
        EXPECT_EQ(Rec().ProtocolKind(), drop.protocol) << drop.name << ": a name without a known extension keeps the protocol";
        EXPECT_EQ(main.ProtComboBox->currentIndex(), int(drop.protocol));
        EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    }
    EXPECT_TRUE(main.RawDataCheckBox->isEnabled());

    // Dropped last, after the binary names have left the raw data box enabled, so that the box is
    // seen to change state.
    main.HandleDroppedFile(QString::fromStdString((dir / "drop" / "track.nme").string()));
    EXPECT_EQ(Rec().ProtocolKind(), Protocol::Nmea);
    EXPECT_EQ(main.FileLabel->text(), "track.nme");
    EXPECT_EQ(main.ProtComboBox->currentIndex(), int(Protocol::Nmea));
    EXPECT_FALSE(main.RawDataCheckBox->isEnabled()) << "raw data belongs to the binary protocols";
}

TEST_F(SettingsTest, DraggingTheTitleMovesTheGroupEvenHiddenWindows)
{
    TMainForm &main = Start();
    const QPoint start = main.pos();
    const QPoint control = program->windows.ControlForm->pos();
    const QPoint about = program->windows.AboutForm->pos();
    // Move takes a shift, not a place: 15 to the right and 5 up. The control window has not been
    // opened, yet it must shift equally to keep its place beside the main window when it is shown.
    main.Group().Move(15, -5);
    EXPECT_EQ(main.pos(), start + QPoint(15, -5));
    EXPECT_EQ(program->windows.ControlForm->pos(), control + QPoint(15, -5));
    EXPECT_EQ(program->windows.AboutForm->pos(), about) << "the about window stays";
}
