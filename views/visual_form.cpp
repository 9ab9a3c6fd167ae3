#include "visual_form.h"

#include "accuracy_texts.h"
#include "recorder.h"
#include "version.h"
#include "modal_window.h"
#include "nmea_fields.h"
#include "point_cycle.h"
#include "visual_logo.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>

namespace {

const QColor Olive(128, 128, 0);
const QColor Lime(0, 255, 0);
const QColor Aqua(0, 255, 255);
const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);
const QColor Silver(192, 192, 192);
const QColor Fuchsia(255, 0, 255);
const QColor Grey(128, 128, 128);
const QChar Degree(0xB0);

constexpr double Pi = std::numbers::pi;
constexpr double DegreesToRadians = Pi / 180;
constexpr int LabelHeight = 13;


// Pixels further off than this are far outside the picture; they are held
// here so that the conversion to int stays defined.
int PixelOf(double value) { return int(std::clamp(value, -1e6, 1e6)); }

// Circle centres further out than this can not touch the picture.
constexpr double FarOff = 1e6;

struct SystemColours {
    QColor bright, dim;
};

const SystemColours GpsColours{{0, 0, 255}, {0, 0, 127}};
const SystemColours GlonassColours{{255, 0, 0}, {127, 0, 0}};
const SystemColours SbasColours{{0, 127, 0}, {0, 63, 0}};
const SystemColours GllColours{{255, 127, 0}, {127, 63, 0}};

QCheckBox *MakeCheckBox(QWidget *parent, const QString &caption, const QRect &box)
{
    auto *check = new QCheckBox(caption, parent);
    check->setFont(ToolkitFont());
    check->setGeometry(box);
    return check;
}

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

QString Latin1(const char *text) { return QString::fromLatin1(text); }

QString OffsetText(double metres)
{
    char text[64];
    std::snprintf(text, sizeof text, "%0.2lf m", metres);
    return Latin1(text);
}

// dd\xB0mm.mmmmmH of the angle's magnitude, with `degreeDigits` degree digits.
QString AngleText(double radians, int degreeDigits, char positive, char negative)
{
    const double deg = std::abs(radians * 180 * (1 / Pi));
    const int d = int(deg + 1e-10);
    const double minutes = (deg - d) * 60;
    char text[80];
    std::snprintf(text, sizeof text, degreeDigits == 2 ? "%02d\xB0%08.5lf%c" : "%03d\xB0%08.5lf%c", d, minutes,
                  radians >= 0 ? positive : negative);
    return Latin1(text);
}

// A reference angle typed as dd\xB0mm.mmmmmH (latitude) or ddd\xB0mm.mmmmmH:
// every position filled, the hemisphere one of the two letters, minutes
// below 60 and degrees within the limit, exactly the limit only with zero
// minutes.
std::optional<double> ReadReferenceAngle(const QString &shown, int degreeDigits, int limit, char positive,
                                         char negative)
{
    const QByteArray text = shown.toLatin1();
    const qsizetype n = text.size();
    if (n < 2 || text.left(n - 1).contains(' '))
        return std::nullopt;
    const char hemisphere = text[n - 1];
    if (hemisphere != positive && hemisphere != negative)
        return std::nullopt;
    const std::string_view view(text.constData(), size_t(n));
    const float minutes = float(LeadingDecimal(view.substr(size_t(degreeDigits) + 1)));
    const int32_t degrees = LeadingInteger(view);
    if (!(minutes <= 59.99999f) || degrees > limit || (degrees == limit && minutes != 0))
        return std::nullopt;
    const double radians = (degrees + minutes * (1.0 / 60)) * Pi * (1.0 / 180);
    return hemisphere == negative ? -radians : radians;
}

void Colour(QWidget *widget, const QColor &background, const QColor &text)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), background);
    palette.setColor(widget->foregroundRole(), text);
    widget->setAutoFillBackground(true);
    widget->setPalette(palette);
}

} // namespace

float TVisualForm::RadiusTable(int index)
{
    static constexpr double Decades[] = {0.01, 0.1, 1, 10, 100, 1000, 10000};
    index = std::clamp(index, 0, RadiusCount - 1);
    return float((index % 9 + 1) * Decades[index / 9]);
}

// The general format with at most five significant digits; six-digit
// numbers take the C library's exponent form.
QString TVisualForm::RingLabel(double metres)
{
    char text[64];
    std::snprintf(text, sizeof text, " %.5gm ", metres);
    return Latin1(text);
}

TVisualForm::TVisualForm(Recorder &recorder, const ReceiverState &state, const AccuracyTracker &accuracy)
    : ToolForm(QSize(415, 323)), recorder_(recorder), state_(state), accuracy_(accuracy)
{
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
    SatSystemPanel->setGeometry(304, 279, 107, 40);
    GPSCheckBox = MakeCheckBox(SatSystemPanel, "GPS", QRect(2, 2, 51, 17));
    GLNCheckBox = MakeCheckBox(SatSystemPanel, "GLN", QRect(54, 2, 51, 17));
    SBASCheckBox = MakeCheckBox(SatSystemPanel, "SBAS", QRect(2, 21, 51, 17));
    GLLCheckBox = MakeCheckBox(SatSystemPanel, "GLL", QRect(54, 21, 51, 17));
    for (QCheckBox *box : {GPSCheckBox, GLNCheckBox, SBASCheckBox, GLLCheckBox})
        box->setChecked(true);
    for (QCheckBox *box : {SatCheckBox, GPSCheckBox, GLNCheckBox, SBASCheckBox, GLLCheckBox, COGCheckBox, SOGCheckBox})
        connect(box, &QCheckBox::clicked, this, [this, box] { SatCheckBoxClick(box); });
    SatSystemPanel->setEnabled(false);
    ColourSystemBoxes(false);

    for (OffscreenBitmap *picture : {&plotPicture_, &skyPicture_, &overlayPicture_}) {
        picture->Resize(Image->width(), Image->height());
        picture->SetFont(ToolkitFont());
        picture->Fill(Qt::black);
    }
    TakeRadius();
    densityGrid_.fill(GridStart);
    ShowPicture(plotPicture_);
}

TVisualForm::~TVisualForm() { ReleaseHistory(); }

void TVisualForm::BuildPlotControls()
{
    const QChar degree(0xB0);
    struct Caption {
        const char *text;
        int x, y;
    };
    const Caption captions[] = {
        {"B:", 304, 27},   {"L:", 304, 46},   {"H:", 304, 65},   {"Radius", 306, 86},
        {"dB:", 306, 132}, {"dL:", 306, 145}, {"dH:", 306, 158}, {"dX:", 306, 171},
        {"dMb:", 306, 190}, {"dMl:", 306, 203}, {"dMh:", 306, 216}, {"dMx:", 306, 229},
    };
    for (const Caption &c : captions)
        MakeLabel(this, c.text, QRect(c.x, c.y, 40, LabelHeight), false);

    LatEdit = MakeEdit(this, "LatEdit", QString("99") + degree + "99.99999A", QString("00") + degree + "00.00000N",
                       QRect(314, 24, 97, 18));
    LonEdit = MakeEdit(this, "LonEdit", QString("999") + degree + "99.99999A", QString("000") + degree + "00.00000E",
                       QRect(314, 43, 97, 18));
    // The first position also takes a minus sign: a reference below the
    // ellipsoid is written as "-003.50".
    AltEdit = MakeEdit(this, "AltEdit", "#999.99", "0000.00", QRect(314, 62, 60, 18));
    connect(LatEdit, &QLineEdit::textChanged, this, [this] { LatEditChange(LatEdit); });
    connect(LonEdit, &QLineEdit::textChanged, this, [this] { LonEditChange(LonEdit); });
    connect(AltEdit, &QLineEdit::textChanged, this, [this] { AltEditChange(AltEdit); });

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

    auto offset = [this](const char *name, int y) {
        QLabel *label = MakeLabel(this, "0.00 m", QRect(336, y, 72, LabelHeight), true, Qt::AlignRight);
        label->setObjectName(name);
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
    ImagePopupMenu->addAction("Clear", this, [this] { ClearButtonClick(nullptr); });
    ImagePopupMenu->addAction("Copy", this, [this] { CopyButtonClick(nullptr); });
    ImagePopupMenu->addAction("Save report...", this, [this] { SaveReportItemClick(nullptr); });
    ImagePopupMenu->addSeparator();
    ImagePopupMenu->addAction("Set Current", this, [this] { SetCurrentButtonClick(nullptr); });
    ImagePopupMenu->addAction("Set Statistic", this, [this] { SetStatisticButtonClick(nullptr); });
    ImagePopupMenu->addAction("Options...", this, [this] { OptionsItemClick(nullptr); });
    Image->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ImagePopupMenu->popup(Image->mapToGlobal(at)); });
}

void TVisualForm::showEvent(QShowEvent *event)
{
    ToolForm::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TVisualForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image) {
        if (event->type() == QEvent::MouseButtonPress) {
            ImageMouseDown(static_cast<QMouseEvent *>(event)->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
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
    RUpDown->SetMaximum(RadiusCount - 1);
    RUpDown->SetPosition(recorder_.Settings().rUpDown);
    recorder_.Settings().rUpDown = RUpDown->Position();
    TakeRadius();
    ShowReference();
    ResetPlot();
}

void TVisualForm::TakeRadius()
{
    radius_ = RadiusTable(RUpDown->Position());
    scale_ = float(Image->width() * (1.0f / 6) / radius_);
}

void TVisualForm::ShowPicture(const OffscreenBitmap &picture)
{
    Image->setPixmap(QPixmap::fromImage(picture.Image()));
    MarkDirty();
}

void TVisualForm::ResetPlot()
{
    OffscreenBitmap &p = plotPicture_;
    const int w = p.Width();
    const int h = p.Height();
    p.CopyFrom(VisualLogo(), 0, 0);
    p.SetBrushStyle(OffscreenBitmap::BrushStyle::Solid);
    p.SetBrushColor(Qt::black);
    p.SetPenColor(Olive);
    p.MoveTo(0, h / 2);
    p.LineTo(w, h / 2);
    p.MoveTo(w / 2, 0);
    p.LineTo(w / 2, h);
    p.SetBrushStyle(OffscreenBitmap::BrushStyle::Clear);
    p.Ellipse(0, 0, w, h);
    p.Ellipse(w / 6, h / 6, 5 * w / 6, 5 * h / 6);
    p.Ellipse(w / 3, h / 3, 2 * w / 3, 2 * h / 3);
    p.SetBrushStyle(OffscreenBitmap::BrushStyle::Solid);
    p.SetTextBackground(OffscreenBitmap::TextBackground::Opaque);
    DrawRingLabels();
    p.SetFontColor(Aqua);
    p.TextOut(w / 2 - 3, 0, "N");
    p.TextOut(w / 2 - 3, h - 14, "S");
    p.TextOut(1, h / 2 - 6, "W");
    p.TextOut(w - 8, h / 2 - 6, "E");
    ShowPicture(plotPicture_);
    previousMark_.reset();
    densityGrid_.fill(GridStart);
    emit PlotCleared();
}

void TVisualForm::DrawRingLabels()
{
    OffscreenBitmap &p = plotPicture_;
    const int w = p.Width();
    const int h = p.Height();
    p.SetBrushColor(Qt::black);
    p.SetFontColor(Lime);
    p.TextOut(2 * w / 3 - 10, h / 2 - 6, RingLabel(radius_));
    p.TextOut(5 * w / 6 - 10, h / 2 - 6, RingLabel(2.0 * radius_));
}

PlotPosition TVisualForm::PositionToPixel(double latitude, double longitude) const
{
    const int w = plotPicture_.Width();
    const int h = plotPicture_.Height();
    PlotPosition at;
    const LocalOffset offset = LocalOffsetFrom(Reference, {latitude, longitude, 0});
    at.north = offset.north;
    at.east = offset.east;
    at.x = PixelOf(at.east * scale_ + w / 2);
    at.y = PixelOf(-at.north * scale_ + h / 2);
    return at;
}

void TVisualForm::DrawMark(int x, int y, bool red)
{
    const QPoint dot[] = {{x, y + 1},     {x + 1, y + 1}, {x - 1, y},     {x, y},     {x + 1, y},     {x + 2, y},
                          {x - 1, y - 1}, {x, y - 1},     {x + 1, y - 1}, {x + 2, y - 1}, {x, y - 2}, {x + 1, y - 2}};
    const int w = plotPicture_.Width();
    const int h = plotPicture_.Height();
    for (const QPoint &p : dot) {
        if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h)
            continue;
        if (red) {
            plotPicture_.SetPixel(p.x(), p.y(), Red);
            continue;
        }
        uint8_t &cell = densityGrid_[size_t(p.x()) * GridSize + size_t(p.y())];
        if (cell < 255)
            ++cell;
        plotPicture_.SetPixel(p.x(), p.y(), QColor(cell, cell, cell));
    }
}

void TVisualForm::PlotCurrentPoint()
{
    const PositionFigures &mean = accuracy_.Figures();
    meanOffsets_ = LocalOffsetFrom(Reference, {mean.meanLatitude, mean.meanLongitude, mean.meanHeight});

    if (previousMark_)
        DrawMark(previousMark_->x(), previousMark_->y(), false);
    const PlotPosition at = PositionToPixel(Current.latitude, Current.longitude);
    DrawMark(at.x, at.y, true);
    previousMark_ = QPoint(at.x, at.y);
    offsets_ = {at.north, at.east, Current.height - Reference.height};
    // The ring labels and the offset labels are written at the next repaint,
    // before the picture is shown, so that marks never cover the labels.
    labelsStale_ = true;
    MarkDirty();

    emit PointPlotted(Reference.height - Current.height);
}

void TVisualForm::PlotHistoryPoint(double latitude, double longitude)
{
    const PlotPosition at = PositionToPixel(latitude, longitude);
    DrawMark(at.x, at.y, false);
}

void TVisualForm::TakeCurrentPoint(double latitude, double longitude, double height)
{
    Current = {latitude, longitude, height};
    hasCurrent_ = true;
    History.Store(latitude, longitude, height);
    PlotCurrentPoint();
}

void TVisualForm::Plot(const Solution &solution)
{
    if (COGCheckBox->isChecked())
        course_ = float(solution.course);
    // Kilometres per hour for NMEA, where the binary protocols give metres per second.
    const bool binary = solution.source == SolutionSource::Binr || solution.source == SolutionSource::Binr2;
    if (SOGCheckBox->isChecked())
        speed_ = float(binary ? solution.speed : solution.speed * 3.6);
    TakeCurrentPoint(solution.latitude, solution.longitude, solution.height);
}

void TVisualForm::Compose()
{
    if (labelsStale_) {
        labelsStale_ = false;
        plotPicture_.SetTextBackground(OffscreenBitmap::TextBackground::Opaque);
        DrawRingLabels();
        dBLabel->setText(OffsetText(offsets_.north));
        dMbLabel->setText(OffsetText(meanOffsets_.north));
        dLLabel->setText(OffsetText(offsets_.east));
        dMlLabel->setText(OffsetText(meanOffsets_.east));
        dHLabel->setText(OffsetText(offsets_.up));
        dMhLabel->setText(OffsetText(meanOffsets_.up));
        dXLabel->setText(OffsetText(std::sqrt(offsets_.east * offsets_.east + offsets_.north * offsets_.north)));
        dMxLabel->setText(OffsetText(
            std::sqrt(meanOffsets_.east * meanOffsets_.east + meanOffsets_.north * meanOffsets_.north)));
    }
    if (imageRequested_)
        ComposeImage();
}

void TVisualForm::ColourSystemBoxes(bool bright)
{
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
}

void TVisualForm::SatCheckBoxClick(QObject *sender)
{
    imageRequested_ = true;
    MarkDirty();
    if (sender != nullptr)
        RepaintIfPending();
}

void TVisualForm::ComposeImage()
{
    imageRequested_ = false;
    const bool sky = SatCheckBox->isChecked();
    SatSystemPanel->setEnabled(sky);
    ColourSystemBoxes(sky);
    if (sky)
        DrawSky();
    const OffscreenBitmap &base = sky ? skyPicture_ : plotPicture_;
    if (!COGCheckBox->isChecked() && !SOGCheckBox->isChecked()) {
        ShowPicture(base);
        return;
    }
    overlayPicture_.CopyFrom(base.Image(), 0, 0);
    const int h = overlayPicture_.Height();
    if (COGCheckBox->isChecked())
        DrawNeedle(h / 3, h / 2, 180 - course_, 8, Silver, Red);
    if (SOGCheckBox->isChecked()) {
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
    auto at = [&](double r, double a) {
        return QPoint(PixelOf(std::sin(a * DegreesToRadians) * r + w / 2),
                      PixelOf(std::cos(a * DegreesToRadians) * r + h / 2));
    };
    o.SetPenWidth(1);
    o.SetPenColor(outline);
    double a = theta - width / 2;
    const QPoint start = at(r1, a);
    o.MoveTo(start.x(), start.y());
    for (; a <= theta + width / 2; a += 1) {
        const QPoint p = at(r1, a);
        o.LineTo(p.x(), p.y());
    }
    const QPoint tip = at(r2, theta);
    o.LineTo(tip.x(), tip.y());
    o.LineTo(start.x(), start.y());
    o.SetBrushColor(fill);
    const QPoint seed = at((r1 + r2) / 2, theta);
    o.FloodFill(seed.x(), seed.y(), outline);
}

// The edits show the reference rounded to a hundred-thousandth of a minute
// (about 2 cm); the reference itself keeps its full value, so that a value
// loaded from the settings file or taken from a solution does not move.
void TVisualForm::ShowReference()
{
    const QSignalBlocker lat(LatEdit), lon(LonEdit), alt(AltEdit);
    LatEdit->setText(AngleText(Reference.latitude, 2, 'N', 'S'));
    LonEdit->setText(AngleText(Reference.longitude, 3, 'E', 'W'));
    char height[64];
    std::snprintf(height, sizeof height, "%07.2lf", Reference.height);
    AltEdit->setText(Latin1(height));
    for (MaskedEdit *edit : {LatEdit, LonEdit})
        edit->SetTextColour(Qt::black);
}

void TVisualForm::LatEditChange(QObject *)
{
    LatEdit->SetTextColour(Qt::black);
    const std::optional<double> b = ReadReferenceAngle(LatEdit->Text(), 2, 90, 'N', 'S');
    if (!b) {
        LatEdit->SetTextColour(Red);
        return;
    }
    Reference.latitude = *b;
    Redraw();
}

void TVisualForm::LonEditChange(QObject *)
{
    LonEdit->SetTextColour(Qt::black);
    const std::optional<double> l = ReadReferenceAngle(LonEdit->Text(), 3, 180, 'E', 'W');
    if (!l) {
        LonEdit->SetTextColour(Red);
        return;
    }
    Reference.longitude = *l;
    Redraw();
}

void TVisualForm::AltEditChange(QObject *)
{
    const QByteArray text = AltEdit->Text().trimmed().toLatin1();
    Reference.height = LeadingDecimal(std::string_view(text.constData(), size_t(text.size())));
}

void TVisualForm::Redraw()
{
    ResetPlot();
    StartReplot();
}

void TVisualForm::RUpDownClick(QObject *, UpDownButton button)
{
    RUpDown->SetPosition(RUpDown->Position() + (button == UpDownButton::Up ? 1 : -1));
    recorder_.Settings().rUpDown = RUpDown->Position();
    TakeRadius();
    Redraw();
}

void TVisualForm::SetCurrentButtonClick(QObject *)
{
    Reference = {Current.latitude, Current.longitude, Current.height};
    ShowReference();
    Redraw();
}

void TVisualForm::SetStatisticButtonClick(QObject *)
{
    const PositionFigures &mean = accuracy_.Figures();
    Reference = {mean.meanLatitude, mean.meanLongitude, mean.meanHeight};
    ShowReference();
    Redraw();
}

void TVisualForm::ImageMouseDown(QPoint at) { clickPoint_ = at; }

void TVisualForm::ImageDblClick(QObject *)
{
    const int w = Image->width();
    const int h = Image->height();
    const float metresPerPixel = float(radius_ / (w * (1.0f / 6)));
    const GeodeticPoint centre = PointAtOffset(Reference, metresPerPixel * double(h / 2 - clickPoint_.y()),
                                               metresPerPixel * double(clickPoint_.x() - w / 2));
    Reference.latitude = centre.latitude;
    Reference.longitude = centre.longitude;
    ShowReference();
    Redraw();
}

void TVisualForm::ClearButtonClick(QObject *)
{
    ResetPlot();
    History.Reset(recorder_.Settings().maxPoints);
}

void TVisualForm::OptionsItemClick(QObject *)
{
    emit OptionsRequested(mapToGlobal(Image->geometry().center()));
}

// --- Clipboard report ---------------------------------------------------------

QImage TVisualForm::ReportPicture()
{
    // The texts are those on screen, brought up to date first.
    RepaintIfPending();

    const int w = plotPicture_.Width();
    const int h = plotPicture_.Height();
    OffscreenBitmap report(ReportWidth, ReportHeight);
    report.SetFont(ToolkitFont());
    report.Fill(Qt::white);
    report.CopyFrom(plotPicture_.Image(), 0, 0);
    report.Invert(QRect(0, 0, w, h));
    // The emblem's dark red, light cyan once inverted, shows light red.
    const QColor lightRed(255, 197, 197);
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) {
            const QRgb rgb = report.Pixel(x, y).rgb() & 0x00FFFFFF;
            if (rgb == 0xC4FFFF || rgb == 0xC6FFFF)
                report.SetPixel(x, y, lightRed);
        }
    report.SetBrushColor(Qt::white);
    report.SetTextBackground(OffscreenBitmap::TextBackground::Opaque);
    report.SetFontColor(Green);
    report.TextOut(w / 2 - 40, 0, "TALVENOR " + QString::fromLatin1(ReadVersionText()));

    report.SetFontColor(Qt::black);
    const Solution &newest = state_.Newest();
    const QString date = newest.source == SolutionSource::None ? "00.00.00" : newest.time.dateText.c_str();
    const int column = ReportWidth - 110;
    report.TextOut(ReportWidth - 136, 0, "File:  " + recorder_.FileName());
    const QString lines[] = {
        "Dev:  " + recorder_.DeviceText(),
        "Date: " + date,
        "B: " + LatEdit->Text(),
        "L: " + LonEdit->Text(),
        "H: " + AltEdit->Text() + " m",
        "N: " + QString::number(accuracy_.Accepted()),
        "Nanom: " + QString::number(accuracy_.Anomalies()),
        "rms2D: " + RmsFigureText(accuracy_, &PositionFigures::rms2D) + " m",
        "rmsH: " + RmsFigureText(accuracy_, &PositionFigures::rmsH) + " m",
        "rmsV: " + RmsFigureText(accuracy_, &PositionFigures::rmsV) + " m/s",
        "deltaMb: " + dMbLabel->text(),
        "deltaMl: " + dMlLabel->text(),
        "deltaMh: " + dMhLabel->text(),
    };
    int y = 15;
    for (const QString &line : lines) {
        report.TextOut(column, y, line);
        y += 15;
    }
    return report.Image();
}

void TVisualForm::CopyButtonClick(QObject *) { QGuiApplication::clipboard()->setImage(ReportPicture()); }

bool TVisualForm::SaveReport(const QString &path) { return ReportPicture().save(path, "PNG"); }

void TVisualForm::SaveReportItemClick(QObject *)
{
    auto *dialog = new QFileDialog(this, "Save report", "report.png", "PNG pictures (*.png);;All files (*)");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        if (!SaveReport(path))
            recorder_.ShowStatus("Report save error");
    });
    dialog->open();
}

// --- Replot -----------------------------------------------------------------------

void TVisualForm::StartReplot()
{
    if (History.Capacity() == 0)
        return;
    const RecorderMode mode = recorder_.Mode();
    if (mode == RecorderMode::Play || mode == RecorderMode::FastPlay) {
        ResumeMode = mode == RecorderMode::Play ? 1 : 2;
        recorder_.Pause();
    } else if (mode != RecorderMode::Pause) {
        ResumeMode = 0;
    }
    replotting_ = true;
    if (pointCycle_ == nullptr)
        pointCycle_ = new TPointCycle(
            History, [this](const HistoryPoint &p) { PlotHistoryPoint(p.latitude, p.longitude); },
            [this] { FinishReplot(); }, this);
    pointCycle_->Wake();
}

void TVisualForm::FinishReplot()
{
    replotting_ = false;
    if (hasCurrent_)
        PlotCurrentPoint();
    SatCheckBoxClick(nullptr);
    RepaintIfPending();
    ResumeAfterReplot();
}

void TVisualForm::ResumeAfterReplot()
{
    if (recorder_.Mode() == RecorderMode::Pause) {
        if (ResumeMode == 1)
            recorder_.Play();
        else if (ResumeMode == 2)
            recorder_.FastPlay();
    }
    ResumeMode = 0;
}

void TVisualForm::ReleaseHistory()
{
    if (pointCycle_ != nullptr)
        pointCycle_->RequestEnd();
    History.Release();
}

void TVisualForm::DrawSky()
{
    OffscreenBitmap &s = skyPicture_;
    const int w = s.Width();
    const int h = s.Height();
    s.CopyFrom(plotPicture_.Image(), 0, 0);
    s.SetBrushStyle(OffscreenBitmap::BrushStyle::Solid);
    s.SetBrushColor(Qt::black);
    s.SetPenColor(Olive);
    s.MoveTo(0, 0);
    s.LineTo(w, h);
    s.MoveTo(0, h);
    s.LineTo(w, 0);
    s.SetTextBackground(OffscreenBitmap::TextBackground::Opaque);
    s.SetFontColor(Fuchsia);
    s.TextOut(w / 8, h / 8, QString("0") + Degree);
    s.TextOut(2 * w / 8 - 1, 2 * h / 8 - 1, QString("30") + Degree);
    s.TextOut(3 * w / 8 - 3, 3 * h / 8 - 3, QString("60") + Degree);
    const SkySnapshot &sky = state_.Sky();
    for (int k = 0; k < sky.count; ++k)
        if (sky.entries[k].system != SystemNone)
            DrawSatellite(sky.entries[k]);
}

// Elevation 90 is the centre, 0 the outer ring; north up, east right.
void TVisualForm::DrawSatellite(const SatelliteEntry &satellite)
{
    OffscreenBitmap &s = skyPicture_;
    const int w = s.Width();
    const int h = s.Height();
    const SystemColours *colours = nullptr;
    const QCheckBox *shown = nullptr;
    switch (satellite.system) {
    case SystemGps:
        colours = &GpsColours;
        shown = GPSCheckBox;
        break;
    case SystemGlonass:
        colours = &GlonassColours;
        shown = GLNCheckBox;
        break;
    case SystemSbas:
    case SystemQ:
        colours = &SbasColours;
        shown = SBASCheckBox;
        break;
    case SystemGll:
        colours = &GllColours;
        shown = GLLCheckBox;
        break;
    default:
        return;
    }
    if (!shown->isChecked())
        return;

    const int64_t ring = (int64_t(90) - satellite.elevation) * w / 2;
    const float r = float(double(ring) / 90);
    const double fx = std::sin((180.0 - satellite.azimuth) * DegreesToRadians) * r + w / 2;
    const double fy = std::cos((satellite.azimuth + 180.0) * DegreesToRadians) * r + h / 2;
    if (!(std::abs(fx) < FarOff && std::abs(fy) < FarOff))
        return;
    const int x = int(fx);
    const int y = int(fy);

    const bool weak = satellite.snr < 2;
    const QColor colour = weak ? colours->dim : colours->bright;
    s.SetPenColor(satellite.used ? QColor(Qt::white) : colour);
    s.SetBrushColor(colour);
    s.Ellipse(x - 12, y - 12, x + 12, y + 12);

    s.SetFontColor(weak ? Grey : QColor(Qt::white));
    const QString number = QString::number(satellite.number);
    if (satellite.system == SystemGll && satellite.number == 51)
        s.TextOut(x - 7, y - 7, "GA");
    else if (satellite.system == SystemGll && satellite.number == 52)
        s.TextOut(x - 7, y - 7, "GB");
    else if (satellite.system == SystemSbas)
        s.TextOut(x - 9, y - 7, number);
    else if (satellite.system == SystemQ)
        s.TextOut(x - 9, y - 7, "Q" + number);
    else
        s.TextOut(x - 6, y - 7, number);
}
