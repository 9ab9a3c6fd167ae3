/*
 * Checks the square-wave generator sample by sample, and the audio output through its return
 * values, its open state and what reaches stderr. Synthesis tests prefill a buffer with a marker
 * value, so they can tell written samples from untouched ones, and then compress the result into
 * runs of equal samples. Output tests need no sound card: they use the "null" device, a device
 * name that does not exist, or a default device whose presence does not matter. Both halves expect
 * the same arithmetic, 8 samples per millisecond, and a count of 0 for a tone that is refused.
 */
#include "tone_output.h"
#include "tone_synthesis.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

namespace {

using ToneBuffer = std::array<int16_t, kToneBufferSamples>;
// The marker differs from both wave levels, -32767 and 32767, so a sample that was skipped or
// written past the end shows up.
constexpr int16_t kUntouched = 0x1234;

ToneBuffer UntouchedBuffer()
{
    ToneBuffer buffer;
    buffer.fill(kUntouched);
    return buffer;
}

struct SampleRun {
    int16_t value;
    int length;
};

// Run-length coding of the first count samples: eight low samples followed by eight high ones give
// {-32767, 8}, {32767, 8}. A count of 0 gives an empty list, and count must not exceed the buffer
// size.
std::vector<SampleRun> Runs(const ToneBuffer &buffer, int count)
{
    std::vector<SampleRun> runs;
    for (int i = 0; i < count; ++i) {
        // A new run starts at length 0 because the increment below also counts its first sample.
        if (runs.empty() || runs.back().value != buffer[i])
            runs.push_back({buffer[i], 0});
        ++runs.back().length;
    }
    return runs;
}

// ---- synthesis ----

struct WaveCase {
    const char *name;
    int frequency;
    int durationMs;
    // Expected values follow from 8 samples per millisecond: samples is durationMs * 8, and
    // halfPeriod is 4000 div frequency.
    int samples;
    int halfPeriod;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WaveCase; failures then show the case name instead of raw bytes.
void PrintTo(const WaveCase &c, std::ostream *os) { *os << c.name; }

class ToneSynthesisTest : public testing::TestWithParam<WaveCase> {};

TEST_P(ToneSynthesisTest, WritesSquareWaveStartingLow)
{
    const WaveCase &c = GetParam();
    ToneBuffer buffer = UntouchedBuffer();

    // A fatal check, since the count bounds the loops below.
    ASSERT_EQ(SynthesiseTone(c.frequency, c.durationMs, buffer), c.samples);

    const std::vector<SampleRun> runs = Runs(buffer, c.samples);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().value, -32767);
    for (size_t r = 0; r < runs.size(); ++r) {
        SCOPED_TRACE("run " + std::to_string(r));
        EXPECT_EQ(runs[r].value, r % 2 == 0 ? -32767 : 32767);
        // The duration can end in the middle of a half-period, so the last run may be shorter. At
        // 440 Hz for 10 ms, 80 samples make eight runs of 9 and a final run of 8.
        if (r + 1 < runs.size())
            EXPECT_EQ(runs[r].length, c.halfPeriod);
        else
            EXPECT_LE(runs[r].length, c.halfPeriod);
    }
    for (int i = c.samples; i < kToneBufferSamples; ++i)
        ASSERT_EQ(buffer[i], kUntouched) << "sample " << i << " beyond the tone";
}

// The extremes of the accepted range are here: 1 ms and 1000 ms, 1 Hz and 4000 Hz. ShortestTone is
// a single low run, as its 8 samples equal one half-period. The names become part of the test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ToneSynthesisTest,
    testing::Values(WaveCase{"NoValidSolutionAlert", 500, 50, 400, 8},
                    WaveCase{"NoDataAlert", 1000, 100, 800, 4},
                    // 4000 div 440 = 9: about 444 Hz, the last run cut short.
                    WaveCase{"FrequencyNotDividing4000", 440, 10, 80, 9},
                    WaveCase{"LongestTone", 500, 1000, 8000, 8},
                    WaveCase{"ShortestTone", 500, 1, 8, 8},
                    WaveCase{"HighestFrequency", 4000, 1, 8, 1},
                    WaveCase{"LowestFrequency", 1, 1000, 8000, 4000}),
    [](const testing::TestParamInfo<WaveCase> &info) { return std::string(info.param.name); });

struct SilentCase {
    const char *name;
    int frequency;
    int durationMs;
};

void PrintTo(const SilentCase &c, std::ostream *os) { *os << c.name; }

class SilentToneTest : public testing::TestWithParam<SilentCase> {};

TEST_P(SilentToneTest, WritesNothing)
{
    ToneBuffer buffer = UntouchedBuffer();
    EXPECT_EQ(SynthesiseTone(GetParam().frequency, GetParam().durationMs, buffer), 0);
    // Comparing whole buffers shows that a refused tone leaves no partial wave behind.
    EXPECT_EQ(buffer, UntouchedBuffer());
}

// 1001 ms and 4001 Hz lie one step past the accepted limits. The INT_MAX and INT_MIN rows need the
// range check to come before any multiplication, as INT_MAX * 8 would overflow an int.
INSTANTIATE_TEST_SUITE_P(
    Table, SilentToneTest,
    testing::Values(SilentCase{"JustTooLong", 500, 1001},
                    SilentCase{"LargestDuration", 500, INT_MAX},
                    SilentCase{"ZeroDuration", 500, 0},
                    SilentCase{"NegativeDuration", 500, -1},
                    SilentCase{"SmallestDuration", 500, INT_MIN},
                    // The half-period would be zero samples.
                    SilentCase{"JustTooHigh", 4001, 50},
                    SilentCase{"LargestFrequency", INT_MAX, 50},
                    SilentCase{"ZeroFrequency", 0, 50},
                    SilentCase{"NegativeFrequency", -500, 50},
                    SilentCase{"SmallestFrequency", INT_MIN, 50}),
    [](const testing::TestParamInfo<SilentCase> &info) { return std::string(info.param.name); });

// ---- output ----

TEST(ToneOutputTest, MissingDeviceFailsQuietlyAndPlaysNothing)
{
    ToneOutput output;
    // GoogleTest redirects the stderr descriptor itself, so messages printed by a C library are
    // caught as well.
    testing::internal::CaptureStderr();
    const int opened = output.Open("talvenor_no_such_device");
    const std::string messages = testing::internal::GetCapturedStderr();

    EXPECT_LT(opened, 0);
    EXPECT_EQ(messages, "");
    EXPECT_FALSE(output.IsOpen());
    EXPECT_EQ(output.Play(500, 50), 0);
    output.Close();
    // Closing again, even after an open that failed, has to be harmless.
    output.Close();
}

// The library's "null" device swallows samples, so the whole path to the
// device runs without a sound card.
TEST(ToneOutputTest, QueuesEachToneWholeAndCutsThePreviousOne)
{
    ToneOutput output;
    ASSERT_EQ(output.Open("null"), 0);
    ASSERT_TRUE(output.IsOpen());

    // Play returns the number of samples queued, here 1000 ms * 8. The next tone follows without a
    // pause and must still be queued in full, although the first would last a second.
    EXPECT_EQ(output.Play(500, 1000), 8000);
    EXPECT_EQ(output.Play(500, 50), 400);
    EXPECT_EQ(output.Play(1000, 100), 800);
    EXPECT_EQ(output.Play(500, 1001), 0);
    EXPECT_EQ(output.Play(0, 50), 0);
    // A valid tone after two refused ones shows that a refusal does not disturb the open device.
    EXPECT_EQ(output.Play(440, 10), 80);

    output.Close();
    EXPECT_FALSE(output.IsOpen());
    EXPECT_EQ(output.Play(500, 50), 0);
}

TEST(ToneOutputTest, ReopeningReplacesTheDevice)
{
    ToneOutput output;
    ASSERT_EQ(output.Open("null"), 0);
    // The failed second open leaves the output closed; it does not fall back to the device that
    // was open before.
    EXPECT_LT(output.Open("talvenor_no_such_device"), 0);
    EXPECT_FALSE(output.IsOpen());
    ASSERT_EQ(output.Open("null"), 0);
    EXPECT_EQ(output.Play(1000, 100), 800);
}

// With or without a sound card these return at once and print nothing;
// whether anything was heard is not checked.
TEST(ToneOutputTest, DefaultDeviceIsSafeWithOrWithoutSoundCard)
{
    testing::internal::CaptureStderr();
    ToneOutput output;
    output.Play(500, 50);  // before opening
    // The result is ignored because it depends on the machine.
    output.Open();
    output.Play(500, 50);
    output.Play(1000, 100);
    output.Play(0, 50);
    output.Play(500, 1001);
    output.Close();
    output.Play(500, 50);  // after closing
    output.Close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
