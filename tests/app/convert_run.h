#pragma once
// talvenor-convert run as a user runs it, in a test's folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

// Its standard output; the test fails when it does not exit with 0.
inline std::string RunConvert(const std::filesystem::path &dir, const std::string &arguments)
{
    const std::string command = "cd '" + dir.string() + "' && '" TALVENOR_CONVERT "' " + arguments;
    FILE *pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}
