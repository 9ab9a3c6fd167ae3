#pragma once
// Which Qt platform the program asks for, decided from the session's
// environment before the application is made. The window group is placed
// and dragged by the program itself, which a Wayland compositor does not
// allow; through XWayland (Qt's X11 platform) it can.

#include <string_view>

// The variables that decide; an unset variable is an empty view.
struct SessionEnvironment {
    std::string_view qpaPlatform;    // QT_QPA_PLATFORM
    std::string_view waylandDisplay; // WAYLAND_DISPLAY
    std::string_view sessionType;    // XDG_SESSION_TYPE
    std::string_view display;        // DISPLAY
};

// "xcb" in a Wayland session that also has an X display; otherwise empty,
// and Qt chooses: the user's own QT_QPA_PLATFORM, X11 in an X11 session,
// Wayland where it is the only display.
std::string_view ChosenPlatform(const SessionEnvironment &environment);

// The environment of this process.
SessionEnvironment CurrentSessionEnvironment();

// Sets QT_QPA_PLATFORM to the chosen platform, if any. Call before the
// application is made.
void ApplyPlatformChoice();

// False on the platforms where a window's position is the compositor's
// (Wayland's, by Qt's platform name: "wayland", "wayland-egl", ...).
bool PlatformPlacesWindows(std::string_view platformName);
