/*
 * Builds the main window and links it to the recorder in both directions: the port, baud and raw
 * data controls pass their values on, and the recorder's signals fill the labels and set the
 * controls. The constructor builds the controls first, then shows the recorder's present state and
 * then connects, because the signals report only later changes. The first showEvent loads the
 * settings and handles a recording named at start; the destructor saves the settings. Mouse events
 * on the caption panel pass through eventFilter, which moves the whole window group.
 */
#include "main_form.h"
#include "button_glyphs.h"
#include "port_failure_text.h"
#include "about_form.h"
#include "corrections_form.h"
#include "timer_form.h"
#include "tone_output.h"
#include "version.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QWindow>

namespace {
const QColor Lime(0, 255, 0), Aqua(0, 255, 255), Yellow(255, 255, 0), Fuchsia(255, 0, 255), Red(255, 0, 0);
const QColor Silver(192, 192, 192), Blue(0, 0, 255);

// The parent owns the label. A widget hands out its palette read-only, so a copy is changed and
// set back.
QLabel *MakeLabel(QWidget *parent, const QString &text, QColor colour, QRect geometry,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setFont(ToolkitFont(bold));
    label->setAlignment(alignment);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

void SetTextColour(QLabel *label, QColor colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QComboBox *MakeCombo(QWidget *parent, const QStringList &items, QRect geometry)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    box->setGeometry(geometry);
    box->setFont(ToolkitFont());
    return box;
}

// Nothing counted yet (Play and Record start there) reads as the label's
// start text, without a decimal.
QString SizeText(int64_t bytes)
{
    if (bytes == 0)
        return QStringLiteral("0 kB");
    // The factor is 1/1024, and the units step at powers of 1024: 1536 bytes read "1.5 kB" and
    // 1048576 bytes "1.0 MB". A single byte reads "0.0 kB", unlike the plain "0 kB" of nothing
    // counted.
    if (bytes < 1048576)
        return QString::asprintf("%.1f kB", double(bytes) * 0.0009765625);
    if (bytes < 1073741824)
        return QString::asprintf("%.1f MB", double(bytes) / 1048576.0);
    return QString::asprintf("%.1f GB", double(bytes) / 1073741824.0);
}

QCheckBox *MakeCheck(QWidget *parent, const QString &text, QRect geometry)
{
    auto *box = new QCheckBox(text, parent);
    box->setGeometry(geometry);
    box->setFont(ToolkitFont());
    return box;
}
} // namespace

TMainForm::TMainForm(Windows &windows, Recorder &recorder, AccuracySession &session, ToneOutput &tone)
    : ToolForm(QSize(421, 132)), windows_(windows), recorder_(recorder), tone_(tone),
      group_(windows), settings_(*this, recorder, session, group_)
{
    // The main window is the application's own window, with a taskbar button.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    BuildControls();
    move(620, 312);
    setAcceptDrops(true);
    TopPanelCaption->setText("TALVENOR " + QString::fromLatin1(ReadVersionText()));
    actionBitmap_.SetPixelRatio(devicePixelRatioF());
    actionBitmap_.Resize(ActionImage->width(), ActionImage->height());
    ShowMode(recorder_.Mode());
    ShowSound(recorder_.SoundEnabled());
    ConnectRecorder();
}

// Saved in the destructor's body, while the child controls still exist: the base class deletes
// them afterwards.
TMainForm::~TMainForm() { settings_.Save(); }

void TMainForm::ConnectRecorder()
{
    // The lambdas capture the recorder itself through r, not this function's local name, so they
    // stay valid after it returns. Naming the form as context ends those connections with the
    // form.
    Recorder &r = recorder_;
    // The signals below report changes only, so the texts already in the boxes are handed over
    // once here.
    recorder_.SetPortEntry(PortComboBox->currentText());
    recorder_.SetBaudText(BaudComboBox->currentText());
    connect(PortComboBox, &QComboBox::currentTextChanged, this, [&r](const QString &text) { r.SetPortEntry(text); });
    connect(BaudComboBox, &QComboBox::currentTextChanged, this, [&r](const QString &text) { r.SetBaudText(text); });
    connect(RawDataCheckBox, &QCheckBox::toggled, this, [&r](bool on) { r.SetRawData(on); });

    connect(&r, &Recorder::ModeChanged, this, [this](RecorderMode mode) {
        ShowMode(mode);
        // The file dialog leaves the controls as they were.
        if (shownMode_ != RecorderMode::Open)
            SetControlStates(mode);
        // Renewed after the test above, which therefore sees the mode being left: a change out of
        // Open skips SetControlStates.
        shownMode_ = mode;
    });
    connect(&r, &Recorder::ProtocolChanged, this, [this](Protocol protocol) {
        // setCurrentIndex does not emit activated, so ProtComboBoxChange is not called for a
        // protocol that the recorder itself has set. The enum value serves as the index, so the
        // box's items must keep the order of Protocol.
        ProtComboBox->setCurrentIndex(int(protocol));
        RawDataCheckBox->setEnabled(DriverOf(protocol).rawDataOption && recorder_.Mode() == RecorderMode::Stop);
    });
    connect(&r, &Recorder::BytesCounted, this, [this](qint64 bytes) { ReceiveBytesLabel->setText(SizeText(bytes)); });
    connect(&r, &Recorder::ErrorsCounted, this, [this](int errors) { ErrorBytesLabel->setText(QString::number(errors)); });
    connect(&r, &Recorder::StatusChanged, InfoLabel, &QLabel::setText);
    connect(&r, &Recorder::DeviceChanged, DeviceLabel, &QLabel::setText);
    connect(&r, &Recorder::FileChanged, FileLabel, &QLabel::setText);
    connect(&r, &Recorder::BaudFound, this, [this](int baud) {
        // A rate that is not in the list gives -1 and leaves the box alone. A listed one changes
        // the box's text, which currentTextChanged hands back to the recorder.
        const int index = BaudComboBox->findText(QString::number(baud));
        if (index >= 0)
            BaudComboBox->setCurrentIndex(index);
    });
    connect(&r, &Recorder::SoundChanged, this, &TMainForm::ShowSound);
    connect(&r, &Recorder::ControlAvailable, this, &TMainForm::ShowControlAvailable);
    connect(&r, &Recorder::SilenceDetected, this, &TMainForm::SoundSilenceAlert);
}

// Runs once, from the constructor. The controls are children of the window or of a panel, which
// deletes them. Positions are fixed pixels in a window of 421 by 132; those inside a panel count
// from the panel's own corner.
void TMainForm::BuildControls()
{
    TopPanel = new QWidget(this);
    TopPanel->setGeometry(0, 0, 421, 25);
    // A child widget does not fill its background by default; this makes the palette's Window
    // colour visible.
    TopPanel->setAutoFillBackground(true);
    QPalette top = TopPanel->palette();
    top.setColor(QPalette::Window, Silver);
    TopPanel->setPalette(top);
    TopPanelCaption = MakeLabel(TopPanel, "TALVENOR ", Blue, QRect(24, 0, 352, 25), Qt::AlignCenter, true);
    // The caption covers most of the panel. Letting the mouse through it leaves the presses to
    // TopPanel, where a drag begins.
    TopPanelCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    TitleImage = new QLabel(TopPanel);
    TitleImage->setGeometry(4, 4, 16, 16);
    TitleImage->setPixmap(GlyphPixmap(Glyph::Title, QSize(16, 16), TitleImage->devicePixelRatioF()));
    TitleImage->setCursor(Qt::PointingHandCursor);
    MinimizeSpeedButton = MakeGlyphButton(TopPanel, Glyph::Minimize, "", QRect(381, 4, 17, 17));
    CloseSpeedButton = MakeGlyphButton(TopPanel, Glyph::Close, "", QRect(400, 4, 17, 17));
    connect(CloseSpeedButton, &QToolButton::clicked, this, [this] { close(); });
    connect(MinimizeSpeedButton, &QToolButton::clicked, this, [this] { group_.Minimize(); });

    // Left panel: port, baud rate, protocol.
    PortComboBox = new DropDownComboBox(this);
    PortComboBox->setGeometry(4, 29, 70, 18);
    PortComboBox->setFont(ToolkitFont());
    PortComboBox->addItems({"NONE", SerialLink::SimulatorEntry}); // the system's ports on drop-down
    // The box is only 70 pixels wide, too narrow for long port entries, so the list opens at least
    // twice as wide.
    PortComboBox->view()->setMinimumWidth(140);
    // A device path or a network address can be typed too ("/dev/pts/7",
    // "/dev/serial/by-id/...", "tcp://192.168.1.20:5017").
    PortComboBox->setEditable(true);
    PortComboBox->setInsertPolicy(QComboBox::NoInsert);
    // The line edit exists only once the box is editable.
    PortComboBox->lineEdit()->setFont(ToolkitFont());
    PortComboBox->setToolTip("Port, a typed device path or tcp://HOST:PORT");
    connect(PortComboBox, &DropDownComboBox::DropDown, this, [this] { PortComboBoxDropDown(); });
    // Choosing a port this user may not open says what to do.
    connect(PortComboBox, &QComboBox::activated, this, [this] {
        // Only a choice made by the user emits activated. The entry's text up to the first blank
        // is the port's name.
        const QString entry = PortComboBox->currentText();
        if (entry.contains(NoAccessMark))
            recorder_.ShowStatus(PortFailureText(entry.section(' ', 0, 0), PortResult::AccessDenied));
    });
    BaudComboBox = MakeCombo(this, {"4800", "9600", "19200", "38400", "57600", "115200", "230400", "460800", "921600", "custom"},
                             QRect(4, 50, 70, 18));
    // Index 9 is "custom", the last of the ten items, so a change to the list has to change this
    // number too. The box becomes editable before its text is cleared, because clearEditText works
    // on the line edit; choosing a listed rate makes it a plain list again.
    connect(BaudComboBox, &QComboBox::activated, this, [this](int index) {
        // "custom": the user types a rate.
        BaudComboBox->setEditable(index == 9);
        if (index == 9)
            BaudComboBox->clearEditText();
    });
    MakeLabel(this, "PROTOCOL", QColor(0, 0, 0), QRect(4, 70, 70, 14));
    ProtComboBox = MakeCombo(this, {"NMEA", "BINR", "BINR2"}, QRect(4, 85, 70, 18));
    RawDataCheckBox = MakeCheck(this, "raw data", QRect(4, 108, 72, 16));
    RawDataCheckBox->setEnabled(false);
    connect(ProtComboBox, &QComboBox::activated, this, [this] { ProtComboBoxChange(ProtComboBox); });

    // Right panel: the windows.
    const char *views[] = {"POSITION", "STATISTIC", "SATELLITES", "VISUAL", "PROFILE", "S/N RATIO", "CONTROL"};
    const char *names[] = {"PositionCheckBox", "StatisticCheckBox", "SatellitesCheckBox", "VisualCheckBox",
                           "ProfileCheckBox",  "SNRCheckBox",       "ControlCheckBox"};
    // The three arrays run in parallel: entry i gives the text, the object name and the member
    // that receives the box. Box i sits at y = 28 + 14 * i, so the seventh spans 112 to 126 of the
    // window's 132 pixels.
    QCheckBox **boxes[] = {&PositionCheckBox, &StatisticCheckBox, &SatellitesCheckBox, &VisualCheckBox,
                           &ProfileCheckBox, &SNRCheckBox, &ControlCheckBox};
    for (int i = 0; i < 7; ++i) {
        *boxes[i] = MakeCheck(this, views[i], QRect(330, 28 + 14 * i, 88, 14));
        QCheckBox *box = *boxes[i];
        box->setObjectName(names[i]); // also its key in the settings file
        // clicked comes from the user, not from setChecked; code that sets a box itself has to
        // call ShowWindowFor, as ShowControlAvailable does.
        connect(box, &QCheckBox::clicked, this, [this, box] { group_.ShowWindowFor(box); });
    }
    ControlCheckBox->setEnabled(false);

    // Centre panel: transport buttons and the information panel.
    struct ButtonSpec {
        FlatSpeedButton **button;
        Glyph glyph;
        const char *hint;
    };
    // Each entry names the member to fill. Button i starts at x = 98 + 23 * i, so the tenth spans
    // 305 to 328 and ends just left of the check boxes at 330.
    const ButtonSpec buttons[] = {
        {&SynchroButton, Glyph::Synchro, "Synchronization"}, {&EjectButton, Glyph::Eject, "Open file"},
        {&PlayButton, Glyph::Play, "Play file"},             {&RewindButton, Glyph::Rewind, "Fast play file"},
        {&PauseButton, Glyph::Pause, "Pause"},               {&StopButton, Glyph::Stop, "Stop"},
        {&RecordButton, Glyph::Record, "Record"},            {&ClockButton, Glyph::Clock, "Timer"},
        {&SoundButton, Glyph::Sound, "Sound"},               {&CorrectionsButton, Glyph::Corrections, "Corrections"},
    };
    for (int i = 0; i < int(std::size(buttons)); ++i)
        *buttons[i].button = MakeGlyphButton(this, buttons[i].glyph, buttons[i].hint, QRect(98 + 23 * i, 29, 23, 22));
    PauseButton->setEnabled(false);
    StopButton->setEnabled(false);
    // PortComboBoxDropDown switches this on once the port list has been opened.
    RecordButton->setEnabled(false);
    connect(SynchroButton, &QToolButton::clicked, this, [this] { SynchroButtonClick(SynchroButton); });
    connect(EjectButton, &QToolButton::clicked, this, [this] { EjectButtonClick(EjectButton); });
    connect(PlayButton, &QToolButton::clicked, this, [this] { PlayButtonClick(PlayButton); });
    connect(RewindButton, &QToolButton::clicked, this, [this] { RewindButtonClick(RewindButton); });
    connect(PauseButton, &QToolButton::clicked, this, [this] { PauseButtonClick(PauseButton); });
    connect(StopButton, &QToolButton::clicked, this, [this] { StopButtonClick(StopButton); });
    connect(SoundButton, &QToolButton::clicked, this, [this] { SoundButtonClick(SoundButton); });
    connect(ClockButton, &QToolButton::clicked, this, [this] { ClockButtonClick(ClockButton); });
    connect(RecordButton, &QToolButton::clicked, this, [this] { RecordButtonClick(RecordButton); });
    connect(CorrectionsButton, &QToolButton::clicked, this, [this] { CorrectionsButtonClick(CorrectionsButton); });

    InfoPanel = new QWidget(this);
    InfoPanel->setGeometry(85, 56, 233, 70);
    InfoPanel->setAutoFillBackground(true);
    QPalette black = InfoPanel->palette();
    black.setColor(QPalette::Window, Qt::black);
    InfoPanel->setPalette(black);
    ActionImage = new QLabel(InfoPanel);
    ActionImage->setGeometry(4, 4, 25, 25);
    ActionLabel = MakeLabel(InfoPanel, "STOP", Lime, QRect(2, 31, 34, 13), Qt::AlignLeft | Qt::AlignVCenter, true);
    MakeLabel(InfoPanel, "device:", Yellow, QRect(38, 2, 38, 13));
    MakeLabel(InfoPanel, "file:", Yellow, QRect(38, 15, 38, 13));
    MakeLabel(InfoPanel, "size:", Yellow, QRect(38, 28, 30, 13));
    MakeLabel(InfoPanel, "err:", Yellow, QRect(152, 28, 24, 13));
    DeviceLabel = MakeLabel(InfoPanel, "unknown", Aqua, QRect(76, 2, 155, 13));
    FileLabel = MakeLabel(InfoPanel, "rgfile.nme", Aqua, QRect(76, 15, 155, 13));
    ReceiveBytesLabel = MakeLabel(InfoPanel, "0 kB", Aqua, QRect(68, 28, 80, 13), Qt::AlignRight | Qt::AlignVCenter);
    ErrorBytesLabel = MakeLabel(InfoPanel, "0", Aqua, QRect(176, 28, 54, 13), Qt::AlignRight | Qt::AlignVCenter);
    SoundLabel = MakeLabel(InfoPanel, "sound off", Red, QRect(38, 41, 60, 13));
    TimerLabel = MakeLabel(InfoPanel, "timer off", Red, QRect(110, 41, 60, 13));
    InfoLabel = MakeLabel(InfoPanel, "", Fuchsia, QRect(4, 55, 226, 13));

    // Watched only once every control exists: the filter compares against them.
    TopPanel->installEventFilter(this);
    TitleImage->installEventFilter(this);
}

// Qt sends this event again when a hidden window is shown once more, so shown_ limits the start-up
// work to the first time.
void TMainForm::showEvent(QShowEvent *event)
{
    ToolForm::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    if (!WindowGroup::CanBeTiled())
        recorder_.ShowStatus(NotTiledNotice);
    HandleStartupArgument();
}

// Closing the main window ends the program.
void TMainForm::closeEvent(QCloseEvent *event)
{
    ToolForm::closeEvent(event);
    // main has switched off quitting with the last closed window, so the end is asked for here.
    QCoreApplication::quit();
}

void TMainForm::SoundButtonClick(QObject *) { recorder_.ToggleSound(); }

void TMainForm::ShowSound(bool on)
{
    SoundLabel->setText(on ? "sound on" : "sound off");
    SetTextColour(SoundLabel, on ? Lime : Red);
}

// The watchdog found the receiver silent.
void TMainForm::SoundSilenceAlert()
{
    if (!recorder_.SoundEnabled())
        return;
    tone_.Play(1000, 100);
    QApplication::beep();
}

// The timer window, modal and centred over this one; its armed state shows here when it closes.
void TMainForm::ClockButtonClick(QObject *)
{
    TTimerForm *timer = windows_.TimerForm;
    // The tops are in line. For a timer window 221 wide the left edge lies 210 - 110 = 100 pixels
    // right of this window's, as both halves are rounded down.
    timer->move(x() + width() / 2 - timer->width() / 2, y());
    timer->ShowModal();
}

// The button toggles the window. It opens directly below this one with the right edges in line,
// and is raised in case another window covers it.
void TMainForm::CorrectionsButtonClick(QObject *)
{
    TCorrectionsForm *corrections = windows_.CorrectionsForm;
    if (corrections->isVisible()) {
        corrections->hide();
        return;
    }
    corrections->move(x() + width() - corrections->width(), y() + height());
    corrections->show();
    corrections->raise();
}

// Reached through the timer window's ArmedChanged signal, which DisplayDispatch connects.
void TMainForm::ShowTimerState(bool armed)
{
    TimerLabel->setText(armed ? "timer on" : "timer off");
    SetTextColour(TimerLabel, armed ? Lime : Red);
}

// While recording the control window may be shown; at the recording's end it goes.
void TMainForm::ShowControlAvailable(bool available)
{
    if (!available) {
        // setChecked does not emit clicked, so the window has to be updated by a direct call, made
        // once the box is already cleared.
        ControlCheckBox->setChecked(false);
        group_.ShowWindowFor(ControlCheckBox);
    }
    ControlCheckBox->setEnabled(available);
}

// The list is made anew; the chosen port stays chosen while it is listed.
void TMainForm::PortComboBoxDropDown()
{
    // Taken before clear empties the box. Only the name up to the first blank is kept, and the new
    // entries are compared by that same part.
    const QString chosen = PortComboBox->currentText().section(' ', 0, 0);
    PortComboBox->clear();
    const QStringList entries = SerialLink::ListPorts();
    PortComboBox->addItems(entries);
    // Stays 0 when the chosen port is no longer listed, which selects the first entry.
    int index = 0;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].section(' ', 0, 0) == chosen)
            index = i;
    PortComboBox->setCurrentIndex(index);
    if (index == 0 && (chosen.startsWith('/') || chosen.startsWith(TcpAddressPrefix)))
        PortComboBox->setEditText(chosen); // a typed path or address stays
    RecordButton->setEnabled(true);
}

// The windows hidden with the main window come back with it.
void TMainForm::changeEvent(QEvent *event)
{
    ToolForm::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        group_.Restore();
}

// Returning true keeps an event from the watched widget; what is not handled here goes on to
// ToolForm. A press on the title image opens the about window to the left of this one.
bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TitleImage && event->type() == QEvent::MouseButtonPress) {
        TAboutForm *about = windows_.AboutForm;
        about->move(x() - about->width(), y());
        about->show();
        return true;
    }
    if (watched == TopPanel) {
        // The cast holds only for mouse events, so pointer is called solely in the press and move
        // cases.
        auto pointer = [event] { return static_cast<QMouseEvent *>(event)->globalPosition().toPoint(); };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Where the program may not place windows, the compositor moves
            // the main window alone.
            if (!WindowGroup::CanBeTiled()) {
                if (windowHandle())
                    windowHandle()->startSystemMove();
                return true;
            }
            // Set only on this path: after startSystemMove dragging_ stays false, and the move
            // case below moves nothing.
            dragging_ = true;
            dragPointer_ = pointer();
            return true;
        case QEvent::MouseMove:
            // Measured on the screen: a position in the panel is taken
            // against wherever the window manager has the window so far.
            if (dragging_) {
                // Each move event carries the group by the step since the last one: when the
                // pointer goes from x 500 to 507 the windows move 7 pixels, and 507 is the next
                // starting point.
                const QPoint d = pointer() - dragPointer_;
                dragPointer_ = pointer();
                group_.Move(d.x(), d.y());
            }
            return true;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            return true;
        default:
            break;
        }
    }
    return ToolForm::eventFilter(watched, event);
}

// Start-up argument and dropped files ------------------------------------------

namespace {

// Looks for the text anywhere in the name, so "log.nme.dat" counts as NMEA too.
bool NamesNmeaFile(const QString &name) { return name.contains(".nme") || name.contains(".NME"); }

// The protocol of a recording's extension (".nme", ".dat", ".b2"); a name
// with another one keeps the selected protocol.
Protocol ProtocolOfRecording(const QFileInfo &file, Protocol selected)
{
    if (NamesNmeaFile(file.fileName()))
        return Protocol::Nmea;
    // suffix gives the part after the last dot, without the dot: "RUN.DAT" becomes ".dat" and
    // selects Protocol::Binr.
    const QString suffix = "." + file.suffix().toLower();
    for (Protocol p : {Protocol::Nmea, Protocol::Binr, Protocol::Binr2})
        if (suffix == DriverOf(p).fileExtension)
            return p;
    return selected;
}

} // namespace

// The recording given at start is chosen as a dropped one is; an NMEA
// recording (a name with ".nme") plays at once.
void TMainForm::HandleStartupArgument()
{
    if (startupArgument_.isEmpty()) {
        settings_.Load();
        return;
    }
    const QFileInfo file(startupArgument_);
    // The path is resolved before the folder changes, and from then on only the bare name is used:
    // "rec/a.nme" makes "rec" the current folder and leaves "a.nme" as the file.
    QDir::setCurrent(file.absolutePath());
    // Loaded before the recording is adopted, so that the name and protocol of the given file have
    // the last word over the settings.
    settings_.Load();
    recorder_.AdoptRecording(file.fileName(), ProtocolOfRecording(file, recorder_.ProtocolKind()));
    if (NamesNmeaFile(file.fileName()))
        recorder_.Play();
}

// A drop while a stream runs would switch the protocol or the file of that
// stream, so drops are taken only in STOP.
void TMainForm::HandleDroppedFile(const QString &path)
{
    // Tested before setCurrent, so a refused drop leaves the current folder alone.
    if (recorder_.Mode() != RecorderMode::Stop) {
        recorder_.ShowStatus("Stop first to open a dropped file");
        return;
    }
    const QFileInfo file(path);
    QDir::setCurrent(file.absolutePath());
    // The recording is chosen with the protocol of its extension, ready to play.
    recorder_.AdoptRecording(file.fileName(), ProtocolOfRecording(file, recorder_.ProtocolKind()));
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first entry of a drop is taken; an empty list or a remote address does nothing.
    if (!urls.isEmpty() && urls.first().isLocalFile())
        HandleDroppedFile(urls.first().toLocalFile());
}
