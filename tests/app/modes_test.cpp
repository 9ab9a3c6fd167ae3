/*
 * Checks how the main window reflects the recorder: the word, colour, title and symbol of a mode,
 * the controls enabled after a transport button, and the behaviour of minimising and of the port
 * list. The symbol cases hand a mode straight to ShowMode() and need no recording. The tests that
 * play first write a file of '$' bytes, then start the program, name the file and call the button
 * handlers. They wait for the playback to stop before they end.
 */
#include "program_fixture.h"
#include "position_form.h"
#include "serial_link.h"
#include "statistic_form.h"
#include "visual_form.h"

#include <QGuiApplication>

namespace {

const QColor lime(0, 255, 0), red(255, 0, 0), black(0, 0, 0);

// The word and the title are separate fields because one does not follow from the other: fast play
// shows "  FF" with two leading spaces but has "FF" in its title, and record shows " REC" under a
// title ending in NONE. The points in `inked` must have the case's colour, those in `blank` must
// be black.
struct ModeCase {
    const char *name;
    RecorderMode mode;
    const char *word;
    const char *title;
    QColor ink;
    std::vector<QPoint> inked, blank;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModeCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const ModeCase &c, std::ostream *os) { *os << c.name; }

class ModeSymbol : public ProgramTest, public testing::WithParamInterface<ModeCase> {};

// The symbols on the 25 x 25 bitmap: lines of the 2-pixel pen at their
// corner points, black away from them. The ellipse's box excludes its right
// and bottom edges, so the circle touches x = 23 and y = 23.
TEST_P(ModeSymbol, DrawsWordTitleAndSymbol)
{
    const ModeCase &c = GetParam();
    TMainForm &main = Start();
    main.ShowMode(c.mode);
    EXPECT_EQ(main.ActionLabel->text(), c.word);
    EXPECT_EQ(main.ActionLabel->palette().color(QPalette::WindowText), c.ink);
    EXPECT_EQ(main.ApplicationTitle(), c.title);
    const OffscreenBitmap &bitmap = main.ActionBitmap();
    for (QPoint p : c.inked)
        EXPECT_EQ(bitmap.Pixel(p.x(), p.y()), c.ink) << "at " << p.x() << "," << p.y();
    for (QPoint p : c.blank)
        EXPECT_EQ(bitmap.Pixel(p.x(), p.y()), black) << "at " << p.x() << "," << p.y();
    // QImage treats images of different formats as unequal, so the label's pixmap is brought to
    // RGB32 before the comparison.
    EXPECT_EQ(main.ActionImage->pixmap().toImage().convertToFormat(QImage::Format_RGB32), bitmap.Image());
}

// The points follow the outline and probe the gaps. For Pause, row 12 meets ink at x = 1, 8, 17
// and 24 and black at 4, 12 and 20, which is two separate hollow boxes.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeSymbol,
    testing::Values(
        ModeCase{"Sync", RecorderMode::Sync, "SYNC", "TALVENOR - SYNC", lime, {{1, 12}, {6, 1}, {12, 12}, {18, 23}, {24, 12}}, {{6, 12}, {18, 12}}},
        ModeCase{"Open", RecorderMode::Open, "OPEN", "TALVENOR - OPEN", lime, {{12, 12}, {12, 1}, {12, 18}, {12, 24}, {1, 21}}, {{12, 21}, {12, 6}}},
        ModeCase{"Play", RecorderMode::Play, "PLAY", "TALVENOR - PLAY", lime, {{1, 12}, {12, 12}, {6, 6}}, {{6, 12}, {20, 12}}},
        ModeCase{"FastPlay", RecorderMode::FastPlay, "  FF", "TALVENOR - FF", lime, {{1, 12}, {13, 12}, {24, 12}}, {{6, 12}, {17, 12}}},
        ModeCase{"Pause", RecorderMode::Pause, "PAUSE", "TALVENOR - PAUSE", lime, {{1, 12}, {8, 12}, {17, 12}, {24, 12}}, {{4, 12}, {12, 12}, {20, 12}}},
        ModeCase{"Stop", RecorderMode::Stop, "STOP", "TALVENOR - STOP", lime, {{1, 12}, {12, 1}, {24, 12}, {12, 23}}, {{12, 12}, {5, 5}}},
        ModeCase{"Record", RecorderMode::Record, " REC", "TALVENOR - NONE", red, {{12, 1}, {1, 12}, {23, 12}, {12, 23}}, {{12, 12}, {1, 1}, {24, 24}}}),
    [](const testing::TestParamInfo<ModeCase> &info) { return info.param.name; });

using ControlStates = ProgramTest;

TEST_F(ControlStates, FollowTheModeOfEachTransportButton)
{
    WriteFile("long.nme", std::vector<uint8_t>(200000, '$'));
    TMainForm &main = Start();
    Rec().SetFileName("long.nme");
    // One character per control in the order of the list, '1' for enabled. "00011100" under play
    // therefore leaves fast play, pause and stop to click, and locks the protocol box.
    auto states = [&] {
        std::string s;
        for (QWidget *w : std::initializer_list<QWidget *>{main.SynchroButton, main.EjectButton, main.PlayButton,
                                                           main.RewindButton, main.PauseButton, main.StopButton,
                                                           main.RecordButton, main.ProtComboBox})
            s += w->isEnabled() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(states(), "11110001") << "at start";
    main.PlayButtonClick(main.PlayButton);
    EXPECT_EQ(states(), "00011100");
    main.RewindButtonClick(main.RewindButton);
    EXPECT_EQ(states(), "00101100");
    main.PauseButtonClick(main.PauseButton);
    EXPECT_EQ(states(), "00110100");
    main.StopButtonClick(main.StopButton);
    // This differs from the start in the seventh character: the record button is enabled now.
    EXPECT_EQ(states(), "11110011");
    EXPECT_FALSE(main.RawDataCheckBox->isEnabled()) << "NMEA leaves raw data as it was";
    ASSERT_TRUE(WaitForStop());
}

} // namespace

namespace {

// The title bar and the taskbar read the mode's title alone: no application
// name is added to it.
TEST_F(ControlStates, WindowTitleIsTheModeTitleAlone)
{
    WriteFile("short.nme", std::vector<uint8_t>(100, '$'));
    TMainForm &main = Start();
    Rec().SetFileName("short.nme");
    // No stop button is clicked here: the playback reaches the end of its 100 bytes and the mode
    // goes to Stop by itself.
    main.RewindButtonClick(main.RewindButton);
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(main.windowTitle(), "TALVENOR - STOP");
    EXPECT_FALSE(QGuiApplication::applicationDisplayName().startsWith("TALVENOR - "))
        << "a display name would be added to every title";
}

// Minimising takes the shown windows along, and restoring brings them back.
TEST_F(ControlStates, MinimiseAndRestoreTheWholeGroup)
{
    TMainForm &main = Start();
    main.PositionCheckBox->click();
    main.VisualCheckBox->click();
    // If the window had not been shown, the checks after minimising would pass without proving
    // anything.
    ASSERT_TRUE(program->windows.PositionForm->isVisible());
    main.MinimizeSpeedButton->click();
    EXPECT_TRUE(main.isMinimized());
    EXPECT_FALSE(program->windows.PositionForm->isVisible());
    EXPECT_FALSE(program->windows.VisualForm->isVisible());
    main.showNormal();
    EXPECT_TRUE(program->windows.PositionForm->isVisible());
    EXPECT_TRUE(program->windows.VisualForm->isVisible());
    EXPECT_FALSE(program->windows.StatisticForm->isVisible()) << "a window that was hidden stays hidden";
}

// Opening the port list reads the ports again and keeps the chosen one.
TEST_F(ControlStates, PortListKeepsTheChosenPort)
{
    TMainForm &main = Start();
    main.PortComboBox->setCurrentIndex(main.PortComboBox->findText(SerialLink::SimulatorEntry));
    main.PortComboBoxDropDown();
    EXPECT_EQ(main.PortComboBox->currentText(), SerialLink::SimulatorEntry);
    // The box shows the entry's text while the recorder holds the port's name, so both are
    // checked.
    EXPECT_EQ(Rec().PortName(), SerialLink::SimulatorName);
    // The entry is added to the box alone, so the next reading of the ports does not find it and
    // the choice falls back to NONE.
    main.PortComboBox->addItem("ttyNOPE9 - unplugged");
    main.PortComboBox->setCurrentIndex(main.PortComboBox->count() - 1);
    main.PortComboBoxDropDown();
    EXPECT_EQ(main.PortComboBox->currentText(), "NONE") << "a port that is no longer listed";
}

} // namespace
