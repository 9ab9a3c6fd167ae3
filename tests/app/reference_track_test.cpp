// The visual window against a reference track: a moving simulated receiver
// played with its truth loaded as the track shows each solution's errors,
// the same errors and figures that talvenor-convert --compare gives for the
// same files; clearing the track returns to the fixed point.

#include "accuracy_texts.h"
#include "convert_run.h"
#include "nmea_messages.h"
#include "offscreen_bitmap.h"
#include "program_fixture.h"
#include "scenario.h"
#include "serve_events.h"
#include "split_fields.h"
#include "statistic_form.h"
#include "toolkit_font.h"
#include "truth_rows.h"
#include "visual_form.h"
#include "visual_palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// Unix time in milliseconds of the first epoch. The simulator options and each computed epoch
// start from this one value, so the recording and the truth rows share a clock and can be matched
// by time.
constexpr int64_t StartMs = 1765800000000;
constexpr int radiusOneMetre = 18;

std::string Text(const QLabel *label) { return label->text().toLatin1().toStdString(); }

class ReferenceTrackWindow : public ProgramTest {
protected:
    std::vector<std::string> said; // the visual window's status texts

    // 40 s of a receiver going round a 10 m circle at 1 Hz as rx.nme, and
    // its truth every 2 s from the second second on as truth.csv.
    void WriteReceiverAndTruth()
    {
        // One scenario feeds both files: the same SimEpoch is written as NMEA text and, for some
        // seconds, as a truth row. The errors found later are therefore those of the simulated
        // receiver and of its NMEA rounding, not of two separate simulations.
        SimulatorOptions options;
        options.protocol = Protocol::Nmea;
        options.startUnixMs = StartMs;
        Scenario scenario(options);
        std::string recording, truth;
        TrackText row;
        TruthHead(row);
        truth += row.view();
        for (int i = 0; i < 40; ++i) {
            SimEpoch e;
            scenario.Compute(i, StartMs + i * 1000, e);
            NmeaText text;
            AppendNmeaEpoch(text, e, options);
            recording.append(text.data(), text.size());
            // Odd seconds 1, 3, ... 39 give the 20 rows that the status text counts later. Second
            // 39 is also the last epoch of the recording, so the newest solution has a truth row
            // of its own.
            if (i >= 1 && i % 2 == 1) {
                row.Clear();
                TruthRow(row, e);
                truth += row.view();
            }
        }
        WriteFile("rx.nme", std::vector<uint8_t>(recording.begin(), recording.end()));
        WriteFile("truth.csv", std::vector<uint8_t>(truth.begin(), truth.end()));
    }

    // Returns true once the window has said something about the load, whether it succeeded or
    // failed, and false after 60 s of silence. The count of texts is compared, not the text, so a
    // repeated message would count too. StatusSaid must be connected to `said` before the first
    // call.
    bool LoadTrack(TVisualForm &visual, const std::string &name)
    {
        const size_t before = said.size();
        visual.LoadReferenceTrack(QString::fromStdString((dir / name).string()));
        return ServeEventsUntil([&] { return said.size() != before; }, 60000);
    }
};

TEST_F(ReferenceTrackWindow, ShowsTheErrorsAgainstTheTrackAsTheToolMeasuresThem)
{
    WriteReceiverAndTruth();
    // The tool prints a header and one summary row, and the same run leaves the errors of each
    // epoch in rx.errors.csv, which is read below. It must run before that file is opened.
    const std::vector<std::string> lines = Split(RunConvert(dir, "--protocol nmea --compare truth.csv --to csv rx.nme"), '\n');
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::string> row = Split(lines[1], '\t');
    ASSERT_EQ(row.size(), 13u);
    const std::vector<std::string> errors = Split(ReadFile(dir / "rx.errors.csv"), '\n');
    // The truth has only 20 rows, so more than 30 lines here mean that solutions between two truth
    // rows are measured too.
    ASSERT_GT(errors.size(), 30u);
    const std::vector<std::string> newest = Split(errors.back(), ','); // time,east,north,up,...

    TMainForm &main = Start();
    TVisualForm &visual = *program->windows.VisualForm;
    TStatisticForm &statistic = *program->windows.StatisticForm;
    // Connected ahead of the first load, since LoadTrack waits for this list to grow.
    QObject::connect(&visual, &TVisualForm::StatusSaid, [this](const QString &text) { said.push_back(text.toStdString()); });
    Session().SetRadiusStep(radiusOneMetre);
    main.StatisticCheckBox->click();
    main.VisualCheckBox->click();
    visual.FormShow();
    EXPECT_FALSE(visual.ClearTrackItem->isEnabled());

    // A refused track also reports through StatusSaid, so LoadTrack returns true for it and only
    // the text tells the two outcomes apart.
    WriteFile("no_header.csv", {'1', ',', '2', '\n'});
    ASSERT_TRUE(LoadTrack(visual, "no_header.csv"));
    EXPECT_EQ(said.back(),
              "Reference track no_header.csv: a CSV track needs a header naming time, latitude, longitude and height");
    ASSERT_TRUE(LoadTrack(visual, "truth.csv"));
    EXPECT_EQ(said.back(), "Reference track truth.csv: 20 epochs");
    ASSERT_TRUE(Session().TrackInUse());
    EXPECT_TRUE(visual.ClearTrackItem->isEnabled());

    main.ProtComboBox->setCurrentIndex(int(Protocol::Nmea));
    main.ProtComboBoxChange(main.ProtComboBox);
    Rec().SetFileName("rx.nme");
    main.RewindButtonClick(main.RewindButton);
    ASSERT_TRUE(WaitForStop());
    statistic.RefCheckBox->setChecked(true);
    visual.RepaintIfPending();
    statistic.RepaintIfPending();

    // The newest solution's errors: the labels, and its red mark on the plot.
    const double east = std::stod(newest[1]), north = std::stod(newest[2]), up = std::stod(newest[3]);
    auto number = [](const QLabel *label) { return std::stod(Text(label)); };
    // The labels hold rounded text while the tool's file gives its own digits; 0.006 leaves room
    // for half a hundredth of rounding and a little more.
    EXPECT_NEAR(number(visual.dBLabel), north, 0.006);
    EXPECT_NEAR(number(visual.dLLabel), east, 0.006);
    EXPECT_NEAR(number(visual.dHLabel), up, 0.006);
    // The horizontal error is the length of the east and north errors together: 3 east and 4 north
    // would show as 5.
    EXPECT_NEAR(number(visual.dXLabel), std::hypot(east, north), 0.006);
    EXPECT_NEAR(number(visual.dMlLabel), std::stod(row[3]), 0.006);
    EXPECT_NEAR(number(visual.dMbLabel), std::stod(row[4]), 0.006);
    const int w = visual.PlotPicture().Width(), h = visual.PlotPicture().Height();
    // East grows to the right, but pixel rows grow downwards, hence the minus before north. The
    // centre uses integer halves. With a width and height of 401 and a scale of 10, an error of 2
    // east and 2 north falls at 220, 180.
    const int x = visual::PixelOf(east * visual.Scale() + w / 2), y = visual::PixelOf(-north * visual.Scale() + h / 2);
    EXPECT_EQ(visual.PlotPicture().Pixel(x, y), QColor(255, 0, 0)) << x << "," << y;

    // The counts and the statistics' REF figures are the tool's.
    const ComparisonFigures figures = Session().TrackFigures();
    EXPECT_EQ(std::to_string(figures.pairs), row[1]);
    EXPECT_EQ(std::to_string(figures.unmatched), row[2]);
    EXPECT_EQ(row[2], "1") << "the first GGA comes before any date";
    // The whole list is searched because other status texts may have followed this one.
    EXPECT_NE(std::find(said.begin(), said.end(), "Reference track truth.csv: 1 unmatched"), said.end());
    EXPECT_EQ(Text(statistic.Cep50Label), row[6]);
    EXPECT_EQ(Text(statistic.Cep95Label), row[7]);
    EXPECT_EQ(Text(statistic.Drms2Label), row[8]);
    EXPECT_EQ(Text(statistic.V95Label), row[9]);

    // The report names the track it measured against.
    const QImage report = visual.ReportPicture();
    // The expected caption is drawn on a bitmap of the report's size with the same font and
    // colours, then compared with the report pixel by pixel. Only the rectangle of the text is
    // compared, cut at the report's right edge so that no pixel outside the picture is read.
    OffscreenBitmap expected(TVisualForm::ReportWidth, TVisualForm::ReportHeight);
    expected.Fill(Qt::white);
    expected.SetFont(ToolkitFont());
    expected.SetBrushColor(Qt::white);
    expected.SetFontColor(Qt::black);
    const QString about = "about reference track truth.csv, all";
    expected.TextOut(299, 270, about);
    const QSize size = expected.TextExtent(about);
    for (int py = 270; py < 270 + size.height(); ++py)
        for (int px = 299; px < std::min(TVisualForm::ReportWidth, 299 + size.width()); ++px)
            ASSERT_EQ(QColor(report.pixel(px, py)), expected.Pixel(px, py)) << px << "," << py;

    // Back to the fixed point: the offsets from it, and the REF figures about it.
    visual.ClearTrackItemClick(nullptr);
    EXPECT_FALSE(Session().TrackInUse());
    EXPECT_FALSE(visual.ClearTrackItem->isEnabled());
    ASSERT_TRUE(WaitForStop());
    visual.RepaintIfPending();
    const HistoryPoint &current = Session().Current();
    // The height is given as 0 because only the north offset is used below.
    const LocalOffset offset = LocalOffsetFrom(Session().Reference(), {current.latitude, current.longitude, 0});
    EXPECT_EQ(Text(visual.dBLabel), OffsetText(offset.north).toStdString());
    // Keeps the comparison above meaningful: errors against the track belong to a receiver on a 10
    // m circle, so an offset beyond 1000 cannot be a figure left over from the track.
    EXPECT_GT(std::fabs(offset.north), 1000) << "the fixed point lies far from the simulated receiver";
}

} // namespace
