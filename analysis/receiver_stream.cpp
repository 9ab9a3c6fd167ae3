/*
 * Copies into the update only what a frame changed; parts without their change bit still hold
 * older values.
 */
#include "receiver_stream.h"

void ReceiverStream::Select(Protocol protocol)
{
    input_.Select(protocol);
    state_.Reset();
    update_.changes = ReceiverState::NoChange;
}

void ReceiverStream::MakeUpdate(const InputFrame &frame)
{
    uint32_t changes = state_.Take(input_, frame);
    // Dropping the bit here also keeps Sky() from being made below.
    if (!skies_)
        changes &= ~uint32_t(ReceiverState::SkyChanged);
    update_.changes = changes;
    if (changes & ReceiverState::SolutionChanged)
        update_.solution = state_.Newest();
    if (changes & ReceiverState::UseChanged)
        update_.use = state_.Use();
    if (changes & ReceiverState::SkyChanged)
        update_.sky = state_.Sky();
}
