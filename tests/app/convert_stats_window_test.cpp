// talvenor-convert --stats prints what the statistics window shows after the
// same recording has been played in the program with the same filters.

#include "convert_run.h"
#include "coord_time_text.h"
#include "program_fixture.h"
#include "split_fields.h"
#include "statistic_form.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <numbers>
#include <sstream>

namespace {

struct WindowCase {
    const char *name;
    Protocol protocol;
    const char *file;
    const char *hdop, *vdop; // as typed into the window
    bool diff, threeD;
    const char *options; // the same filters for the tool
};

void PrintTo(const WindowCase &c, std::ostream *os) { *os << c.name; }

class StatsMatchWindow : public ProgramTest, public testing::WithParamInterface<WindowCase> {
protected:
    // The tool's row, split at its tabs.
    std::vector<std::string> ToolRow(const WindowCase &c)
    {
        const char *protocols[] = {"nmea", "binr", "binr2"};
        const std::vector<std::string> lines = Split(
            RunConvert(dir, std::string("--stats --protocol ") + protocols[int(c.protocol)] + " " + c.options + " " + c.file),
            '\n');
        return lines.size() < 2 ? std::vector<std::string>() : Split(lines[1], '\t');
    }
};

std::string Text(const QLabel *label) { return label->text().toLatin1().toStdString(); }

TEST_P(StatsMatchWindow, SameCountsMeanAndRms)
{
    const WindowCase &c = GetParam();
    fs::copy_file(fs::path(TALVENOR_DEMO_DIR) / c.file, dir / c.file);
    TMainForm &main = Start();
    main.ProtComboBox->setCurrentIndex(int(c.protocol));
    main.ProtComboBoxChange(main.ProtComboBox);
    main.StatisticCheckBox->click();
    TStatisticForm &statistic = *program->windows.StatisticForm;
    statistic.HDOPEdit->setText(c.hdop);
    statistic.VDOPEdit->setText(c.vdop);
    statistic.DiffCheckBox->setChecked(c.diff);
    statistic.ObsCheckBox->setChecked(true);
    statistic._3DCheckBox->setChecked(c.threeD);
    Rec().SetFileName(c.file);
    main.RewindButtonClick(main.RewindButton);
    ASSERT_TRUE(WaitForStop());
    statistic.RepaintIfPending();

    const std::vector<std::string> row = ToolRow(c);
    ASSERT_EQ(row.size(), 13u);
    EXPECT_EQ(row[1], Text(statistic.NallLabel));
    EXPECT_EQ(row[2], Text(statistic.NLabel));
    EXPECT_NE(row[2], "0");
    constexpr double radians = std::numbers::pi / 180;
    EXPECT_EQ(LatitudeText(std::stod(row[4]) * radians).c_str(), Text(statistic.LatLabel));
    EXPECT_EQ(LongitudeText(std::stod(row[5]) * radians).c_str(), Text(statistic.LonLabel));
    EXPECT_EQ(row[7], Text(statistic.rms2DLabel));
    EXPECT_EQ(row[8], Text(statistic.rmsHLabel));
}

INSTANTIATE_TEST_SUITE_P(
    Demos, StatsMatchWindow,
    testing::Values(WindowCase{"nmea", Protocol::Nmea, "demo.nme", "0.0", "0.0", false, false, ""},
                    WindowCase{"nmea_dops", Protocol::Nmea, "demo.nme", "0.8", "1.2", false, false,
                               "--max-hdop 0.8 --max-vdop 1.2"},
                    WindowCase{"binr_hdop_3d", Protocol::Binr, "demo.dat", "0.8", "0.0", false, true,
                               "--max-hdop 0.8 --3d"},
                    WindowCase{"binr2_vdop", Protocol::Binr2, "demo.b2", "0.0", "1.1", false, false,
                               "--max-vdop 1.1"}),
    [](const testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

} // namespace
