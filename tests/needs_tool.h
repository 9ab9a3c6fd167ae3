#pragma once
// A test that needs something of the machine (a program, a mount, a limit)
// skips itself where that is missing. CI sets the variable CI, and there
// ./test has installed everything the tests need: the same want fails the
// test instead, so that nothing goes untested unnoticed.

#include <gtest/gtest.h>

#include <cstdlib>

inline bool UnderCi()
{
    const char *ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

// In a test's body, as GTEST_SKIP(): SKIP_OR_FAIL_IN_CI() << "what is missing";
// one statement, so that it may stand alone under an if.
#define SKIP_OR_FAIL_IN_CI()                                                                                  \
    return GTEST_MESSAGE_(UnderCi() ? "CI is set, and there this test must not be skipped" : "",                     \
                          UnderCi() ? ::testing::TestPartResult::kFatalFailure                                \
                                    : ::testing::TestPartResult::kSkip)
