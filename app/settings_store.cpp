/*
 * Copies the program's choices between an INI file and the objects that own them: the main
 * window's controls, the recorder, the accuracy session and, where they have been set, the NMEA
 * server and the corrections form. Load first settles which of two places holds the file, and Save
 * then keeps to that choice. Load also puts the choices into effect, in an order that matters: the
 * main window is moved before the tool windows are placed round it, and the group is fitted on the
 * screen last.
 */
#include "settings_store.h"
#include "ini_file.h"
#include "main_form.h"
#include "corrections_form.h"
#include "nmea_serving.h"
#include "ntrip_url.h"
#include "window_group.h"

#include <QDir>
#include <QFileInfo>

#include <climits>

SettingsStore::SettingsStore(TMainForm &main, Recorder &recorder, AccuracySession &session, WindowGroup &group)
    : main_(main), recorder_(recorder), session_(session), group_(group)
{
}

// The view check boxes whose state is kept; the control window's is not.
std::array<QCheckBox *, 6> SettingsStore::ViewBoxes() const
{
    // Load shows the windows in this order, from the top of the left column downwards.
    return {main_.PositionCheckBox, main_.StatisticCheckBox, main_.SatellitesCheckBox,
            main_.VisualCheckBox,   main_.ProfileCheckBox,   main_.SNRCheckBox};
}

namespace {
QString LocalSettingsPath() { return QDir::current().filePath("talvenor.ini"); }

// $XDG_CONFIG_HOME/talvenor/talvenor.ini, by default under ~/.config.
QString DesktopSettingsPath()
{
    QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset, so a value of "config" leads to ~/.config and
    // not to a folder under the current one.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + "/.config";
    return home + "/talvenor/talvenor.ini";
}
} // namespace

// The classic settings file in the current folder is used when the program
// starts with a file or finds one there; otherwise the settings live in the
// desktop's configuration folder. Recordings go into the current folder
// either way.
QString SettingsStore::Path() const
{
    // Until Load has chosen, the answer depends on whether the local file exists at that moment.
    // Afterwards the choice between the two places stays fixed, even if a talvenor.ini turns up in
    // the current folder.
    if (!settingsChosen_)
        return !startedWithFile_ && !QFileInfo::exists(LocalSettingsPath()) ? DesktopSettingsPath()
                                                                             : LocalSettingsPath();
    return desktopSettings_ ? DesktopSettingsPath() : LocalSettingsPath();
}

void SettingsStore::Load()
{
    // Path is asked before settingsChosen_ is set: from then on it answers from desktopSettings_,
    // which is itself derived from this answer.
    const QString path = Path();
    desktopSettings_ = path == DesktopSettingsPath();
    settingsChosen_ = true;
    IniFile ini;
    ini.Load(path.toStdString());
    // INT_MIN marks a missing entry, because 0 and negative values are real coordinates: a window
    // on a screen to the left may be stored with Left=-1200. If either entry is missing, the
    // window is not moved here.
    constexpr int NoPlace = INT_MIN;
    const int left = ini.ReadInteger("Position", "Left", NoPlace), top = ini.ReadInteger("Position", "Top", NoPlace);
    const bool placed = left != NoPlace && top != NoPlace;
    if (placed)
        main_.move(left, top);

    const int baud = ini.ReadInteger("Port", "BaudComboBox", 0);
    main_.BaudComboBox->setCurrentIndex(baud >= 0 && baud <= 8 ? baud : 0); // "custom" is never restored

    // A stored index outside 0 to 2 falls back to NMEA, so the casts to Protocol below get a known
    // value.
    const int protocol = ini.ReadInteger("Port", "ProtComboBox", 0);
    main_.ProtComboBox->setCurrentIndex(protocol >= 0 && protocol <= 2 ? protocol : int(Protocol::Nmea));
    main_.RawDataCheckBox->setChecked(ini.ReadBool("Port", "RawDataCheckBox", false));
    recorder_.SelectProtocol(Protocol(main_.ProtComboBox->currentIndex()));
    // Must follow SelectProtocol, since the driver is looked up by the recorder's current protocol
    // and not by the combo box.
    main_.RawDataCheckBox->setEnabled(DriverOf(recorder_.ProtocolKind()).rawDataOption);

    session_.SetHeightScaleStep(ini.ReadInteger("Other", "maxAltUpDown", 0));
    session_.SetRadiusStep(ini.ReadInteger("Other", "RUpDown", 0));
    session_.SetReference({ini.ReadFloat("Other", "b_fix", 0), ini.ReadFloat("Other", "l_fix", 0),
                           ini.ReadFloat("Other", "h_fix", 0)});

    recorder_.SetSoundEnabled(ini.ReadBool("Misc", "soundEnabled", false));
    session_.SetMaxPoints(ini.ReadInteger("Misc", "max_points", 10000));
    // Without a server the section is neither read here nor written by Save.
    if (serving_) {
        const std::string address = ini.ReadString("Serve", "Address", NmeaServing::DefaultAddress);
        serving_->Apply(ini.ReadBool("Serve", "Enabled", false), QString::fromStdString(address));
    }
    if (corrections_)
        corrections_->AddressEdit->setText(QString::fromStdString(ini.ReadString("Corrections", "Address", "")));

    // Boxes that were not checked are passed over rather than sent to ShowWindowFor, which would
    // move the windows below up by a height they had never been moved down.
    for (QCheckBox *box : ViewBoxes())
        if (ini.ReadBool("Checked", box->objectName().toStdString(), false)) {
            // The box is set first because ShowWindowFor reads its state to decide between showing
            // and hiding.
            box->setChecked(true);
            group_.ShowWindowFor(box);
        }
    // Comes after the loop, since FitOnScreen measures only windows that are visible by then.
    if (!placed)
        group_.FitOnScreen();
}

void SettingsStore::Save() const
{
    IniFile ini;
    const QString settingsPath = Path();
    // Before Load has run, Path may also answer with the desktop folder, so that case is covered
    // too. mkpath succeeds if the folder is already there.
    if (desktopSettings_ || !settingsChosen_)
        QDir().mkpath(QFileInfo(settingsPath).absolutePath());
    const std::string path = settingsPath.toStdString();
    // The present file is read first, so that entries not written in this run, such as those of an
    // absent server, are carried over.
    ini.Load(path);
    ini.WriteInteger("Position", "Left", main_.x());
    ini.WriteInteger("Position", "Top", main_.y());
    ini.WriteInteger("Port", "BaudComboBox", main_.BaudComboBox->currentIndex());
    ini.WriteInteger("Port", "ProtComboBox", main_.ProtComboBox->currentIndex());
    ini.WriteBool("Port", "RawDataCheckBox", main_.RawDataCheckBox->isChecked());
    const ViewSettings &settings = session_.Settings();
    ini.WriteInteger("Other", "maxAltUpDown", settings.maxAltUpDown);
    ini.WriteInteger("Other", "RUpDown", settings.rUpDown);
    const ReferencePoint &reference = session_.Reference();
    ini.WriteFloat("Other", "b_fix", reference.latitude);
    ini.WriteFloat("Other", "l_fix", reference.longitude);
    ini.WriteFloat("Other", "h_fix", reference.height);
    ini.WriteBool("Misc", "soundEnabled", recorder_.SoundEnabled());
    ini.WriteInteger("Misc", "max_points", settings.maxPoints);
    for (const QCheckBox *box : ViewBoxes())
        ini.WriteBool("Checked", box->objectName().toStdString(), box->isChecked());
    if (serving_) {
        ini.WriteBool("Serve", "Enabled", serving_->Enabled());
        ini.WriteString("Serve", "Address", serving_->Address().toStdString());
    }
    if (corrections_) {
        // Only an address that parses is kept, and without a password typed into it.
        NtripUrl url;
        const bool valid = ParseNtripUrl(corrections_->AddressEdit->text().trimmed().toStdString(), url);
        // An address that does not parse is stored as empty text, which also replaces one stored
        // earlier.
        ini.WriteString("Corrections", "Address", valid ? PrintableUrl(url) : std::string());
    }
    ini.Save(path);
}
