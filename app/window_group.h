#pragma once
// The tool windows round the main window: the one a view check box stands
// for is placed and shown or hidden, the left column kept stacked under the
// main window; the group moves, fits on the screen and goes to the taskbar
// as one.

#include "windows.h"

#include <QPointer>

#include <vector>

class QCheckBox;
class QWidget;

class WindowGroup {
public:
    explicit WindowGroup(Windows &windows) : windows_(windows) {}

    // Where the program may place windows; under Wayland the compositor alone does.
    static bool CanBeTiled();

    // Places and shows, or hides, the window of a view check box of the main window.
    void ShowWindowFor(const QCheckBox *box);
    // The top of the profile and signal-to-noise row, from the main window's.
    int LowerRowTop() const;
    void Move(int dx, int dy);
    // A group without a place of its own is moved as little as makes it fit.
    void FitOnScreen();
    // Minimises the main window and hides the others with it.
    void Minimize();
    // The main window came back: so do the windows hidden with it.
    void Restore();

private:
    // The windows that move with the main one, itself first.
    std::vector<QWidget *> Members() const;

    Windows &windows_;
    std::vector<QPointer<QWidget>> minimized_; // shown again on restore
};
