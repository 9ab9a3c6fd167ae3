#pragma once
// Alert tones on the sound output. A machine without a sound device stays
// silent: opening fails with an error code and playing does nothing.

#include "tone_synthesis.h"

#include <cstdint>

typedef struct _snd_pcm snd_pcm_t;

class ToneOutput {
public:
    ToneOutput() = default;
    ~ToneOutput();
    ToneOutput(const ToneOutput &) = delete;
    ToneOutput &operator=(const ToneOutput &) = delete;

    // Opens a playback device for 8000 Hz 16-bit mono; closes an open one first.
    // Returns 0, or the negative error code of the sound library.
    int Open(const char *device = "default");
    // Starts a tone and returns at once, never waiting for the device. A tone
    // still playing is cut off. Returns the number of samples queued: 0 when
    // closed or for a tone that plays nothing, negative on a device error.
    int Play(int frequency, int durationMs);
    void Close();
    bool IsOpen() const { return pcm_ != nullptr; }

private:
    snd_pcm_t *pcm_ = nullptr;
    int16_t samples_[kToneBufferSamples] = {};
};
