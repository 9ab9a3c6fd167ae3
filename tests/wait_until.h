#pragma once
// Waits for what another thread or a process brings about, asking every
// millisecond. The guard only keeps a broken build from hanging: nothing is
// asserted about how long anything takes.

#include <chrono>
#include <thread>

template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds guard = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + guard;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
