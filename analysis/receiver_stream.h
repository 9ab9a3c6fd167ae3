#pragma once
// A receiver's stream decoded once: each frame goes into the receiver state,
// and what it changed is made into an update value that everyone who shows,
// keeps or converts the stream takes, instead of reading a decoder.

#include "receiver_input.h"
#include "receiver_state.h"

#include <cstddef>
#include <cstdint>

struct ReceiverUpdate {
    uint32_t changes = ReceiverState::NoChange;
    Solution solution; // with SolutionChanged
    SatelliteUse use;  // with UseChanged
    SkySnapshot sky;   // with SkyChanged
};

class ReceiverStream {
public:
    // Without `skies` the updates leave the sky out (and never report it
    // changed): a stream that nobody shows does not make it.
    explicit ReceiverStream(Protocol protocol = Protocol::Nmea, bool skies = true)
        : input_(protocol), skies_(skies)
    {
    }

    Protocol Kind() const { return input_.Kind(); }
    // A fresh decoder of `protocol`, and nothing known.
    void Select(Protocol protocol);
    // The same protocol afresh.
    void Reset() { Select(Kind()); }
    // A fresh decoder of `protocol`; what the receiver told stays known.
    void SelectInput(Protocol protocol) { input_.Select(protocol); }

    // One byte through the decoder alone, the state untouched: the search
    // listens for the receiver's replies.
    InputFrame Listen(uint8_t b) { return input_.PushByte(b); }
    // One byte: the frame it completed (result 0: none), with Update() made of it.
    InputFrame PushByte(uint8_t b)
    {
        const InputFrame frame = input_.PushByte(b);
        if (frame.result != 0)
            MakeUpdate(frame);
        return frame;
    }
    // The bytes of a chunk: handle(index, frame, update) for each frame.
    template <typename Handle>
    void Push(const uint8_t *bytes, size_t n, Handle &&handle)
    {
        input_.Push(bytes, n, [&](size_t i, const InputFrame &frame) {
            MakeUpdate(frame);
            handle(i, frame, update_);
        });
    }

    // What the last frame changed; changes 0 when it changed nothing.
    const ReceiverUpdate &Update() const { return update_; }
    const ReceiverInput &Input() const { return input_; }
    const ReceiverState &State() const { return state_; }

private:
    void MakeUpdate(const InputFrame &frame);

    ReceiverInput input_;
    ReceiverState state_;
    ReceiverUpdate update_;
    bool skies_;
};
