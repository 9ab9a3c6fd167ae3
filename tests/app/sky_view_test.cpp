/*
 * Feeds satellites to the running program as BINR frames, BINR2 frames or GSV sentences and checks
 * the pixels of the sky picture and, in places, of the signal bars. The Receive helpers encode the
 * data and pass the bytes through the recorder's dispatch into its state; ShowSky then has the
 * picture redrawn and copies it to shown, which At and Ring read. That copy goes stale as soon as
 * more data arrives or a box is clicked, so ShowSky has to come between a change and its check.
 * Two table-driven suites cover colours, places and labels, and the remaining tests cover used
 * satellites, system boxes and GSV cycles.
 */
#include "frame_encoders.h"
#include "offscreen_bitmap.h"
#include "program_fixture.h"
#include "satellites_form.h"
#include "snr_form.h"
#include "toolkit_font.h"
#include "visual_form.h"

#include <cmath>

namespace {

// Expected colours are spelled out here and not taken from the program, so a changed colour there
// shows up as a failure.
const QColor black(0, 0, 0), white(255, 255, 255), grey(128, 128, 128), olive(128, 128, 0),
    fuchsia(255, 0, 255);
// A dim colour is the bright one with its channels halved and rounded down, as 255 gives 127.
const QColor gpsBlue(0, 0, 255), gpsDim(0, 0, 127), glonassRed(255, 0, 0), sbasGreen(0, 127, 0),
    gllOrange(255, 127, 0), beidouViolet(150, 0, 200), qzssTeal(0, 150, 150), navicRed(200, 0, 110);

// The image is 295 x 295 with its centre at (147, 147); a circle's box is
// (x - 12, y - 12)-(x + 12, y + 12), so its middle lies half a pixel up and
// left of (x, y).
class SkyView : public ProgramTest {
protected:
    // Belongs to the program and is borrowed here, so it is valid only while the program started
    // in SetUp is running.
    TVisualForm *visual = nullptr;
    // Null until ShowSky or a test fills it, so pixels must not be read before that.
    QImage shown;

    void SetUp() override
    {
        // The base must be set up before Start(), and the window pointer exists only after it.
        ProgramTest::SetUp();
        Start();
        visual = program->windows.VisualForm;
    }

    // One satellite in the units of the protocol that will carry it: the zenith is elevation 90 in
    // BINR and 900 in BINR2. The wide int fields are narrowed by the Receive helpers, so a value
    // must fit the field of the frame.
    struct Raw {
        uint8_t system, number;
        int elevation, azimuth, snr; // BINR2: tenths
    };

    void ReceiveBinr(const std::vector<Raw> &entries)
    {
        BinrSatelliteList list;
        list.count = int(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const Raw &e = entries[i];
            // Elevation is signed in this frame, which lets a case place a satellite below the
            // horizon, such as -5.
            list.entries[i] = {e.system, e.number, 0, int8_t(e.elevation), uint16_t(e.azimuth), uint8_t(e.snr)};
        }
        ByteStream frame;
        AppendFrame(frame, list);
        Receive(Protocol::Binr, frame);
    }

    // Bytes through the recorder's dispatch, as a playback hands them over.
    void Receive(Protocol protocol, const ByteStream &bytes)
    {
        // Playback is held only when it is not already paused in the wanted protocol. Successive
        // calls in one protocol therefore add to the same state, which the tests that send a
        // cycle's sentences or a solution's frames one by one rely on; a fresh hold could drop
        // what was gathered.
        if (Rec().Mode() != RecorderMode::Pause || Rec().ProtocolKind() != protocol)
            HoldPlayback(protocol);
        Rec().ReceiveData(bytes.data(), int32_t(bytes.size()));
    }

    void ReceiveBinr2(const std::vector<Raw> &entries)
    {
        Binr2SatelliteList list;
        list.count = int(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const Raw &e = entries[i];
            // Elevation is unsigned here, so a negative one would wrap to a large angle; cases
            // below the horizon have to use BINR.
            list.entries[i] = {e.system, e.number, 0, uint16_t(e.elevation), uint16_t(e.azimuth), uint16_t(e.snr)};
        }
        ByteStream frame;
        AppendFrame(frame, list);
        Receive(Protocol::Binr2, frame);
    }

    // Takes one sentence without its line end and adds the CRLF that completes it. The sentences
    // passed in carry no checksum.
    void ReceiveGsv(const std::string &text)
    {
        const std::string line = text + "\r\n";
        Receive(Protocol::Nmea, ByteStream(line.begin(), line.end()));
    }

    void ShowSky()
    {
        // The first call switches the sky on by its box. Later calls must not click again, as that
        // would switch it off, so they ask for a new image instead. The box is left checked
        // afterwards.
        if (!visual->SatCheckBox->isChecked())
            visual->SatCheckBox->click();
        else
            visual->RequestImage();
        visual->RepaintIfPending(); // as the dispatch does after each chunk
        // Converted to a format without alpha, so that pixels compare equal to the opaque colours
        // above.
        shown = visual->Image->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The point must lie inside the 295 x 295 picture, since it is not checked here.
    QColor At(int x, int y) const { return QColor(shown.pixel(x, y)); }
    // What the plot under the sky has there: where no satellite is drawn.
    QColor Plain(QPoint p) const { return visual->PlotPicture().Pixel(p.x(), p.y()); }

    // Pixels between 11 and 12 pixels from a circle's middle: its outline.
    std::vector<QColor> Ring(int x, int y) const
    {
        std::vector<QColor> ring;
        for (int py = y - 12; py < y + 12; ++py)
            for (int px = x - 12; px < x + 12; ++px) {
                // The box spans 24 pixels, from x - 12 to x + 11, so its middle is x - 0.5. For x
                // = 147 the leftmost pixel is 135, which is 11.5 from 146.5 and so belongs to the
                // outline.
                const double r = std::hypot(px - (x - 0.5), py - (y - 0.5));
                // A circle on the horizon sticks out of the picture: around x = 294 the box runs
                // to 305, and the pixels from 295 on are skipped.
                if (r >= 11 && r < 12 && shown.valid(px, py))
                    ring.push_back(QColor(shown.pixel(px, py)));
            }
        return ring;
    }
};

// One satellite alone in the sky. The binr2 flag picks the encoder and with it the system
// numbering and the units of the three measured values.
struct SatelliteCase {
    const char *name;
    bool binr2;
    uint8_t system, number;
    int elevation, azimuth, snr;
    QPoint probe; // inside the circle, away from its text
    QColor fill;  // invalid: nothing drawn, the plot shows
};

// GoogleTest finds this by its name and prints the case's name in place of the raw bytes of the
// struct.
void PrintTo(const SatelliteCase &c, std::ostream *os) { *os << c.name; }

class SkySatellite : public SkyView, public testing::WithParamInterface<SatelliteCase> {};

TEST_P(SkySatellite, IsDrawnAtItsPlaceInItsColour)
{
    const SatelliteCase &c = GetParam();
    if (c.binr2)
        ReceiveBinr2({{c.system, c.number, c.elevation, c.azimuth, c.snr}});
    else
        ReceiveBinr({{c.system, c.number, c.elevation, c.azimuth, c.snr}});
    ShowSky();
    // Where nothing should be drawn, the pixel is compared with the plot beneath and not with a
    // fixed colour, so the check holds whatever the plot has at that point.
    EXPECT_EQ(At(c.probe.x(), c.probe.y()), c.fill.isValid() ? c.fill : Plain(c.probe));
}

// Lies about 10 pixels from the middle of a circle at the centre: inside its radius of 12, but
// left of the label, whose ink would otherwise be read as the fill.
const QPoint zenith(137, 150);
// A default QColor is invalid, which is the mark for a satellite that must not be drawn.
const QColor nothing;

// Distance from the centre is (90 - elevation) / 90 * 147.5, so 30 degrees gives 98.3 and -5 gives
// 155.7, which leaves only the circle's right part in the picture at azimuth 270. Probes are
// shifted from the circle's middle to miss the label. The two protocols number systems
// differently: 1 is GPS in BINR but GLONASS in BINR2, and 2 the reverse. BINR's GPS number 40
// takes the SBAS colour, while BINR2's does not. The bright colour starts at a ratio of 2, so 19
// tenths is still dim.
INSTANTIATE_TEST_SUITE_P(
    Table, SkySatellite,
    testing::Values(SatelliteCase{"ZenithAtTheCentre", false, 1, 7, 90, 0, 45, zenith, gpsBlue},
                    SatelliteCase{"ZenithRightSide", false, 1, 7, 90, 0, 45, {155, 150}, gpsBlue},
                    // 147.5 pixels east of the centre: x 294, on the horizon ring
                    SatelliteCase{"HorizonEast", false, 1, 7, 0, 90, 45, {285, 150}, gpsBlue},
                    SatelliteCase{"HorizonNorth", false, 1, 7, 0, 0, 45, {137, 2}, gpsBlue},
                    // r = 98.3: x = 147 - 69.5, y = 147 + 69.5
                    SatelliteCase{"ThirtyDegreesSouthWest", false, 1, 7, 30, 225, 45, {68, 216}, gpsBlue},
                    SatelliteCase{"BelowTheHorizonOutsideTheRing", false, 1, 7, -5, 270, 45, {1, 150}, gpsBlue},
                    SatelliteCase{"RatioOneIsDim", false, 1, 7, 90, 0, 1, zenith, gpsDim},
                    SatelliteCase{"RatioTwoIsBright", false, 1, 7, 90, 0, 2, zenith, gpsBlue},
                    SatelliteCase{"Glonass", false, 2, 5, 90, 0, 45, zenith, glonassRed},
                    SatelliteCase{"BinrQIsDrawnAsSbas", false, 1, 40, 90, 0, 45, zenith, sbasGreen},
                    SatelliteCase{"Gll", false, 8, 3, 90, 0, 45, zenith, gllOrange},
                    SatelliteCase{"BinrUnknownSystem", false, 3, 3, 90, 0, 45, zenith, nothing},
                    SatelliteCase{"Binr2OneIsGlonass", true, 1, 5, 900, 0, 450, zenith, glonassRed},
                    SatelliteCase{"Binr2TwoIsGps", true, 2, 5, 900, 0, 450, zenith, gpsBlue},
                    SatelliteCase{"Binr2FourIsSbas", true, 4, 125, 900, 0, 450, zenith, sbasGreen},
                    SatelliteCase{"Binr2EightIsGll", true, 8, 5, 900, 0, 450, zenith, gllOrange},
                    SatelliteCase{"Binr2ThreeIsNotDrawn", true, 3, 125, 900, 0, 450, zenith, nothing},
                    SatelliteCase{"Binr2TenthsBelowTwoAreDim", true, 2, 5, 900, 0, 19, zenith, gpsDim},
                    SatelliteCase{"Binr2UnknownIsNotDrawn", true, 6, 5, 900, 0, 450, zenith, nothing},
                    SatelliteCase{"Binr2HasNoQRule", true, 2, 40, 900, 0, 450, zenith, gpsBlue}),
    [](const testing::TestParamInfo<SatelliteCase> &info) { return info.param.name; });

// The satellite stands at the zenith in every case, so that the label is at the picture's centre.
// With a GSV sentence the system, number and snr fields are not used and stay 0.
struct LabelCase {
    const char *name;
    std::string gsv; // a GSV sentence, or empty for the BINR entry below
    uint8_t system, number;
    int snr;
    QString text;
    QColor fill, ink;
};

void PrintTo(const LabelCase &c, std::ostream *os) { *os << c.name; }

class SkyLabel : public SkyView, public testing::WithParamInterface<LabelCase> {};

// Each system's satellites in its colour, marked with the system's letter
// and the number, centred in the circle: the text box's pixels are the
// text drawn alone.
TEST_P(SkyLabel, IsWrittenInTheCircle)
{
    const LabelCase &c = GetParam();
    if (c.gsv.empty())
        ReceiveBinr({{c.system, c.number, 90, 0, c.snr}});
    else
        ReceiveGsv(c.gsv);
    ShowSky();
    // Has the size of the sky picture, so the same coordinates can be compared in both without an
    // offset.
    OffscreenBitmap expected(295, 295);
    expected.Fill(c.fill);
    expected.SetBrushColor(c.fill);
    expected.SetFont(ToolkitFont());
    expected.SetFontColor(c.ink);
    // The width depends on the text and the font, so it is measured and not written down; a label
    // of two characters and one of three are then both centred by the same formula.
    const QSize box = expected.TextExtent(c.text);
    const QPoint at(147 - box.width() / 2, 140);
    expected.TextOut(at.x(), at.y(), c.text);
    // Guards against an empty pass: if no text were drawn in either picture, the boxes would match
    // as plain fill.
    bool inked = false;
    for (int y = at.y(); y < at.y() + box.height(); ++y)
        for (int x = at.x(); x < at.x() + box.width(); ++x) {
            // An assertion that stops at the first difference, as one shifted label would
            // otherwise report a failure for a great many pixels.
            ASSERT_EQ(At(x, y), expected.Pixel(x, y)) << x << "," << y;
            inked = inked || At(x, y) == c.ink;
        }
    EXPECT_TRUE(inked);
}

// Numbers are shortened for the circle: SBAS 125 becomes S25, and GPS 40 of BINR becomes Q8, that
// is 40 - 32. BeiDou, QZSS and NavIC come by GSV, where the talker decides the letter; GB and BD
// both lead to C. The sentences come with and without the field after the signal ratio, and both
// forms must be accepted. A ratio of 0 dims the fill and greys the ink together.
INSTANTIATE_TEST_SUITE_P(
    Table, SkyLabel,
    testing::Values(LabelCase{"Gps", "", 1, 7, 45, "G7", gpsBlue, white},
                    LabelCase{"WeakIsGrey", "", 1, 17, 0, "G17", gpsDim, grey},
                    LabelCase{"Glonass", "", 2, 24, 45, "R24", glonassRed, white},
                    LabelCase{"SbasByItsPrnLess100", "", 4, 125, 45, "S25", sbasGreen, white},
                    LabelCase{"Q", "", 1, 40, 45, "Q8", sbasGreen, white},
                    // Galileo 201 and 202 of the older GSV numbers: no
                    // longer "GA" and "GB", which read as talkers.
                    LabelCase{"Galileo51", "", 8, 51, 45, "E51", gllOrange, white},
                    LabelCase{"Galileo", "", 8, 3, 45, "E3", gllOrange, white},
                    LabelCase{"Beidou", "$GBGSV,1,1,01,21,90,000,45,1", 0, 0, 0, "C21", beidouViolet, white},
                    LabelCase{"BeidouOfBd", "$BDGSV,1,1,01,05,90,000,45", 0, 0, 0, "C5", beidouViolet, white},
                    LabelCase{"Qzss", "$GQGSV,1,1,01,02,90,000,45,1", 0, 0, 0, "J2", qzssTeal, white},
                    LabelCase{"Navic", "$GIGSV,1,1,01,03,90,000,45,5", 0, 0, 0, "I3", navicRed, white}),
    [](const testing::TestParamInfo<LabelCase> &info) { return info.param.name; });

TEST_F(SkyView, UsedSatelliteHasAWhiteOutline)
{
    BinrSolutionStatus status; // GPS 7 used
    // Bit n - 1 stands for GPS n, so GPS 7 is bit 6.
    status.SetGpsUsedMask(1u << 6);
    ByteStream epoch;
    AppendFrame(epoch, status);
    AppendFrame(epoch, BinrPvtVector());
    Receive(Protocol::Binr, epoch);
    // The used satellite is at the centre and the unused one on the eastern horizon, far enough
    // apart for their outlines not to mix. The protocol is unchanged, so the solution sent before
    // stays in force.
    ReceiveBinr({{1, 7, 90, 0, 45}, {1, 8, 0, 90, 45}});
    ShowSky();
    const std::vector<QColor> used = Ring(147, 147);
    // Asks for some white, not for a full ring, since the pixels picked by distance need not match
    // the drawn outline exactly.
    EXPECT_NE(std::count(used.begin(), used.end(), white), 0);
    const std::vector<QColor> unused = Ring(294, 147);
    EXPECT_EQ(std::count(unused.begin(), unused.end(), white), 0);
    // Shows that the second circle was drawn at all; without it, the absence of white would prove
    // nothing.
    EXPECT_NE(std::count(unused.begin(), unused.end(), gpsBlue), 0);
}

TEST_F(SkyView, DiagonalsAndElevationCaptionsOverThePlot)
{
    ShowSky();
    // The first two points have x = y; on the other diagonal x + y is 295, the side of the
    // picture.
    EXPECT_EQ(At(20, 20), olive);
    EXPECT_EQ(At(280, 280), olive);
    EXPECT_EQ(At(20, 275), olive);
    EXPECT_EQ(At(275, 20), olive);
    // Looks for the caption's colour anywhere in a box of 20 x 12 pixels from the given corner, so
    // the check does not depend on the exact shapes of the digits.
    auto inked = [&](QPoint at) {
        for (int y = at.y(); y < at.y() + 12; ++y)
            for (int x = at.x(); x < at.x() + 20; ++x)
                if (At(x, y) == fuchsia)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked({36, 36}));
    EXPECT_TRUE(inked({72, 72}));
    EXPECT_TRUE(inked({107, 107}));
    // Unchecking the box shows the plot again.
    visual->SatCheckBox->click();
    // Taken by hand because ShowSky would check the box again and bring the sky back.
    shown = visual->Image->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(At(20, 20), black);
    EXPECT_FALSE(inked({36, 36}));
}

// The system boxes choose what the sky view draws, not the bars.
TEST_F(SkyView, UncheckedSystemIsLeftOutOfTheSkyOnly)
{
    // Opens the bars window, so that it has a picture to compare with the sky.
    Main().SNRCheckBox->click();
    // The sky must be on first: the panel with the system boxes is disabled until then, and
    // click() on a disabled Qt button does nothing.
    ShowSky();
    visual->GPSCheckBox->click();
    ReceiveBinr({{1, 7, 90, 0, 45}, {2, 5, 0, 90, 45}});
    ShowSky();
    EXPECT_EQ(At(zenith.x(), zenith.y()), Plain(zenith));
    EXPECT_EQ(At(285, 150), glonassRed);
    program->windows.SNRForm->RepaintIfPending(); // as the dispatch does after each chunk
    const QImage bars = program->windows.SNRForm->SNRImage->pixmap().toImage();
    // Bars are 25 pixels apart, so x = 20 falls in the first and 20 + 25 = 45 in the second. GPS
    // keeps its bar although the sky leaves it out.
    EXPECT_EQ(QColor(bars.pixel(20, 20)), gpsBlue);
    EXPECT_EQ(QColor(bars.pixel(45, 20)), glonassRed);
    // No new data is sent: the satellite was only hidden, so it must return from the state the
    // recorder still holds.
    visual->GPSCheckBox->click();
    ShowSky();
    EXPECT_EQ(At(zenith.x(), zenith.y()), gpsBlue);
}

TEST_F(SkyView, SystemBoxesAreBrightOnlyWhileTheSkyIsShown)
{
    // Dim values are the bright ones halved and rounded down, as {255, 127, 0} gives {127, 63, 0}.
    // A system added to the panel needs a row here to have its place and colours checked.
    struct {
        QCheckBox *box;
        QColor bright, dim;
        const char *caption;
    } const boxes[] = {{visual->GPSCheckBox, gpsBlue, gpsDim, "GPS"},
                       {visual->GLNCheckBox, glonassRed, {127, 0, 0}, "GLN"},
                       {visual->SBASCheckBox, sbasGreen, {0, 63, 0}, "SBAS"},
                       {visual->GLLCheckBox, gllOrange, {127, 63, 0}, "GLL"},
                       {visual->BDSCheckBox, beidouViolet, {75, 0, 100}, "BDS"},
                       {visual->QZSSCheckBox, qzssTeal, {0, 75, 75}, "QZS"},
                       {visual->NavICCheckBox, navicRed, {100, 0, 55}, "NIC"}};
    for (const auto &b : boxes) {
        EXPECT_EQ(b.box->text(), b.caption);
        // A box's geometry is relative to its panel, so it is shifted by the panel's position
        // before it is compared with the window's area.
        const QRect inVisual = b.box->geometry().translated(visual->SatSystemPanel->pos());
        EXPECT_TRUE(visual->rect().contains(inVisual)) << b.caption;
        for (const auto &other : boxes)
            EXPECT_TRUE(b.box == other.box || !b.box->geometry().intersects(other.box->geometry())) << b.caption;
    }
    auto expect = [&](bool bright) {
        EXPECT_EQ(visual->SatSystemPanel->isEnabled(), bright);
        for (const auto &b : boxes) {
            // The boxes stay checked in both states; switching the sky off dims and disables them
            // but must not lose the choice of systems.
            EXPECT_TRUE(b.box->isChecked());
            const QPalette &palette = b.box->palette();
            EXPECT_EQ(palette.color(b.box->backgroundRole()), bright ? b.bright : b.dim) << b.box->text().toStdString();
            EXPECT_EQ(palette.color(b.box->foregroundRole()), bright ? white : grey);
        }
    };
    // Checked in the order off, on, off, so that both the starting look and the return to it are
    // covered.
    expect(false);
    visual->SatCheckBox->click();
    expect(true);
    visual->SatCheckBox->click();
    expect(false);
}

// A cycle's satellites reach the sky when its last sentence comes, and the
// sky is redrawn only by the next recomposition of the image.
TEST_F(SkyView, GsvCycleAppearsWhenItsLastSentenceComes)
{
    ShowSky();
    // Reads the picture as it now stands and asks for no redraw, unlike ShowSky, which would hide
    // the difference this test is about.
    auto image = [&] { return visual->Image->pixmap().toImage().convertToFormat(QImage::Format_RGB32); };
    ReceiveGsv("$GPGSV,2,1,05,07,90,000,45,08,45,090,40,09,45,180,40,10,45,270,40");
    // Four of the five satellites have arrived, but the cycle has two sentences, so the sky must
    // still be empty.
    EXPECT_EQ(Rec().State().Sky().count, 0);
    const QImage before = image();
    ReceiveGsv("$GPGSV,2,2,05,11,10,010,40");
    EXPECT_EQ(Rec().State().Sky().count, 5);
    // The state already holds the whole cycle while the picture is untouched: receiving alone does
    // not redraw it.
    EXPECT_EQ(image(), before);
    ShowSky();
    EXPECT_EQ(At(zenith.x(), zenith.y()), gpsBlue);
    // Nothing stands on the eastern horizon yet; satellite 8 is also in the east but at 45
    // degrees, halfway to the centre. This makes the point usable for the BeiDou satellite that
    // follows.
    EXPECT_EQ(At(285, 150), Plain({285, 150}));
    // Another talker's cycle joins the sky; BeiDou's switched off, it
    // leaves the view alone.
    ReceiveGsv("$GBGSV,1,1,01,13,00,090,45");
    visual->BDSCheckBox->click();
    ShowSky();
    // The count is 5 + 1 although BeiDou is switched off, as the boxes filter the drawing and not
    // the recorder's state.
    EXPECT_EQ(Rec().State().Sky().count, 6);
    EXPECT_EQ(At(285, 150), Plain({285, 150}));
    visual->BDSCheckBox->click();
    ShowSky();
    EXPECT_EQ(At(285, 150), beidouViolet);
    EXPECT_EQ(At(zenith.x(), zenith.y()), gpsBlue);
}

// The same through the receive dispatch: a played recording whose last GSV
// cycle is not followed by another leaves the one before it on show.
TEST_F(SkyView, PlayedRecordingShowsTheLastFinishedCycle)
{
    const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    std::string text = gga;
    // A complete cycle of three sentences and eleven satellites, with GPS 7 at the zenith where
    // the probe looks.
    text += "$GPGSV,3,1,11,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45\r\n";
    text += "$GPGSV,3,2,11,05,10,010,30,06,20,020,31,07,90,030,32,08,40,040,33\r\n";
    text += "$GPGSV,3,3,11,09,50,050,34,10,60,060,35,11,70,070,36\r\n";
    text += gga;
    // Announces two sentences but the second does not come. GPS 12 is put on the eastern horizon,
    // a spot the first cycle leaves empty, so it would be noticed if it were drawn.
    text += "$GPGSV,2,1,05,12,00,090,46,13,17,308,41,14,07,344,39,15,22,228,45\r\n";
    text += gga;
    WriteFile("sky.nme", std::vector<uint8_t>(text.begin(), text.end()));
    TMainForm &main = Main();
    // Both windows and the sky are switched on before the play, so that they are updated by the
    // dispatch while the data comes in.
    main.VisualCheckBox->click();
    main.SNRCheckBox->click();
    visual->SatCheckBox->click();
    Rec().SetFileName("sky.nme");
    main.RewindButtonClick(main.RewindButton);
    ASSERT_TRUE(WaitForStop());

    // Copied without ShowSky, to see what the playback itself left in the window.
    shown = visual->Image->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(At(zenith.x(), zenith.y()), gpsBlue) << "GPS 7 of the first cycle";
    EXPECT_EQ(At(285, 150), black) << "GPS 12 of the unfinished cycle";
    program->windows.SNRForm->RepaintIfPending(); // as the dispatch does after each chunk
    const QImage bars = program->windows.SNRForm->SNRImage->pixmap().toImage();
    // The bar with index 10 is probed at x = 25 * 10 + 20 = 270, and a twelfth would be at 295.
    EXPECT_EQ(QColor(bars.pixel(25 * 10 + 20, 30)), gpsBlue) << "eleventh bar";
    EXPECT_NE(QColor(bars.pixel(25 * 11 + 20, 30)), gpsBlue) << "no twelfth";
}

// A new play starts the GSV gathering afresh: the last recording's cycles
// do not stay in the sky beside the next recording's.
TEST_F(SkyView, NewPlayForgetsTheLastRecordingsCycle)
{
    const std::string first = "$GPGSV,2,1,05,07,90,000,45,08,45,090,40,09,45,180,40,10,45,270,40\r\n"
                              "$GPGSV,2,2,05,11,10,010,40\r\n";
    // A single sentence forms a whole cycle. Number 65 under the GP talker lies in the NMEA range
    // for GLONASS, so the satellite can be told from the GPS ones of the first file.
    const std::string second = "$GPGSV,1,1,01,65,00,090,45\r\n";
    WriteFile("first.nme", std::vector<uint8_t>(first.begin(), first.end()));
    WriteFile("second.nme", std::vector<uint8_t>(second.begin(), second.end()));
    TMainForm &main = Main();
    // Each recording is played to its end before the next is chosen, so the first cycle is
    // complete in the state when the second play begins.
    for (const char *name : {"first.nme", "second.nme"}) {
        Rec().SetFileName(name);
        main.RewindButtonClick(main.RewindButton);
        ASSERT_TRUE(WaitForStop()) << name;
    }
    // Five satellites kept from the first recording would make this 6. It is asserted, because the
    // next line reads the first entry.
    ASSERT_EQ(Rec().State().Sky().count, 1);
    EXPECT_EQ(Rec().State().Sky().entries[0].system, SystemGlonass);
}

} // namespace
