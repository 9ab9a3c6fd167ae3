/*
 * Runs the converter through the shell and hands back its exit status, standard output and
 * standard error as one ToolRun. A test writes its inputs into the scratch folder, runs a command
 * there, then reads the files left behind. Each run overwrites stderr.txt in that folder.
 */
#pragma once
// talvenor-convert run as a user runs it, in a scratch folder of its own.

#include "frame_encoders.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

struct ToolRun {
    int status;
    std::string out, err;
};

class ConvertTool : public testing::Test {
protected:
    ScratchFolder scratch{std::string("talvenor_convert_") +
                          testing::UnitTest::GetInstance()->current_test_info()->name()};
    const std::filesystem::path dir = scratch.Path();

    ToolRun Convert(const std::string &args) { return Run("'" TALVENOR_CONVERT "' " + args); }

    // A shell command in the folder.
    ToolRun Run(const std::string &command)
    {
        FILE *pipe = popen(("cd '" + dir.string() + "' && " + command + " 2>stderr.txt").c_str(), "r");
        std::string out;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        const int status = pclose(pipe);
        // A shell ended by a signal gives -1, which no exit code can equal. stderr.txt is read
        // after pclose, which waits for the command to finish.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, Read("stderr.txt")};
    }

    void Write(const std::string &name, const ByteStream &bytes)
    {
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    }

    std::string Read(const std::string &name)
    {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
};
