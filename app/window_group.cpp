/*
 * Lays out the tool windows round the main window and treats them as one group. ShowWindowFor
 * places a window when its box is checked and shifts the windows stacked below it, hidden ones
 * included, so that they make room or close the gap. Those shifts are relative, so it has to be
 * called once for each change of a box. Move and FitOnScreen shift the whole group by one offset,
 * while Minimize remembers which windows it hid so that Restore shows just those.
 */
#include "window_group.h"
#include "corrections_form.h"
#include "control_form.h"
#include "main_form.h"
#include "platform_choice.h"
#include "position_form.h"
#include "profile_form.h"
#include "satellites_form.h"
#include "snr_form.h"
#include "statistic_form.h"
#include "visual_form.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

bool WindowGroup::CanBeTiled() { return PlatformPlacesWindows(QGuiApplication::platformName().toStdString()); }

// The profile and the signal-to-noise windows go under both columns: the
// visual window and the main window with the three windows stacked under it.
int WindowGroup::LowerRowTop() const
{
    // Hidden windows count with their full height, so the row does not move when a box is toggled.
    // With a visual window of 600 and a left column of 200 + 150 + 120 + 180 = 650 the result is
    // 650, to which callers add the main window's top.
    auto h = [](const QWidget *w) { return w->frameGeometry().height(); };
    return std::max(h(windows_.VisualForm), h(windows_.MainForm) + h(windows_.PositionForm) +
                                                h(windows_.StatisticForm) + h(windows_.SatellitesForm));
}

// Places and shows, or hides, the window that a view check box stands for,
// keeping the left column stacked under the main window.
void WindowGroup::ShowWindowFor(const QCheckBox *box)
{
    const TMainForm &main = *windows_.MainForm;
    // Frame sizes are used because x(), y() and move() also refer to the outer frame; client sizes
    // would let the windows overlap by their title bars.
    const int L = main.x(), T = main.y(), W = main.frameGeometry().width(), H = main.frameGeometry().height();
    auto h = [](QWidget *w) { return w->frameGeometry().height(); };
    auto shift = [](QWidget *w, int dy) { w->move(w->x(), w->y() + dy); };
    TPositionForm *position = windows_.PositionForm;
    TStatisticForm *statistic = windows_.StatisticForm;
    TSatellitesForm *satellites = windows_.SatellitesForm;
    TProfileForm *profile = windows_.ProfileForm;
    TSNRForm *snr = windows_.SNRForm;
    const bool on = box->isChecked();

    if (box == main.PositionCheckBox) {
        // Both windows below move by the height of this one, down on showing and up on hiding.
        // With a height of 150, a top of 250 becomes 400 and later 250 again.
        const int sign = on ? 1 : -1;
        shift(statistic, sign * h(position));
        shift(satellites, sign * h(position));
        if (on) {
            position->move(L, T + H);
            position->show();
        } else {
            position->hide();
        }
    } else if (box == main.StatisticCheckBox) {
        shift(satellites, (on ? 1 : -1) * h(statistic));
        if (on) {
            // The place is computed afresh from the main window, whatever shifts came before: with
            // T = 50, H = 200 and a position window of 150 the top is 400, or 250 without that
            // window.
            statistic->move(L, T + H + (main.PositionCheckBox->isChecked() ? h(position) : 0));
            statistic->show();
            statistic->ResetStatistics();
        } else {
            statistic->hide();
        }
    } else if (box == main.SatellitesCheckBox) {
        if (on) {
            satellites->move(L, T + H + (main.PositionCheckBox->isChecked() ? h(position) : 0) +
                                    (main.StatisticCheckBox->isChecked() ? h(statistic) : 0));
            satellites->show();
        } else {
            satellites->hide();
        }
    } else if (box == main.VisualCheckBox) {
        if (on) {
            windows_.VisualForm->move(L + W, T);
            windows_.VisualForm->show();
        } else {
            windows_.VisualForm->hide();
        }
    } else if (box == main.ProfileCheckBox) {
        // Only the signal-to-noise window lies below the profile, so it alone gives way.
        shift(snr, (on ? 1 : -1) * h(profile));
        if (on) {
            profile->move(L, T + LowerRowTop());
            profile->show();
        } else {
            profile->hide();
        }
    } else if (box == main.SNRCheckBox) {
        if (on) {
            snr->move(L, T + LowerRowTop() + (main.ProfileCheckBox->isChecked() ? h(profile) : 0));
            snr->show();
        } else {
            snr->hide();
        }
    } else if (box == main.ControlCheckBox) {
        // This is the same place as the visual window's, to the right of the main window.
        if (on) {
            windows_.ControlForm->move(L + W, T);
            windows_.ControlForm->show();
        } else {
            windows_.ControlForm->hide();
        }
    }
}

// The group goes with the main window to the taskbar and comes back with it.
void WindowGroup::Minimize()
{
    minimized_.clear();
    for (QWidget *w : Members())
        if (w != windows_.MainForm && w->isVisible()) {
            minimized_.push_back(w);
            w->hide();
        }
    windows_.MainForm->showMinimized();
}

void WindowGroup::Restore()
{
    for (const QPointer<QWidget> &w : minimized_)
        if (w)
            w->show();
    minimized_.clear();
}

std::vector<QWidget *> WindowGroup::Members() const
{
    // The about, timer and options windows are not members and stay where they are when the group
    // moves.
    return {windows_.MainForm,  windows_.PositionForm, windows_.StatisticForm, windows_.SatellitesForm,
            windows_.VisualForm, windows_.ProfileForm,  windows_.SNRForm,       windows_.ControlForm,
            windows_.CorrectionsForm};
}

void WindowGroup::Move(int dx, int dy)
{
    // Hidden windows move along, so the relative shifts in ShowWindowFor still fit when they are
    // shown later.
    for (QWidget *w : Members())
        w->move(w->x() + dx, w->y() + dy);
}

// The group starts at the designed place; one wider than the screen starts
// at its left edge.
void WindowGroup::FitOnScreen()
{
    // A null rectangle adds nothing to a union, so the result encloses just the visible windows.
    QRect group;
    for (QWidget *w : Members())
        if (w->isVisible())
            group |= w->frameGeometry();
    const QRect screen = windows_.MainForm->screen()->availableGeometry();
    auto shift = [](int low, int high, int screenLow, int screenHigh) {
        // The inner term pulls back an overhang at the far edge, and the outer one gives the near
        // edge priority. On a screen from 0 to 1919, a group from 300 to 2100 moves by max(-300,
        // -181) = -181. One from 100 to 2300 is too wide and moves by max(-100, -381) = -100, to
        // start at 0.
        return std::max(screenLow - low, std::min(0, screenHigh - high));
    };
    Move(shift(group.left(), group.right(), screen.left(), screen.right()),
              shift(group.top(), group.bottom(), screen.top(), screen.bottom()));
}

