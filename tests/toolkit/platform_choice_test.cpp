/*
 * Checks which Qt platform plugin is picked for a session described by four environment variables.
 * Table rows go straight into ChosenPlatform as values, so those cases neither read nor change the
 * process environment. The last test sets real variables and calls ApplyPlatformChoice, with
 * ScopedEnvironment putting the old values back afterwards.
 */
#include "platform_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

struct PlatformCase {
    const char *name;
    SessionEnvironment environment;
    // Empty where no platform is to be forced. For example, a Wayland session with DISPLAY ":0"
    // expects "xcb", and the same session without DISPLAY expects "".
    std::string_view chosen;
};

// GoogleTest finds this by argument lookup and prints the case's name on failure instead of its
// raw bytes.
void PrintTo(const PlatformCase &c, std::ostream *os) { *os << c.name; }

class PlatformChoice : public testing::TestWithParam<PlatformCase> {};

TEST_P(PlatformChoice, FromTheSession)
{
    EXPECT_EQ(ChosenPlatform(GetParam().environment), GetParam().chosen);
}

// Fields: QT_QPA_PLATFORM, WAYLAND_DISPLAY, XDG_SESSION_TYPE, DISPLAY.
INSTANTIATE_TEST_SUITE_P(
    Sessions, PlatformChoice,
    testing::Values(PlatformCase{"x11_session", {"", "", "x11", ":0"}, ""},
                    PlatformCase{"wayland_with_xwayland", {"", "wayland-0", "wayland", ":0"}, "xcb"},
                    PlatformCase{"wayland_display_alone_marks_the_session", {"", "wayland-1", "", ":1"}, "xcb"},
                    PlatformCase{"session_type_alone_marks_the_session", {"", "", "wayland", ":0"}, "xcb"},
                    PlatformCase{"wayland_without_x_display", {"", "wayland-0", "wayland", ""}, ""},
                    PlatformCase{"user_chose_wayland", {"wayland", "wayland-0", "wayland", ":0"}, ""},
                    PlatformCase{"user_chose_xcb", {"xcb", "wayland-0", "wayland", ":0"}, ""},
                    PlatformCase{"user_chose_offscreen", {"offscreen", "wayland-0", "wayland", ":0"}, ""},
                    PlatformCase{"console_with_x_display", {"", "", "tty", ":0"}, ""},
                    PlatformCase{"nothing_set", {"", "", "", ""}, ""}),
    [](const testing::TestParamInfo<PlatformCase> &info) { return std::string(info.param.name); });

TEST(PlatformPlacesWindows, AllButWayland)
{
    for (const char *name : {"xcb", "offscreen", "minimal", "vnc"})
        EXPECT_TRUE(PlatformPlacesWindows(name)) << name;
    for (const char *name : {"wayland", "wayland-egl", "wayland-brcm"})
        EXPECT_FALSE(PlatformPlacesWindows(name)) << name;
}

// The variables of this process, set for the test and restored after it.
class ScopedEnvironment {
public:
    void Set(const char *name, const char *value)
    {
        // Only the first Set of a name saves it. The test below sets DISPLAY twice, and a second
        // save would keep the test's own value as the old one.
        if (!saved_.count(name)) {
            const char *old = std::getenv(name);
            // Copied into a string, because a later setenv may invalidate the pointer from getenv.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        for (const auto &[name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

private:
    // An empty optional means the variable was unset, which is restored differently from one set
    // to an empty text.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(ApplyPlatformChoice, SetsXcbInAWaylandSessionWithAnXDisplayOnly)
{
    ScopedEnvironment environment;
    // This also saves the variable that ApplyPlatformChoice itself writes, so its "xcb" does not
    // outlive the test.
    environment.Set("QT_QPA_PLATFORM", nullptr);
    environment.Set("WAYLAND_DISPLAY", "wayland-7");
    environment.Set("XDG_SESSION_TYPE", "wayland");
    environment.Set("DISPLAY", nullptr);
    ApplyPlatformChoice();
    EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr);

    environment.Set("DISPLAY", ":7");
    ApplyPlatformChoice();
    ASSERT_NE(std::getenv("QT_QPA_PLATFORM"), nullptr);
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "xcb");

    environment.Set("QT_QPA_PLATFORM", "wayland");
    ApplyPlatformChoice();
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "wayland");
}

} // namespace
