/*
 * Picks the X11 platform for Wayland sessions by reading the environment, deciding on a plain
 * struct and writing the answer back before Qt looks.
 */
#include "platform_choice.h"

#include <cstdlib>
#include <string>

namespace {

std::string_view Variable(const char *name)
{
    // A string_view must not be built from the null that getenv returns for an unset variable.
    const char *value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

} // namespace

std::string_view ChosenPlatform(const SessionEnvironment &environment)
{
    if (!environment.qpaPlatform.empty())
        return {};
    const bool wayland = !environment.waylandDisplay.empty() || environment.sessionType == "wayland";
    if (wayland && !environment.display.empty())
        return "xcb";
    return {};
}

SessionEnvironment CurrentSessionEnvironment()
{
    return {Variable("QT_QPA_PLATFORM"), Variable("WAYLAND_DISPLAY"), Variable("XDG_SESSION_TYPE"),
            Variable("DISPLAY")};
}

void ApplyPlatformChoice()
{
    const std::string_view platform = ChosenPlatform(CurrentSessionEnvironment());
    // Overwriting can only replace an empty value, since a set one yields no choice.
    if (!platform.empty())
        setenv("QT_QPA_PLATFORM", std::string(platform).c_str(), 1);
}

bool PlatformPlacesWindows(std::string_view platformName)
{
    return !platformName.starts_with("wayland");
}
