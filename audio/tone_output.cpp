#include "tone_output.h"

#include <alsa/asoundlib.h>

#include <cstdarg>

// Some library versions declare this outside their extern "C" block, which
// leaves C++ callers with an unresolved, mangled name.
namespace alsa_c {
extern "C" snd_local_error_handler_t snd_lib_error_set_local(snd_local_error_handler_t handler);
}

namespace {

// Room for the longest tone, so that one non-blocking write takes it whole.
constexpr unsigned kBufferMicroseconds = 1000000;

void IgnoreAlsaMessage(const char *, int, const char *, int, const char *, va_list) {}

// The sound library prints its failures on stderr; a program without sound
// should stay quiet. The handler is per thread, so other users are unaffected.
class QuietAlsa {
public:
    QuietAlsa() : previous_(alsa_c::snd_lib_error_set_local(IgnoreAlsaMessage)) {}
    ~QuietAlsa() { alsa_c::snd_lib_error_set_local(previous_); }
    QuietAlsa(const QuietAlsa &) = delete;
    QuietAlsa &operator=(const QuietAlsa &) = delete;

private:
    snd_local_error_handler_t previous_;
};

}  // namespace

ToneOutput::~ToneOutput() { Close(); }

int ToneOutput::Open(const char *device)
{
    Close();
    QuietAlsa quiet;
    snd_pcm_t *pcm = nullptr;
    int result = snd_pcm_open(&pcm, device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (result < 0)
        return result;
    result = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                kToneSampleRate, 1, kBufferMicroseconds);
    if (result < 0) {
        snd_pcm_close(pcm);
        return result;
    }
    pcm_ = pcm;
    return 0;
}

int ToneOutput::Play(int frequency, int durationMs)
{
    if (pcm_ == nullptr)
        return 0;
    const int count = SynthesiseTone(frequency, durationMs, samples_);
    if (count == 0)
        return 0;
    QuietAlsa quiet;
    // Cut whatever still plays: the newer alert matters more. Dropping also
    // clears the underrun the previous tone ended in, or a suspend.
    snd_pcm_drop(pcm_);
    int result = snd_pcm_prepare(pcm_);
    if (result < 0)
        return result;
    // The library copies the samples, so the buffer is free again at once.
    // Whatever a smaller device buffer cannot take is dropped.
    const snd_pcm_sframes_t written = snd_pcm_writei(pcm_, samples_, count);
    if (written < 0)
        return static_cast<int>(written);
    // Playback would otherwise wait for a full device buffer.
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) {
        result = snd_pcm_start(pcm_);
        if (result < 0)
            return result;
    }
    return static_cast<int>(written);
}

void ToneOutput::Close()
{
    if (pcm_ == nullptr)
        return;
    QuietAlsa quiet;
    snd_pcm_close(pcm_);  // drops a tone still playing
    pcm_ = nullptr;
}
