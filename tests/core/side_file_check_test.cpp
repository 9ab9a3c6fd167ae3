// Where the side file goes: the check of a file already there and the
// opening for writing never open a FIFO or a device, so that neither can
// block the program's playback nor take the conversion.

#include "nmea_writer.h"
#include "scratch_folder.h"
#include "side_file_check.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

// The exit status of `work` done in a child that is killed after 10 s, so
// that a call that blocks fails the test instead of hanging the suite; -1
// when it was killed.
int InChild(const std::function<int()> &work)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        _exit(work());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SideFileCheck : public testing::Test {
protected:
    ScratchFolder scratch{"talvenor_side_check"};
    const fs::path dir = scratch.Path();
    const std::string recording = (dir / "rec.b2").string();
    const std::string fifo = (dir / "fifo.nme").string();
    const std::string full = (dir / "full.nme").string();
    const std::string empty = (dir / "empty.nme").string();

    void SetUp() override
    {
        fs::copy_file(std::string(TALVENOR_DEMO_DIR) + "/demo.b2", recording);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        fs::create_symlink("/dev/full", full);
        std::ofstream(empty).flush();
    }

    int Holds(const std::string &side, const std::string &rec)
    {
        return InChild([&] { return HoldsConversionOf(side.c_str(), rec.c_str(), Protocol::Binr2) ? 1 : 0; });
    }
};

TEST_F(SideFileCheck, AFifoOrADeviceIsNeverTheConversion)
{
    EXPECT_EQ(Holds(empty, recording), 1) << "an empty file is";
    EXPECT_EQ(Holds(fifo, recording), 0);
    EXPECT_EQ(Holds(full, recording), 0);
    EXPECT_EQ(Holds(empty, fifo), 0) << "a FIFO is no recording to check against";
}

TEST_F(SideFileCheck, TheWriterOpensNoFifoOrDevice)
{
    for (const std::string &path : {fifo, full}) {
        EXPECT_EQ(InChild([&] {
                      NmeaWriter writer;
                      return writer.Open(path.c_str()) ? 1 : 0;
                  }),
                  0)
            << path;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(full)));
}

} // namespace
