#pragma once
// Square-wave alert tones as 16-bit mono samples at 8000 samples per second.

#include <cstdint>
#include <span>

constexpr int kToneSampleRate = 8000;
// One second: the longest tone, and the size of the shared sample buffer.
constexpr int kToneBufferSamples = kToneSampleRate;
constexpr int kToneMaxDurationMs = 1000;
constexpr int kToneMinFrequency = 1;
// Above this the half-period would be shorter than one sample.
constexpr int kToneMaxFrequency = kToneSampleRate / 2;
constexpr int16_t kToneHigh = 32767;
constexpr int16_t kToneLow = -32767;  // symmetric with kToneHigh, not -32768

// Fills the start of `samples` with a tone of `frequency` hertz lasting
// `durationMs` milliseconds and returns the number of samples written.
// The wave starts with a low half-period of 4000 div frequency samples, so
// frequencies that do not divide 4000 come out slightly off (440 Hz plays
// at about 444 Hz). A duration outside 1..1000 ms or a frequency outside
// 1..4000 Hz writes nothing and returns 0.
int SynthesiseTone(int frequency, int durationMs, std::span<int16_t, kToneBufferSamples> samples);
