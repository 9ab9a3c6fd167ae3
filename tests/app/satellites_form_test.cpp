// The PVT status and used satellites window: status words, used and rejected
// satellite rows, the placing of the red rows and the used-satellite list
// across NMEA epochs.

#include "frame_encoders.h"
#include "position_form.h"
#include "program_fixture.h"
#include "receiver_stream.h"
#include "satellites_form.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const QColor black(0, 0, 0), red(255, 0, 0);

using Pairs = std::vector<std::pair<int, int>>;

// Reads the palette's current colour group, which depends on whether the label is enabled. It
// suits the satellite rows; the status words start disabled, so the layout test names their groups
// itself.
QColor Ink(const QLabel *label) { return label->palette().color(QPalette::WindowText); }
std::string Text(const QLabel *label) { return label->text().toLatin1().toStdString(); }

// Keeps the order of the list, so a comparison with Pairs checks the order as well as the
// contents. The first number is the system: 1 for GPS, 2 for GLONASS and 8 for Galileo.
Pairs Entries(const UsedSatelliteList &list)
{
    Pairs out;
    for (const UsedSatellite &s : list)
        out.emplace_back(s.system, s.number);
    return out;
}

class SatellitesForm : public testing::Test {
protected:
    std::unique_ptr<ReceiverStream> stream = std::make_unique<ReceiverStream>();
    // Refers into the object that `stream` owns, so it must be declared after `stream`, and
    // `stream` must not be replaced while a test runs.
    const ReceiverState &state = stream->State(); // the used satellites, as the recorder keeps them
    std::unique_ptr<TSatellitesForm> form = std::make_unique<TSatellitesForm>();

    // Each frame through the stream of `protocol`, its update shown as the
    // receive dispatch shows it.
    void Push(Protocol protocol, const ByteStream &bytes)
    {
        // Selected only when the protocol changes, so that successive calls continue one stream.
        // The NMEA tests send a sentence per call and need the list collected by the earlier ones.
        if (stream->Kind() != protocol)
            stream->Select(protocol);
        // Most bytes only extend a frame. The update is read right after a byte that yields a
        // result, before the next byte goes in, so each change of the used satellites reaches the
        // form even when one block holds several.
        for (uint8_t b : bytes)
            if (stream->PushByte(b).result != 0 && (stream->Update().changes & ReceiverState::UseChanged))
                form->ShowUse(stream->Update().use);
    }

    // Listed from left to right as they stand on the form; Enabled() relies on this order for its
    // text.
    std::vector<QLabel *> Words() const
    {
        return {form->obsLabel,  form->_2dLabel, form->_1dLabel,  form->rtcmLabel, form->raimLabel,
                form->rsLabel,   form->extLabel, form->anomLabel, form->gpsLabel,  form->glnLabel,
                form->sbasLabel, form->gllLabel, form->dsbasLabel, form->rmsLabel};
    }

    // Joins the captions of the lit words with single spaces, such as "obs gps gln", and gives an
    // empty string when none is lit. One comparison thus proves both which words are on and that
    // the others are off.
    std::string Enabled() const
    {
        std::string out;
        for (const QLabel *w : Words())
            if (w->isEnabled())
                out += (out.empty() ? "" : " ") + Text(w);
        return out;
    }

    // Each system has a black row and a red one, except BeiDou, which has only a black row.
    std::vector<QLabel *> Rows() const
    {
        return {form->GPSnumLabel,    form->BadGPSnumLabel, form->GLNnumLabel, form->BadGLNnumLabel,
                form->GLLnumLabel,    form->BadGLLnumLabel, form->BDSnumLabel};
    }

    // A solution status and the position that closes its epoch.
    void Binr(const BinrSolutionStatus &status)
    {
        ByteStream bytes;
        AppendFrame(bytes, status);
        AppendFrame(bytes, BinrPvtVector());
        Push(Protocol::Binr, bytes);
        form->RepaintIfPending();
    }

    // The used satellites go first and the PVT, which carries the status flags, last, so one call
    // changes both the rows and the words. The low byte of the flags holds the status bits and the
    // next byte the system bits.
    void Binr2(uint32_t statusFlags, const Binr2UsedSatellites &used)
    {
        Binr2Pvt pvt;
        pvt.SetStatusFlags(statusFlags);
        ByteStream bytes;
        AppendFrame(bytes, used);
        AppendFrame(bytes, pvt);
        Push(Protocol::Binr2, bytes);
        form->RepaintIfPending();
    }

    // One sentence through the reader and the state; the end of an epoch's
    // GSA sentences is shown, as the receive dispatch shows it.
    void Nmea(const std::string &sentence)
    {
        // The reader needs the line end to complete a sentence. The tests' sentences carry no
        // checksum, and the reader takes them so.
        const std::string line = sentence + "\r\n";
        Push(Protocol::Nmea, ByteStream(line.begin(), line.end()));
        form->RepaintIfPending();
    }

    // A red row begins exactly where its black row ends: a black label at 40 that is 42 wide puts
    // the red one at 82. Pass false for `gll` when no Galileo use has been shown, since that red
    // label may still stand at its design position.
    void ExpectRedPlaced(bool gll) const
    {
        EXPECT_EQ(form->BadGPSnumLabel->x(), form->GPSnumLabel->x() + form->GPSnumLabel->width());
        EXPECT_EQ(form->BadGLNnumLabel->x(), form->GLNnumLabel->x() + form->GLNnumLabel->width());
        if (gll) {
            EXPECT_EQ(form->BadGLLnumLabel->x(), form->GLLnumLabel->x() + form->GLLnumLabel->width());
        }
    }
};

// --- Layout --------------------------------------------------------------------

TEST_F(SatellitesForm, Layout)
{
    EXPECT_EQ(form->size(), QSize(421, 83));
    EXPECT_EQ(form->StaticText1->text(), "PVT STATUS & USED SATELLITES");
    EXPECT_EQ(form->StaticText1->geometry(), QRect(2, 2, 416, 17));
    const struct {
        const QLabel *label;
        const char *caption;
        int x;
    } words[] = {
        {form->obsLabel, "obs", 44},    {form->_2dLabel, "2d", 72},      {form->_1dLabel, "1d", 92},
        {form->rtcmLabel, "rtcm", 112}, {form->raimLabel, "raim", 140},  {form->rsLabel, "rs", 168},
        {form->extLabel, "ext", 184},   {form->anomLabel, "anom", 206},  {form->gpsLabel, "gps", 240},
        {form->glnLabel, "gln", 264},   {form->sbasLabel, "sbas", 286},  {form->gllLabel, "gll", 317},
        {form->dsbasLabel, "dsbas", 334}, {form->rmsLabel, "rms", 372},
    };
    for (const auto &w : words) {
        EXPECT_EQ(Text(w.label), w.caption);
        // The words are disabled at this point, so both colour groups are asked for by name: black
        // for a lit word and mid grey for an unlit one.
        EXPECT_EQ(w.label->palette().color(QPalette::Active, QPalette::WindowText), black);
        EXPECT_EQ(w.label->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(128, 128, 128));
        EXPECT_EQ(w.label->pos(), QPoint(w.x, 20)) << w.caption;
        EXPECT_FALSE(w.label->isEnabled()) << w.caption;
        EXPECT_TRUE(w.label->font().bold());
    }
    // These are the design positions, before any use is shown. The red GLL label starts at 52, not
    // 48 like the other two, which lets a later test tell that BINR has not moved it.
    const struct {
        const QLabel *label;
        QPoint at;
        QColor ink;
    } rows[] = {
        {form->GPSnumLabel, {40, 32}, black}, {form->BadGPSnumLabel, {48, 32}, red},
        {form->GLNnumLabel, {40, 44}, black}, {form->BadGLNnumLabel, {48, 44}, red},
        {form->GLLnumLabel, {40, 56}, black}, {form->BadGLLnumLabel, {52, 56}, red},
        {form->BDSnumLabel, {40, 68}, black},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(Text(r.label), "");
        EXPECT_EQ(r.label->pos(), r.at);
        EXPECT_EQ(Ink(r.label), r.ink);
        EXPECT_TRUE(r.label->font().bold());
    }
    // The captions are found by their text among the form's children. The assertion must end the
    // test when one is not found, because the pointer is used right after it.
    for (const char *caption : {"Status:", "GPS:", "GLN:", "GLL:", "BDS:"}) {
        const QLabel *found = nullptr;
        for (const QLabel *label : form->findChildren<QLabel *>())
            if (label->text() == caption)
                found = label;
        ASSERT_NE(found, nullptr) << caption;
        EXPECT_EQ(found->x(), 8);
        EXPECT_FALSE(found->font().bold());
    }
}

// The darkest grey level that a label draws.
int Darkest(QLabel *label)
{
    // Renders the label and looks at real pixels, so it tests what is drawn and not just what the
    // palette says. A label with nothing darker than white gives 255.
    const QImage image = label->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

TEST_F(SatellitesForm, DisabledWordsDrawGreyEnabledBlack)
{
    // The limits leave room for smoothed glyph edges. Grey ink of level 128 stays above 100, while
    // black ink must reach 40 or less even where thin strokes do not come out fully black. Status
    // bit 7, 0x80, lights "anom".
    EXPECT_GE(Darkest(form->anomLabel), 100);
    BinrSolutionStatus status;
    status.SetStatusFlags(0x80);
    Binr(status);
    EXPECT_LE(Darkest(form->anomLabel), 40);
}

TEST_F(SatellitesForm, StatusWordsDoNotOverlap)
{
    // The labels are picked by their height on the form instead of through Words(), so any other
    // label placed on that line is checked against the words too.
    const auto labels = form->findChildren<QLabel *>();
    for (const QLabel *a : labels)
        for (const QLabel *b : labels)
            if (a != b && a != form->StaticText1 && b != form->StaticText1 && a->y() == 20 && b->y() == 20) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry())) << Text(a) << " / " << Text(b);
            }
}

TEST_F(SatellitesForm, RedLabelsLieBehindTheBlackOnes)
{
    // Qt stacks sibling widgets in the order of the child list, later ones on top, so a smaller
    // index means further back. Should a red label overlap a black one, the black text stays
    // readable.
    const auto children = form->children();
    EXPECT_LT(children.indexOf(form->BadGPSnumLabel), children.indexOf(form->GPSnumLabel));
    EXPECT_LT(children.indexOf(form->BadGLNnumLabel), children.indexOf(form->GLNnumLabel));
    EXPECT_LT(children.indexOf(form->BadGLLnumLabel), children.indexOf(form->GLLnumLabel));
}

// --- Status words ----------------------------------------------------------------

TEST_F(SatellitesForm, BinrStatusWords)
{
    BinrSolutionStatus status;
    // 0x81 sets bits 0 and 7, "obs" and "anom"; 0x06 in the system flags sets bits 1 and 2, "gps"
    // and "gln".
    status.SetStatusFlags(0x81);
    status.SetSystemFlags(0x06);
    Binr(status);
    EXPECT_EQ(Enabled(), "obs anom gps gln");
}

struct BitCase {
    int byte; // 0: A, 1: B
    int bit;
    const char *word; // "" when the bit is not shown
};

// Runs on the same fixture once for each table entry, with a new stream and form each time.
class StatusBit : public SatellitesForm, public testing::WithParamInterface<BitCase> {};

TEST_P(StatusBit, EnablesItsWordAlone)
{
    const BitCase c = GetParam();
    // One bit alone: bit 3 gives 0x08. Comparing the whole text of Enabled() then shows that no
    // second word lights with it.
    const uint8_t value = uint8_t(1u << c.bit);
    BinrSolutionStatus status;
    status.SetStatusFlags(c.byte == 0 ? value : 0);
    status.SetSystemFlags(c.byte == 1 ? value : 0);
    Binr(status);
    EXPECT_EQ(Enabled(), c.word);

    // BINR2: the two low bytes of the PVT status flags, the same table.
    Binr2(0xFFFF0000u | (c.byte == 0 ? value : uint32_t(value) << 8), Binr2UsedSatellites());
    // The upper 16 bits were all set, so they are shown to light nothing. A bit of byte B moves up
    // by eight: "gps", bit 1, becomes 0x0200.
    EXPECT_EQ(Enabled(), c.word);
}

// All 16 bits of the two bytes are covered. Bits 0 and 6 of byte B have no word, which leaves the
// fourteen words of the form.
INSTANTIATE_TEST_SUITE_P(
    Bits, StatusBit,
    testing::Values(BitCase{0, 0, "obs"}, BitCase{0, 1, "2d"}, BitCase{0, 2, "1d"}, BitCase{0, 3, "rtcm"},
                    BitCase{0, 4, "raim"}, BitCase{0, 5, "rs"}, BitCase{0, 6, "ext"}, BitCase{0, 7, "anom"},
                    BitCase{1, 0, ""}, BitCase{1, 1, "gps"}, BitCase{1, 2, "gln"}, BitCase{1, 3, "sbas"},
                    BitCase{1, 4, "gll"}, BitCase{1, 5, "dsbas"}, BitCase{1, 6, ""}, BitCase{1, 7, "rms"}));

TEST_F(SatellitesForm, EveryBitEnablesAllFourteen)
{
    BinrSolutionStatus status;
    status.SetStatusFlags(0xFF);
    status.SetSystemFlags(0xFF);
    Binr(status);
    for (const QLabel *w : Words())
        EXPECT_TRUE(w->isEnabled()) << Text(w);
    // The next message starts from grey.
    status.SetStatusFlags(0x01);
    status.SetSystemFlags(0x00);
    Binr(status);
    // Thirteen words had to go out again, so the words are set from each message afresh and do not
    // add up over messages.
    EXPECT_EQ(Enabled(), "obs");
}

// --- BINR rows --------------------------------------------------------------------

TEST_F(SatellitesForm, BinrUsedRowsAndList)
{
    BinrSolutionStatus status;
    status.SetGpsUsedMask(0x5); // bits 0 and 2
    status.SetGlonassUsedMask(0x2); // bit 1
    Binr(status);
    // Bit n of a mask stands for satellite n + 1, and each satellite takes two digits and a space,
    // so 0x5 reads "01 03 ".
    EXPECT_EQ(Text(form->GPSnumLabel), "01 03 ");
    EXPECT_EQ(Text(form->GLNnumLabel), "02 ");
    EXPECT_EQ(Text(form->GLLnumLabel), "");
    // The list runs by satellite number first and by system within a number, so GLONASS 2 stands
    // between GPS 1 and GPS 3.
    EXPECT_EQ(Entries(state.Used()), (Pairs{{1, 1}, {2, 2}, {1, 3}}));
    ExpectRedPlaced(false);
}

TEST_F(SatellitesForm, BinrRejectedRowsInRed)
{
    BinrSolutionStatus status;
    status.SetGpsUsedMask(0x80000001); // 1 and 32
    // The rejected satellites come as single numbers, not as masks. Below 64 a number is GPS and
    // is shown as it is; from 64 on it is GLONASS and 64 is taken off. Thus 63 stays in the GPS
    // row, 64 becomes "00" and 70 becomes "06".
    status.count = 4;
    status.entries[0].Number = 7;
    status.entries[1].Number = 70;
    status.entries[2].Number = 63;
    status.entries[3].Number = 64;
    Binr(status);
    EXPECT_EQ(Text(form->GPSnumLabel), "01 32 ");
    EXPECT_EQ(Text(form->BadGPSnumLabel), "07 63 ");
    EXPECT_EQ(Text(form->BadGLNnumLabel), "06 00 ");
    EXPECT_EQ(Text(form->BadGLLnumLabel), "");
    EXPECT_EQ(Ink(form->BadGPSnumLabel), red);
    EXPECT_EQ(Ink(form->BadGLNnumLabel), red);
    ExpectRedPlaced(false);
    EXPECT_EQ(form->BadGPSnumLabel->y(), 32);
    EXPECT_EQ(form->BadGLNnumLabel->y(), 44);
    // The GLL red label stays where the design put it.
    EXPECT_EQ(form->BadGLLnumLabel->pos(), QPoint(52, 56));
}

TEST_F(SatellitesForm, BinrNumbersAbove127ReadAsNegativeGps)
{
    BinrSolutionStatus status;
    status.count = 1;
    status.entries[0].Number = 200; // -56 as a signed byte
    Binr(status);
    // 200 - 256 = -56, which is below 64, so the number goes to the GPS row with its sign.
    EXPECT_EQ(Text(form->BadGPSnumLabel), "-56 ");
    EXPECT_EQ(Text(form->BadGLNnumLabel), "");
}

TEST_F(SatellitesForm, BinrAllSixtyFourUsedFillTheList)
{
    BinrSolutionStatus status;
    status.SetGpsUsedMask(0xFFFFFFFF);
    status.SetGlonassUsedMask(0xFFFFFFFF);
    Binr(status);
    // 32 satellites of each system fill the 64 places exactly, and GLONASS 32 comes last. The row
    // text is 32 times three characters, 96.
    EXPECT_EQ(state.Used().Count(), 64);
    EXPECT_EQ(state.Used()[63].system, SystemGlonass);
    EXPECT_EQ(state.Used()[63].number, 32);
    EXPECT_EQ(form->GPSnumLabel->text().size(), 96);
}

TEST_F(SatellitesForm, RowsHoldAtMostThirtyThreeSatellites)
{
    BinrSolutionStatus status;
    status.count = 64;
    // The first 40 entries are GPS 10 to 49. The other 24 run through 64 to 87, each once, so they
    // fill the GLONASS row without reaching its limit.
    for (int i = 0; i < 64; ++i)
        status.entries[i].Number = uint8_t(i < 40 ? 10 + i % 50 : 64 + i % 24);
    Binr(status);
    const std::string gps = Text(form->BadGPSnumLabel);
    // 33 satellites of three characters make 99. The 33rd begins at character 96 and is 10 + 32 =
    // 42.
    EXPECT_EQ(gps.size(), 99u);
    EXPECT_EQ(gps.substr(0, 6), "10 11 ");
    EXPECT_EQ(gps.substr(96), "42 "); // the 33rd satellite; the other 7 are left out
    EXPECT_EQ(form->BadGLNnumLabel->text().size(), 24 * 3);

    // A number that does not fit whole ends the row.
    status.count = 26;
    for (int i = 0; i < 26; ++i)
        status.entries[i].Number = 200; // "-56 ": 4 characters, 24 fit
    Binr(status);
    // 24 entries of four characters make 96; a 25th would end at 100, past the 99 that a row
    // holds, and is not cut short to fit.
    EXPECT_EQ(Text(form->BadGPSnumLabel).size(), 96u);
}

TEST_F(SatellitesForm, BinrReadsTheLastSolutionStatus)
{
    BinrSolutionStatus status;
    status.SetGpsUsedMask(0x1);
    Binr(status);
    EXPECT_EQ(Text(form->GPSnumLabel), "01 ");
    // Showing the same use twice must replace the row, not append to it, or the text would read
    // "01 01 ".
    form->ShowUse(stream->Update().use); // again, with the same value
    form->RepaintIfPending();
    EXPECT_EQ(Text(form->GPSnumLabel), "01 ");
    EXPECT_EQ(state.Used().Count(), 1);
}

// --- BINR2 rows -------------------------------------------------------------------

TEST_F(SatellitesForm, Binr2ReadsOnlyTheMasksItsFlagsAnnounce)
{
    Binr2UsedSatellites used;
    used.Flags = Binr2UsedSatellites::HasGpsUsed | Binr2UsedSatellites::HasGlonassUsed;
    used.GpsUsedMask = 0x3;
    used.GlonassUsedMask = 0x4;
    // 0x0601 lights "obs" from the low byte and "gps" and "gln" from the next one. This first
    // message also leaves a GLONASS mask behind, which would show as "03 " if the second message
    // wrongly kept it.
    Binr2(0x0601, used);
    // A message that announces GPS only: the older GLONASS mask is not read.
    Binr2UsedSatellites gpsOnly;
    gpsOnly.Flags = 0x0002;
    gpsOnly.GpsUsedMask = 0x5;
    Binr2(0x0601, gpsOnly);
    EXPECT_EQ(Text(form->GPSnumLabel), "01 03 ");
    EXPECT_EQ(Text(form->GLNnumLabel), "");
    EXPECT_EQ(Text(form->GLLnumLabel), "");
    EXPECT_EQ(Entries(state.Used()), (Pairs{{1, 1}, {1, 3}}));
    // "gln" stays lit although the GLONASS row is empty: the words come from the PVT flags and the
    // rows from the masks, independently of each other.
    EXPECT_EQ(Enabled(), "obs gps gln");
}

TEST_F(SatellitesForm, Binr2AllSixRows)
{
    Binr2UsedSatellites used;
    // Announces all six masks: the low byte the used ones and the high byte the rejected ones,
    // with the same three bits for GPS, GLONASS and Galileo.
    used.Flags = 0x0B0B;
    used.GpsUsedMask = 0x1;
    used.GlonassUsedMask = 0x2;
    used.GalileoUsedMask = 0x100000004ull; // bit 32 lies beyond the shown 32
    // Each mask sets a different bit, so a mask shown in the wrong row would be noticed: bit 3
    // reads "04", bit 4 "05" and bit 5 "06".
    used.GpsRejectedMask = 0x8;
    used.GlonassRejectedMask = 0x10;
    used.GalileoRejectedMask = 0x20;
    Binr2(0x0001, used);
    EXPECT_EQ(Text(form->GPSnumLabel), "01 ");
    EXPECT_EQ(Text(form->GLNnumLabel), "02 ");
    EXPECT_EQ(Text(form->GLLnumLabel), "03 ");
    EXPECT_EQ(Text(form->BadGPSnumLabel), "04 ");
    EXPECT_EQ(Text(form->BadGLNnumLabel), "05 ");
    EXPECT_EQ(Text(form->BadGLLnumLabel), "06 ");
    // The rejected satellites appear only in the red rows; the used list leaves them out.
    EXPECT_EQ(Entries(state.Used()), (Pairs{{1, 1}, {2, 2}, {8, 3}}));
    ExpectRedPlaced(true);
    EXPECT_EQ(Ink(form->BadGLLnumLabel), red);
}

TEST_F(SatellitesForm, Binr2OrderWithinEachNumber)
{
    Binr2UsedSatellites used;
    used.Flags = 0x000B;
    used.GpsUsedMask = 0x3;
    used.GlonassUsedMask = 0x3;
    used.GalileoUsedMask = 0x3;
    Binr2(0x0001, used);
    // The number is the outer order and the system the inner one: GPS, GLONASS and Galileo for
    // satellite 1, then the same for satellite 2.
    EXPECT_EQ(Entries(state.Used()), (Pairs{{1, 1}, {2, 1}, {8, 1}, {1, 2}, {2, 2}, {8, 2}}));
}

TEST_F(SatellitesForm, Binr2MoreThanSixtyFourUsedKeepsTheFirstSixtyFour)
{
    Binr2UsedSatellites used;
    used.Flags = 0x0B0B;
    used.GpsUsedMask = 0xFFFFFFFF;
    used.GlonassUsedMask = 0xFFFFFFFF;
    used.GalileoUsedMask = 0xFFFFFFFFFFFFFFFFull;
    Binr2(0x0001, used);
    const UsedSatelliteList &list = state.Used();
    // Each number adds one satellite of each of the three systems. After 21 numbers the list holds
    // 63, so GPS 22 takes the last place and the rest is dropped. That gives 22 GPS and 21 of each
    // other system.
    ASSERT_EQ(list.Count(), 64);
    EXPECT_EQ(list.CountOf(SystemGps), 22);
    EXPECT_EQ(list.CountOf(SystemGlonass), 21);
    EXPECT_EQ(list.CountOf(SystemGll), 21);
    EXPECT_EQ(list[63].system, SystemGps);
    EXPECT_EQ(list[63].number, 22);
    // The rows still show all 32 of each system.
    EXPECT_EQ(form->GPSnumLabel->text().size(), 96);
    EXPECT_EQ(form->GLNnumLabel->text().size(), 96);
    EXPECT_EQ(form->GLLnumLabel->text().size(), 96);
}

// --- ClearStatus ------------------------------------------------------------------

TEST_F(SatellitesForm, ClearStatusGreysWordsAndEmptiesRows)
{
    Binr2UsedSatellites used;
    used.Flags = 0x0B0B;
    used.GpsUsedMask = used.GlonassUsedMask = used.GpsRejectedMask = used.GlonassRejectedMask = 0xF;
    used.GalileoUsedMask = used.GalileoRejectedMask = 0xF;
    // Lights the status words and fills both the black and the red rows of three systems first, so
    // that ClearStatus has something to undo in them. The BeiDou row is empty already, as BINR2
    // does not fill it.
    Binr2(0xFFFF, used);
    form->ClearStatus();
    for (const QLabel *w : Words())
        EXPECT_FALSE(w->isEnabled()) << Text(w);
    for (const QLabel *r : Rows())
        EXPECT_EQ(Text(r), "");
}

// --- NMEA epochs -------------------------------------------------------------------

TEST_F(SatellitesForm, NmeaShowsThePreviousEpochSorted)
{
    Nmea("$GPGGA,123456.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,");
    Nmea("$GPGSA,A,3,05,12,,,,,,,,,,,1.8,1.0,1.5");
    // The first GSA after creation shows the empty list.
    EXPECT_EQ(Text(form->GPSnumLabel), "");
    Nmea("$GLGSA,A,3,70,65,,,,,,,,,,,1.8,1.0,1.5");
    // The state holds the list in the order received, with 64 taken off the GLONASS numbers: 70
    // and 65 become 6 and 1. Only the row text is sorted, as the check further down shows with "01
    // 06 ".
    EXPECT_EQ(Entries(state.Used()), (Pairs{{1, 5}, {1, 12}, {2, 6}, {2, 1}}));
    Nmea("$GPRMC,123456.00,A,5546.12345,N,03732.50000,E,0.0,0.0,230394,,,A");
    Nmea("$GPGGA,123457.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,");
    EXPECT_EQ(Text(form->GPSnumLabel), ""); // shown only at the next GSA
    // The first GSA after other sentences does two things: the list collected so far goes to the
    // form, and a new list begins with this sentence's satellites. The rows therefore run one
    // epoch behind the state.
    Nmea("$GPGSA,A,3,07,,,,,,,,,,,,1.8,1.0,1.5");
    EXPECT_EQ(Text(form->GPSnumLabel), "05 12 ");
    EXPECT_EQ(Text(form->GLNnumLabel), "01 06 ");
    EXPECT_EQ(Entries(state.Used()), (Pairs{{1, 7}}));
    ExpectRedPlaced(false);
}

TEST_F(SatellitesForm, ConsecutiveGsaSentencesAddToOneList)
{
    Nmea("$GPGSA,A,3,05,,,,,,,,,,,,1.8,1.0,1.5");
    Nmea("$GPGSA,A,3,03,,,,,,,,,,,,1.8,1.0,1.5");
    Nmea("$GLGSA,A,3,66,,,,,,,,,,,,1.8,1.0,1.5");
    // No other sentence stood between these, so all three count as one epoch's set, and 5 stays
    // ahead of 3 as received.
    EXPECT_EQ(Entries(state.Used()), (Pairs{{1, 5}, {1, 3}, {2, 2}}));
}

TEST_F(SatellitesForm, AGsvBetweenTwoGsaStartsANewList)
{
    Nmea("$GPGSA,A,3,05,12,,,,,,,,,,,1.8,1.0,1.5");
    Nmea("$GPGSV,1,1,02,05,45,120,40,12,30,200,35");
    Nmea("$GLGSA,A,3,70,,,,,,,,,,,,1.8,1.0,1.5");
    // The GSV closed the first run, so the GLONASS sentence showed the GPS list before it and
    // started its own. Satellite 6 is in the state already but not yet in a row.
    EXPECT_EQ(Text(form->GPSnumLabel), "05 12 ");
    EXPECT_EQ(Text(form->GLNnumLabel), "");
    EXPECT_EQ(Entries(state.Used()), (Pairs{{2, 6}}));
}

TEST_F(SatellitesForm, NmeaIgnoresNumbersOutsideGpsAndGlonass)
{
    // The values lie at and beyond the edges of the two ranges: 0 and 33 on either side of GPS 1
    // to 32, 64 just below the first GLONASS number, and 89 and above past the last one taken.
    Nmea("$GPGSA,A,3,0,33,64,89,120,150,96,,,,,,1.8,1.0,1.5");
    EXPECT_EQ(state.Used().Count(), 0);
    Nmea("$GPGGA,123457.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,");
    // This GSA brings the list of the first one to the form, which is empty; its own satellite 1
    // would show only later.
    Nmea("$GPGSA,A,3,01,,,,,,,,,,,,1.8,1.0,1.5");
    EXPECT_EQ(Text(form->GPSnumLabel), "");
    EXPECT_EQ(Text(form->GLNnumLabel), "");
}

// While the frames hold paints the black rows are not measured as they
// change; the red rows are placed after the black texts they follow all
// the same, in the frame that shows them.
TEST_F(SatellitesForm, RedRowsFollowTheNewBlackTextsWhilePaintsAreHeld)
{
    BinrSolutionStatus status;
    status.SetGpsUsedMask(0x1);
    status.count = 1;
    status.entries[0].Number = 9;
    Binr(status);
    ExpectRedPlaced(false);
    form->HoldPaints();
    status.SetGpsUsedMask(0xFFF);
    status.SetGlonassUsedMask(0x7);
    status.count = 2;
    status.entries[1].Number = 70;
    Binr(status);
    // While paints are held, the red labels must still agree with the black ones as they stand,
    // whichever texts those show.
    ExpectRedPlaced(false);
    form->ReleasePaints();
    EXPECT_EQ(Text(form->GPSnumLabel), "01 02 03 04 05 06 07 08 09 10 11 12 ");
    // Agreement between red and black alone would also hold if both had kept their old widths.
    // Measuring the new text rules that out.
    EXPECT_EQ(form->GPSnumLabel->width(), form->GPSnumLabel->fontMetrics().horizontalAdvance(form->GPSnumLabel->text()));
    ExpectRedPlaced(false);
}

TEST_F(SatellitesForm, NmeaLeavesStatusWordsAndRedRows)
{
    BinrSolutionStatus status;
    status.SetStatusFlags(0x01);
    status.count = 1;
    status.entries[0].Number = 9;
    Binr(status);
    Binr2UsedSatellites used;
    used.Flags = Binr2UsedSatellites::HasGalileoUsed | Binr2UsedSatellites::HasGalileoRejected;
    used.GalileoUsedMask = 0x1;
    used.GalileoRejectedMask = 0x2;
    Binr2(0x0001, used);
    EXPECT_EQ(Text(form->GLLnumLabel), "01 ");
    // Starts a list that reaches the form only with the GSA after the RMC. That is why the GPS row
    // below reads "05 " and not "06 ".
    Nmea("$GPGSA,A,3,05,,,,,,,,,,,,1.8,1.0,1.5");
    Nmea("$GPRMC,123456.00,A,5546.12345,N,03732.50000,E,0.0,0.0,230394,,,A");
    Nmea("$GPGSA,A,3,06,,,,,,,,,,,,1.8,1.0,1.5");
    EXPECT_EQ(Text(form->GPSnumLabel), "05 ");
    EXPECT_EQ(Text(form->GLLnumLabel), ""); // no Galileo in that epoch
    // NMEA names only used satellites, so the red row keeps what BINR2 put there, and the status
    // words stay as well.
    EXPECT_EQ(Text(form->BadGLLnumLabel), "02 ");
    EXPECT_EQ(Enabled(), "obs");
    // The black GLL text has just become empty, so its label is narrower and the red one must have
    // moved back to follow it.
    ExpectRedPlaced(true);
}

// NMEA 4.10 and later: one GSA per system, named by its last field.
TEST_F(SatellitesForm, NmeaGalileoAndBeidouFillTheirRows)
{
    // The last field names the system: 1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou. It decides how the
    // numbers are read, so Galileo 33 is kept here although a GPS sentence drops 33, and GLONASS
    // 82 becomes 18.
    Nmea("$GNGSA,A,3,13,16,,,,,,,,,,,1.05,0.64,0.83,1");
    Nmea("$GNGSA,A,3,82,66,,,,,,,,,,,1.05,0.64,0.83,2");
    Nmea("$GNGSA,A,3,33,07,12,,,,,,,,,,1.05,0.64,0.83,3");
    Nmea("$GNGSA,A,3,13,12,22,,,,,,,,,,1.05,0.64,0.83,4");
    Nmea("$GNRMC,003957.00,A,4552.65403,S,17030.00673,E,0.061,,120419,,,A,V");
    // The RMC ended the run of four sentences, so this one brings all of them to the rows, sorted
    // within each system.
    Nmea("$GNGSA,A,3,13,,,,,,,,,,,,1.05,0.64,0.83,1");
    EXPECT_EQ(Text(form->GPSnumLabel), "13 16 ");
    EXPECT_EQ(Text(form->GLNnumLabel), "02 18 ");
    EXPECT_EQ(Text(form->GLLnumLabel), "07 12 33 ");
    EXPECT_EQ(Text(form->BDSnumLabel), "12 13 22 ");
    ExpectRedPlaced(true);
    // The binary protocols have no BeiDou row.
    BinrSolutionStatus status;
    status.SetGpsUsedMask(0x1);
    Binr(status);
    EXPECT_EQ(Text(form->BDSnumLabel), "");
}

TEST_F(SatellitesForm, NmeaRowOfMoreThanThirtyThreeSatellites)
{
    // Three GSA sentences of twelve GPS satellites each: 36 entries.
    for (int i = 0; i < 3; ++i)
        Nmea("$GPGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.8,1.0,1.5");
    // Ends the run, so that the next GSA shows the 36 collected entries.
    Nmea("$GPRMC,123456.00,A,5546.12345,N,03732.50000,E,0.0,0.0,230394,,,A");
    Nmea("$GPGSA,A,3,01,,,,,,,,,,,,1.8,1.0,1.5");
    const std::string row = Text(form->GPSnumLabel);
    // Repeated satellites are not merged. The row is cut after sorting, so the 33 entries kept are
    // the lowest numbers, not the first received.
    EXPECT_EQ(row.size(), 99u);
    EXPECT_EQ(row.substr(0, 9), "01 01 01 ");
    EXPECT_EQ(row.substr(90), "11 11 11 "); // sorted, three of each: the three 12s are left out
}

TEST_F(SatellitesForm, NmeaListCountsAtMostSixtyThree)
{
    for (int i = 0; i < 6; ++i)
        Nmea("$GPGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.8,1.0,1.5");
    // Six sentences bring 72 satellites, repeats included, and the list stops at 63, one fewer
    // than the 64 that the binary protocols can fill.
    EXPECT_EQ(state.Used().Count(), 63);
}

// --- Through the receive dispatch ---------------------------------------------------

class SatellitesDispatch : public ProgramTest {
protected:
    // The sentences, and the frame that shows them.
    void Send(const std::string &sentences)
    {
        // The bytes enter where the program's receiver takes them, and nothing here calls ShowUse
        // as the other fixture does: the dispatch itself must bring the changes to both windows.
        // The repaints that follow make pending changes visible to the checks.
        Rec().ReceiveData(reinterpret_cast<const uint8_t *>(sentences.data()), int32_t(sentences.size()));
        program->windows.SatellitesForm->RepaintIfPending();
        program->windows.PositionForm->RepaintIfPending();
    }
};

TEST_F(SatellitesDispatch, NmeaEpochsAndThePositionCounts)
{
    TMainForm &main = Start();
    HoldPlayback(Protocol::Nmea);
    main.SatellitesCheckBox->click();
    main.PositionCheckBox->click();
    TSatellitesForm &sats = *program->windows.SatellitesForm;
    TPositionForm &position = *program->windows.PositionForm;

    const std::string epoch1 = "$GPGGA,123456.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,\r\n"
                               "$GPGSA,A,3,05,12,,,,,,,,,,,1.8,1.0,1.5\r\n"
                               "$GLGSA,A,3,70,65,,,,,,,,,,,1.8,1.0,1.5\r\n"
                               "$GPRMC,123456.00,A,5546.12345,N,03732.50000,E,0.0,0.0,230394,,,A\r\n";
    Send(epoch1);
    EXPECT_EQ(Text(sats.GPSnumLabel), "");
    // Satellites 5, 12, 70 and 65 are in the state although the row is still empty, as no GSA of a
    // second epoch has come yet.
    EXPECT_EQ(Rec().State().Used().Count(), 4);

    // The next epoch's GGA counts what the previous epoch collected.
    Send("$GPGGA,123457.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,\r\n");
    // The sentence itself says 08 satellites. The labels show 2 and 2, so they are counted from
    // the collected list, by system, and not read from that field.
    EXPECT_EQ(Text(position.GPSLabel), "2");
    EXPECT_EQ(Text(position.GLNLabel), "2");
    Send("$GPGSA,A,3,05,,,,,,,,,,,,1.8,1.0,1.5\r\n");
    EXPECT_EQ(Text(sats.GPSnumLabel), "05 12 ");
    EXPECT_EQ(Text(sats.GLNnumLabel), "01 06 ");

    // A GSV between two GSA sentences starts a new list.
    Send("$GPGSV,1,1,01,05,45,120,40\r\n$GPGSA,A,3,07,,,,,,,,,,,,1.8,1.0,1.5\r\n");
    // The list that held only satellite 5 was closed by the GSV and shown by the GSA after it;
    // satellite 7 waits in the new list.
    EXPECT_EQ(Text(sats.GPSnumLabel), "05 ");
    EXPECT_EQ(Entries(Rec().State().Used()), (Pairs{{1, 7}}));

    // Without the check box the rows keep their last contents; the used
    // satellites, and so the position's counts, follow the stream.
    main.SatellitesCheckBox->click();
    Send("$GPGGA,123458.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,\r\n"
               "$GPGSA,A,3,01,02,03,,,,,,,,,,1.8,1.0,1.5\r\n"
               "$GPGGA,123459.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,\r\n");
    // The GSA in this block would have changed the row to "07 " with the box checked.
    EXPECT_EQ(Text(sats.GPSnumLabel), "05 ");
    // The last GGA counts the list of the GSA just before it, satellites 1, 2 and 3, and no
    // GLONASS. The list is thus kept by the receiving side and does not depend on the satellites
    // window being shown.
    EXPECT_EQ(Text(position.GPSLabel), "3");
    EXPECT_EQ(Text(position.GLNLabel), "0");
    Rec().Stop();
}

TEST_F(SatellitesDispatch, BinrThroughTheDispatch)
{
    TMainForm &main = Start();
    HoldPlayback(Protocol::Binr);
    main.SatellitesCheckBox->click();
    BinrSolutionStatus status;
    status.SetStatusFlags(0x81);
    status.SetSystemFlags(0x06);
    status.SetGpsUsedMask(0x5);
    ByteStream bytes;
    AppendFrame(bytes, status);
    AppendFrame(bytes, BinrPvtVector());
    // Both frames arrive in one block. The status comes first and the position after it closes the
    // epoch, the same order that the Binr helper uses.
    Rec().ReceiveData(bytes.data(), int32_t(bytes.size()));
    TSatellitesForm &sats = *program->windows.SatellitesForm;
    sats.RepaintIfPending();
    EXPECT_EQ(Text(sats.GPSnumLabel), "01 03 ");
    // 0x81 sets status bits 0 and 7, so "obs" and "anom" light while "2d", bit 1, stays grey.
    EXPECT_TRUE(sats.obsLabel->isEnabled());
    EXPECT_TRUE(sats.anomLabel->isEnabled());
    EXPECT_FALSE(sats._2dLabel->isEnabled());
    Rec().Stop();
}

} // namespace
