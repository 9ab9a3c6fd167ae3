/*
 * Plays a queue of actions from one single-shot timer: appending a step arms it when idle, its
 * timeout runs the front step, and the end of that action arms it for the next.
 */
#include "command_sequencer.h"

#include <utility>

CommandSequencer::CommandSequencer(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &CommandSequencer::RunNext);
}

void CommandSequencer::Then(int pauseMs, Action action, bool mustRun)
{
    steps_.push_back({pauseMs < 0 ? 0 : pauseMs, std::move(action), mustRun});
    ArmForNext();
}

void CommandSequencer::ArmForNext()
{
    if (!running_ && !timer_.isActive() && !steps_.empty())
        timer_.start(steps_.front().pauseMs);
}

void CommandSequencer::RunNext()
{
    if (steps_.empty())
        return;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    // While this is set, a step appended by the action does not start the timer, so its pause
    // counts from the action's end.
    running_ = true;
    step.action(); // may append steps, or cut the sequence
    running_ = false;
    ArmForNext();
}

void CommandSequencer::Cut()
{
    timer_.stop();
    // The queue is emptied first, so a step that one of these actions appends waits for the timer
    // and is not run by this loop.
    std::deque<Step> steps;
    steps.swap(steps_);
    for (Step &step : steps)
        if (step.mustRun)
            step.action();
}
