#pragma once
// The settings file: the main window's place, port and protocol choices and
// shown windows, the sound, the accuracy session's reference point and view
// settings, the NMEA server's and the caster's address (never its password),
// read at the first showing and written at exit.

#include <QCheckBox>
#include <QString>

#include <array>

class AccuracySession;
class NmeaServing;
class TCorrectionsForm;
class Recorder;
class TMainForm;
class WindowGroup;

class SettingsStore {
public:
    SettingsStore(TMainForm &main, Recorder &recorder, AccuracySession &session, WindowGroup &group);

    void SetNmeaServing(NmeaServing *serving) { serving_ = serving; }
    void SetCorrectionsForm(TCorrectionsForm *form) { corrections_ = form; }
    // A file given at start keeps the settings in the current folder.
    void SetStartedWithFile(bool on) { startedWithFile_ = on; }
    // Where the settings are read from and written to.
    QString Path() const;
    // Shows the windows that were shown; a group without a stored place is
    // fitted on the screen.
    void Load();
    void Save() const;

private:
    std::array<QCheckBox *, 6> ViewBoxes() const;

    TMainForm &main_;
    Recorder &recorder_;
    AccuracySession &session_;
    WindowGroup &group_;
    NmeaServing *serving_ = nullptr;
    TCorrectionsForm *corrections_ = nullptr;
    bool startedWithFile_ = false;
    bool settingsChosen_ = false; // at the first showing
    bool desktopSettings_ = false;
};
