/*
 * Rejects out-of-range requests first, because the loop needs those limits to stay inside the
 * buffer and never divide by zero.
 */
#include "tone_synthesis.h"

int SynthesiseTone(int frequency, int durationMs, std::span<int16_t, kToneBufferSamples> samples)
{
    if (durationMs <= 0 || durationMs > kToneMaxDurationMs)
        return 0;
    if (frequency < kToneMinFrequency || frequency > kToneMaxFrequency)
        return 0;
    // At most 1000 * 8 = 8000 samples, exactly the buffer's size.
    const int count = durationMs * (kToneSampleRate / 1000);
    const int halfPeriod = (kToneSampleRate / 2) / frequency;
    for (int i = 0; i < count; ++i)
        samples[i] = (i / halfPeriod) % 2 == 1 ? kToneHigh : kToneLow;
    return count;
}
