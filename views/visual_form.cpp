// The visual window: its controls, the image composed of the plot or the
// sky view with the needles, and the way to the options window.

#include "visual_form.h"
#include "visual_palette.h"
#include "accuracy_texts.h"

#include "recorder.h"
#include "toolkit_font.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>

#include <cmath>
#include <cstdio>
#include <iterator>

using namespace visual;

namespace {

// Height in pixels of the caption labels made in BuildPlotControls. The offset rows there lie 13
// pixels apart (132, 145, 158, 171), so each caption ends exactly where the next begins.
constexpr int LabelHeight = 13;

QCheckBox *MakeCheckBox(QWidget *parent, const QString &caption, const QRect &box)
{
    auto *check = new QCheckBox(caption, parent);
    check->setFont(ToolkitFont());
    check->setGeometry(box);
    return check;
}

// Plain text keeps Qt from guessing that a caption is rich text. AlignTop is always added, so
// callers pass only the horizontal alignment.
QLabel *MakeLabel(QWidget *parent, const QString &text, const QRect &box, bool bold,
                  Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ToolkitFont(bold));
    label->setAlignment(alignment | Qt::AlignTop);
    label->setGeometry(box);
    return label;
}

MaskedEdit *MakeEdit(QWidget *parent, const char *name, const QString &mask, const QString &text, const QRect &box)
{
    auto *edit = new MaskedEdit(mask, text, parent);
    edit->setObjectName(name);
    edit->setFont(ToolkitFont());
    edit->setGeometry(box);
    return edit;
}

// Works on a copy of the widget's palette and sets it back, so the roles not named here keep their
// colours. Without autoFillBackground a child widget would let its parent show through instead of
// the background colour.
void Colour(QWidget *widget, const QColor &background, const QColor &text)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), background);
    palette.setColor(widget->foregroundRole(), text);
    widget->setAutoFillBackground(true);
    widget->setPalette(palette);
}

} // namespace

// The session, recorder and receiver state are held by reference and must outlive the window. The
// order of the body matters: Image comes before BuildPlotControls, which hangs the context menu on
// it, and BuildPlotControls comes before the check box loops and TakeRadius, which use the COG and
// SOG boxes and RUpDown.
TVisualForm::TVisualForm(AccuracySession &session, const Recorder &recorder, const ReceiverState &state)
    : ToolForm(QSize(415, 361)), session_(session), recorder_(recorder), state_(state)
{
    // While typing_ is set the change came from the edits themselves; writing the reference back
    // then would replace the text under the user's cursor.
    connect(&session_, &AccuracySession::ReferenceChanged, this, [this] {
        if (!typing_)
            ShowReference();
    });
    connect(&session_, &AccuracySession::TrackChanged, this, &TVisualForm::TrackChanged);
    connect(&session_, &AccuracySession::UnmatchedCounted, this, [this](int32_t unmatched) {
        emit StatusSaid("Reference track " + session_.TrackName() + ": " + QString::number(unmatched) + " unmatched");
    });
    MakeTitleStrip("VISUAL", QRect(4, 2, 407, 17));
    Image = new QLabel(this);
    Image->setGeometry(4, 24, 295, 295);
    Image->setCursor(Qt::CrossCursor);
    Image->installEventFilter(this);
    BuildPlotControls();

    SatCaption = new QLabel("-----SAT", this);
    SatCaption->setFont(ToolkitFont());
    SatCaption->move(306, 262);
    SatCaption->adjustSize();
    SatCheckBox = MakeCheckBox(this, "VIEW---", QRect(352, 260, 58, 17));
    SatSystemPanel = new QWidget(this);
    SatSystemPanel->setGeometry(304, 279, 107, 78);
    // One box per system, two a row: the design's four, then BeiDou, QZSS
    // and NavIC. The hint names the system and the letter that marks its
    // satellites.
    struct SystemBox {
        QCheckBox **box;
        const char *caption, *hint;
    };
    // Each row holds the address of the member pointer that the loop below fills. The colouring
    // further down reads those members, so it has to come after the loop.
    const SystemBox boxes[] = {
        {&GPSCheckBox, "GPS", "GPS (G)"},         {&GLNCheckBox, "GLN", "GLONASS (R)"},
        {&SBASCheckBox, "SBAS", "SBAS (S)"},      {&GLLCheckBox, "GLL", "Galileo (E)"},
        {&BDSCheckBox, "BDS", "BeiDou (C)"},      {&QZSSCheckBox, "QZS", "QZSS (J)"},
        {&NavICCheckBox, "NIC", "NavIC (I)"},
    };
    for (int i = 0; i < int(std::size(boxes)); ++i) {
        // Column is i % 2 and row is i / 2: the sixth box, i = 5, goes to x = 2 + 52 = 54, y = 2 +
        // 38 = 40. The seventh starts a fourth row at y = 59 and ends at 76, just inside the
        // panel's height of 78; a ninth box would need a taller panel.
        QCheckBox *box = MakeCheckBox(SatSystemPanel, boxes[i].caption, QRect(2 + 52 * (i % 2), 2 + 19 * (i / 2), 51, 17));
        box->setToolTip(boxes[i].hint);
        box->setChecked(true);
        connect(box, &QCheckBox::clicked, this, [this, box] { SatCheckBoxClick(box); });
        *boxes[i].box = box;
    }
    for (QCheckBox *box : {SatCheckBox, COGCheckBox, SOGCheckBox})
        connect(box, &QCheckBox::clicked, this, [this, box] { SatCheckBoxClick(box); });
    // Matches the unchecked SatCheckBox: the system boxes can be used only while the sky view is
    // shown. ComposeImage keeps the two in step afterwards.
    SatSystemPanel->setEnabled(false);
    ColourSystemBoxes(false);

    for (OffscreenBitmap *picture : {&plotPicture_, &skyPicture_, &overlayPicture_}) {
        picture->SetPixelRatio(devicePixelRatioF());
        picture->Resize(Image->width(), Image->height());
        picture->SetFont(ToolkitFont());
        picture->Fill(Qt::black);
    }
    TakeRadius();
    // The member's initialiser leaves zeros, so the cells get their starting value here.
    densityGrid_.fill(GridStart);
    ShowPicture(plotPicture_);
}

// Called from the destructor's body, while the members and the child widgets still exist.
TVisualForm::~TVisualForm() { ReleaseHistory(); }

// Builds the children outside the satellite panel, except Image and the SAT caption and box.
// Called once from the constructor; Image must exist already.
void TVisualForm::BuildPlotControls()
{
    // Joined to the masks as a QChar, since a lone 0xB0 byte in a narrow string is not valid
    // UTF-8, which QString expects.
    const QChar degree(0xB0);
    struct Caption {
        const char *text;
        int x, y;
    };
    // The heights of the eight "d" captions are repeated in the offset labels below; a row that
    // moves must be changed in both places.
    const Caption captions[] = {
        {"B:", 304, 27},   {"L:", 304, 46},   {"H:", 304, 65},   {"Radius", 306, 86},
        {"dB:", 306, 132}, {"dL:", 306, 145}, {"dH:", 306, 158}, {"dX:", 306, 171},
        {"dMb:", 306, 190}, {"dMl:", 306, 203}, {"dMh:", 306, 216}, {"dMx:", 306, 229},
    };
    for (const Caption &c : captions)
        MakeLabel(this, c.text, QRect(c.x, c.y, 40, LabelHeight), false);

    // Mask and starting text agree place by place: degrees, minutes with five decimals, then the
    // hemisphere letter. Latitude has two places for degrees, longitude three.
    LatEdit = MakeEdit(this, "LatEdit", QString("99") + degree + "99.99999A", QString("00") + degree + "00.00000N",
                       QRect(314, 24, 97, 18));
    LonEdit = MakeEdit(this, "LonEdit", QString("999") + degree + "99.99999A", QString("000") + degree + "00.00000E",
                       QRect(314, 43, 97, 18));
    // Five places before the point, the first of which also takes a minus
    // sign: -9999.99 to 99999.99 m, so that an aircraft's height or one
    // below the ellipsoid is not cut ("-0003.50").
    AltEdit = MakeEdit(this, "AltEdit", "#9999.99", "00000.00", QRect(314, 62, 70, 18));
    // Connected after the edits have their starting text, so that text does not reach the
    // handlers. textChanged, unlike textEdited, also comes when a program sets the text, so the
    // handlers are not limited to typing.
    connect(LatEdit, &QLineEdit::textChanged, this, [this] { LatEditChange(LatEdit); });
    connect(LonEdit, &QLineEdit::textChanged, this, [this] { LonEditChange(LonEdit); });
    connect(AltEdit, &QLineEdit::textChanged, this, [this] { AltEditChange(AltEdit); });

    // Positions run from 0 to 62 and are the indexes passed to RadiusTable.
    RUpDown = new UpDownControl(0, RadiusCount - 1, this, Qt::Horizontal);
    RUpDown->setGeometry(352, 84, 34, 16);
    connect(RUpDown, &UpDownControl::Clicked, this, [this](UpDownButton button) { RUpDownClick(RUpDown, button); });

    auto button = [this](const char *hint, int x, const FlatSpeedButton::GlyphPainter &glyph) {
        auto *b = new FlatSpeedButton(hint, this);
        b->move(x, 104);
        b->SetGlyph(glyph);
        return b;
    };
    ClearButton = button("Clear", 304, [](QPainter &p, const QRect &) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
    });
    CopyButton = button("Copy", 330, [](QPainter &p, const QRect &) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 8, 10);
        // The second sheet is drawn last, and its white brush hides the corner of the first, so
        // that it seems to lie in front.
        p.drawRect(6, 4, 8, 10);
    });
    SetCurrentButton = button("Set Current", 356, [](QPainter &p, const QRect &) {
        p.setPen(Qt::black);
        p.drawLine(7, 0, 7, 15);
        p.drawLine(0, 7, 15, 7);
        p.fillRect(6, 6, 3, 3, Qt::red);
    });
    SetStatisticButton = button("Set Statistic", 382, [](QPainter &p, const QRect &) {
        p.setPen(Qt::black);
        p.drawLine(7, 0, 7, 15);
        p.drawLine(0, 7, 15, 7);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(3, 3, 8, 8);
    });
    connect(ClearButton, &QToolButton::clicked, this, [this] { ClearButtonClick(ClearButton); });
    connect(CopyButton, &QToolButton::clicked, this, [this] { CopyButtonClick(CopyButton); });
    connect(SetCurrentButton, &QToolButton::clicked, this, [this] { SetCurrentButtonClick(SetCurrentButton); });
    connect(SetStatisticButton, &QToolButton::clicked, this, [this] { SetStatisticButtonClick(SetStatisticButton); });

    // Right edges at 408; each grows to the left with its text.
    auto offset = [this](const char *name, int y) {
        auto *label = new FittedLabel(this, ToolkitFont(true), Qt::AlignRight);
        label->setGeometry(336, y, 72, FittedLabel::Height);
        label->setObjectName(name);
        label->SetText(QStringLiteral("0.00 m"));
        return label;
    };
    dBLabel = offset("dBLabel", 132);
    dLLabel = offset("dLLabel", 145);
    dHLabel = offset("dHLabel", 158);
    dXLabel = offset("dXLabel", 171);
    dMbLabel = offset("dMbLabel", 190);
    dMlLabel = offset("dMlLabel", 203);
    dMhLabel = offset("dMhLabel", 216);
    dMxLabel = offset("dMxLabel", 229);

    COGCheckBox = MakeCheckBox(this, "COG", QRect(306, 242, 50, 17));
    SOGCheckBox = MakeCheckBox(this, "SOG", QRect(358, 242, 50, 17));

    ImagePopupMenu = new QMenu(this);
    // Menu entries share the buttons' handlers but pass nullptr as the sender, so a handler must
    // not use the sender without checking it.
    ImagePopupMenu->addAction("Clear", this, [this] { ClearButtonClick(nullptr); });
    ImagePopupMenu->addAction("Copy", this, [this] { CopyButtonClick(nullptr); });
    ImagePopupMenu->addAction("Save report...", this, [this] { SaveReportItemClick(nullptr); });
    ImagePopupMenu->addAction("Export track...", this, [this] { ExportTrackItemClick(nullptr); });
    ImagePopupMenu->addAction("Reference track...", this, [this] { ReferenceTrackItemClick(nullptr); });
    ClearTrackItem = ImagePopupMenu->addAction("Clear reference track", this, [this] { ClearTrackItemClick(nullptr); });
    ClearTrackItem->setEnabled(false);
    ImagePopupMenu->addSeparator();
    ImagePopupMenu->addAction("Set Current", this, [this] { SetCurrentButtonClick(nullptr); });
    ImagePopupMenu->addAction("Set Statistic", this, [this] { SetStatisticButtonClick(nullptr); });
    ImagePopupMenu->addAction("Options...", this, [this] { OptionsItemClick(nullptr); });
    Image->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in Image's own coordinates and popup wants screen coordinates. popup
    // returns at once, so events go on being handled while the menu is open.
    connect(Image, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ImagePopupMenu->popup(Image->mapToGlobal(at)); });
}

void TVisualForm::showEvent(QShowEvent *event)
{
    ToolForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Running FormShow for them would clear the plot each time.
    if (!event->spontaneous())
        FormShow();
}

bool TVisualForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image) {
        // A press is passed on after it is handled, whichever button it was; only the double click
        // below stops here.
        if (event->type() == QEvent::MouseButtonPress) {
            ImageMouseDown(static_cast<QMouseEvent *>(event)->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // Qt delivers the second press of a double click as this event in place of a press, so
            // the position is handed over here too, before ImageDblClick runs.
            ImageMouseDown(static_cast<QMouseEvent *>(event)->position().toPoint());
            ImageDblClick(Image);
            return true;
        }
    }
    return ToolForm::eventFilter(watched, event);
}

// A stored position outside the table (a hand-edited settings file) is
// brought into it, and the window stores it back.
void TVisualForm::FormShow()
{
    // The position is read back after SetPosition, so the session gets the value brought into
    // range. TakeRadius reads that position too, and ResetPlot comes last, when scale and
    // reference are current.
    RUpDown->SetMaximum(RadiusCount - 1);
    RUpDown->SetPosition(session_.Settings().rUpDown);
    session_.SetRadiusStep(RUpDown->Position());
    TakeRadius();
    ShowReference();
    ResetPlot();
}

void TVisualForm::TakeRadius()
{
    radius_ = RadiusTable(RUpDown->Position());
    // Pixels per metre, with six ring spacings across the picture: at a spacing of 1 m, 295 / 6 /
    // 1 is about 49.2 pixels, at 10 m about 4.9. Must run again whenever RUpDown moves, or radius_
    // and scale_ go stale.
    scale_ = float(Image->width() * (1.0f / 6) / radius_);
}

void TVisualForm::ShowPicture(const OffscreenBitmap &picture)
{
    // The pixmap is a copy, so what is drawn on the picture later stays unseen until it is shown
    // again.
    Image->setPixmap(QPixmap::fromImage(picture.Image()));
    MarkDirty();
}

void TVisualForm::Compose()
{
    // The text work is put off to the repaint and done once for however many changes came before.
    // It precedes ComposeImage so that the ring labels are on the plot before the image is taken
    // from it.
    if (labelsStale_) {
        labelsStale_ = false;
        plotPicture_.SetTextBackground(OffscreenBitmap::TextBackground::Opaque);
        DrawRingLabels();
        bool noMeanHeight = false;
        // Also sets noMeanHeight, which decides below whether the mean height shows a number or
        // NoHeightText.
        const LocalOffset meanOffsets = MeanOffsets(noMeanHeight);
        dBLabel->SetText(OffsetText(offsets_.north));
        dMbLabel->SetText(OffsetText(meanOffsets.north));
        dLLabel->SetText(OffsetText(offsets_.east));
        dMlLabel->SetText(OffsetText(meanOffsets.east));
        // Solutions without a height (RMC alone) leave no height offset.
        dHLabel->SetText(std::isnan(session_.PlottedCurrent().height) ? NoHeightText : OffsetText(offsets_.up));
        dMhLabel->SetText(noMeanHeight ? NoHeightText : OffsetText(meanOffsets.up));
        // Horizontal distance only, height left out: 3 m north and 4 m east give 5 m.
        dXLabel->SetText(OffsetText(std::sqrt(offsets_.east * offsets_.east + offsets_.north * offsets_.north)));
        dMxLabel->SetText(OffsetText(
            std::sqrt(meanOffsets.east * meanOffsets.east + meanOffsets.north * meanOffsets.north)));
    }
    if (imageRequested_)
        ComposeImage();
}

// The statistics mean from the reference point or, with a reference track,
// the mean errors against it; without a height where solutions came but
// none had one.
LocalOffset TVisualForm::MeanOffsets(bool &noHeight) const
{
    if (session_.TrackInUse()) {
        const ComparisonFigures errors = session_.TrackFigures();
        // With 10 pairs and no height pairs the height is reported as missing. With no pairs at
        // all noHeight stays false and the offsets are zero, so the labels show zeros.
        noHeight = errors.pairs != 0 && errors.heightPairs == 0;
        if (errors.pairs == 0)
            return {};
        return {errors.meanNorth, errors.meanEast, noHeight ? 0 : errors.meanUp};
    }
    const PositionFigures &mean = session_.Tracker().Figures();
    noHeight = mean.count != 0 && mean.heightCount == 0;
    // The height part means nothing when noHeight is set; the caller must look at the flag first.
    return LocalOffsetFrom(session_.Reference(), {mean.meanLatitude, mean.meanLongitude, mean.meanHeight});
}

void TVisualForm::ColourSystemBoxes(bool bright)
{
    // boxesBright_ starts at -1, which equals neither 0 nor 1, so the first call always colours.
    // Later calls with the same state return here and spare seven palette changes per composed
    // image.
    if (boxesBright_ == int(bright))
        return;
    boxesBright_ = int(bright);
    const QColor text = bright ? QColor(Qt::white) : Grey;
    auto colour = [&](QCheckBox *box, const SystemColours &colours) {
        Colour(box, bright ? colours.bright : colours.dim, text);
    };
    colour(GPSCheckBox, GpsColours);
    colour(GLNCheckBox, GlonassColours);
    colour(SBASCheckBox, SbasColours);
    colour(GLLCheckBox, GllColours);
    colour(BDSCheckBox, BeidouColours);
    colour(QZSSCheckBox, QzssColours);
    colour(NavICCheckBox, NavicColours);
}

// RequestImage only marks the work; RepaintIfPending has it done now instead of at the next
// regular repaint.
void TVisualForm::SatCheckBoxClick(QObject *)
{
    RequestImage();
    RepaintIfPending();
}

void TVisualForm::RequestImage()
{
    imageRequested_ = true;
    MarkDirty();
}

void TVisualForm::ComposeImage()
{
    // Cleared before the drawing, not after, so that a request made meanwhile is not lost.
    imageRequested_ = false;
    const bool sky = SatCheckBox->isChecked();
    SatSystemPanel->setEnabled(sky);
    ColourSystemBoxes(sky);
    if (sky)
        DrawSky();
    const OffscreenBitmap &base = sky ? skyPicture_ : plotPicture_;
    // Without needles the base picture is shown as it is and no copy is made.
    if (!COGCheckBox->isChecked() && !SOGCheckBox->isChecked()) {
        ShowPicture(base);
        return;
    }
    // The needles go on a copy because the plot keeps its marks from one image to the next; drawn
    // on it directly, old needles would pile up.
    overlayPicture_.CopyFrom(base.Image(), 0, 0);
    const int h = overlayPicture_.Height();
    if (COGCheckBox->isChecked())
        DrawNeedle(h / 3, h / 2, 180 - course_, 8, Silver, Red);
    if (SOGCheckBox->isChecked()) {
        // The speed needle works like a dial over the upper half: 0 points left, 90 up and 180
        // right, as bearing v + 270. The limit of 180 keeps higher speeds from swinging it below
        // the horizontal.
        const float v = std::min(speed_, 180.0f);
        DrawNeedle(h / 6, h / 3, 180 - (v + 270), 16, Silver, Green);
    }
    ShowPicture(overlayPicture_);
}

// Angles in degrees; theta = 180 - bearing points along the bearing, north up.
void TVisualForm::DrawNeedle(int r1, int r2, double theta, double width, const QColor &outline, const QColor &fill)
{
    OffscreenBitmap &o = overlayPicture_;
    const int w = o.Width();
    const int h = o.Height();
    // Sine gives x and cosine gives y, which grows downwards. A course of 90 gives theta 90 and a
    // point r to the right of the centre; a course of 0 gives theta 180 and a point r above it.
    auto at = [&](double r, double a) {
        return QPoint(PixelOf(std::sin(a * DegreesToRadians) * r + w / 2),
                      PixelOf(std::cos(a * DegreesToRadians) * r + h / 2));
    };
    o.SetPenWidth(1);
    o.SetPenColor(outline);
    double a = theta - width / 2;
    const QPoint start = at(r1, a);
    o.MoveTo(start.x(), start.y());
    // One degree per step; a width of 8 runs from theta - 4 to theta + 4. The first step repeats
    // the start point.
    for (; a <= theta + width / 2; a += 1) {
        const QPoint p = at(r1, a);
        o.LineTo(p.x(), p.y());
    }
    const QPoint tip = at(r2, theta);
    o.LineTo(tip.x(), tip.y());
    o.LineTo(start.x(), start.y());
    o.SetBrushColor(fill);
    // Halfway between base and tip on the centre line, hence inside the wedge. The outline must be
    // closed before the fill, which is given the outline's colour as its limit.
    const QPoint seed = at((r1 + r2) / 2, theta);
    o.FloodFill(seed.x(), seed.y(), outline);
}

void TVisualForm::OptionsItemClick(QObject *)
{
    // geometry() is in the window's coordinates, not Image's, so the window's own mapToGlobal is
    // the right one. The centre is (151, 171) in the window.
    emit OptionsRequested(mapToGlobal(Image->geometry().center()));
}
