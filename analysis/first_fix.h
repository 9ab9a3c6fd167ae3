#pragma once
// Time to first fix: how long a receiver takes from a restart's command to
// its first valid solution, one start (FirstFixTimer) or a campaign of
// cycles alternating the kinds of start (FirstFixCampaign), with the figures
// per kind; and the outages of a running receiver (FixOutages). Times are
// milliseconds on one monotonic clock: when a command was written to the
// port, when the reader read a solution's bytes.

#include "receiver_driver.h"

#include <cstdint>
#include <optional>
#include <vector>

// One start: started when its command has been written; it ends with the
// first fix that comes after the receiver has shown that the restart took
// (a solution without a fix, or a silence of one and a half epochs, as a
// receiver that reboots keeps), so that fixes already under way when the
// command was written do not count.
class FirstFixTimer {
public:
    void Start(int64_t commandMs);
    void Cancel() { commandMs_.reset(); }
    bool Running() const { return commandMs_.has_value(); }
    int64_t CommandMs() const { return commandMs_.value_or(0); }
    // Each solution, whether or not a start is timed (it learns the epoch
    // interval): the time to first fix when this one ends the start.
    std::optional<int64_t> Take(bool fix, int64_t readMs);

private:
    std::optional<int64_t> commandMs_;
    bool lost_ = false;
    std::optional<int64_t> lastSolutionMs_;
    int64_t epochMs_ = 1000; // the last interval between two solutions
};

// "cold" or "warm".
const char *StartKindName(RestartKind kind);

struct FirstFixPlan {
    bool cold = true; // the kinds of start, alternating: cold, warm, cold, warm...
    bool warm = false;
    int32_t cycles = 10; // of each kind
    int64_t timeoutMs = 300000;
    int64_t settleMs = 5000; // after a fix, before the next restart
};

struct FirstFixCycle {
    RestartKind kind;
    int32_t number; // of its kind, from 1
    std::optional<int64_t> ttffMs; // none: no fix within the timeout
};

// The figures of one kind of start: n cycles with a fix, their mean, the
// nearest-rank 50 % and 95 % values and the longest, and the failed cycles.
struct FirstFixFigures {
    RestartKind kind;
    int32_t n = 0;
    double meanS = 0, p50S = 0, p95S = 0, maxS = 0;
    int32_t fails = 0;
};

// A campaign: waits for a valid fix, then runs the cycles. Each cycle's
// restart is due once the fix before it has lasted the settle time (at once
// after a failed cycle); its result comes with the fix, or with the timeout.
class FirstFixCampaign {
public:
    explicit FirstFixCampaign(const FirstFixPlan &plan);

    // Each solution the receiver sends: the cycle it ended, if any.
    std::optional<FirstFixCycle> Take(bool fix, int64_t readMs);
    // The cycle that has waited for its fix longer than the timeout, failed.
    std::optional<FirstFixCycle> Expire(int64_t nowMs);
    // Whether the next restart is due, and of which kind.
    bool RestartDue(int64_t nowMs) const;
    RestartKind NextKind() const;
    // The restart was asked for: no other is due until it has been written,
    // or was never sent (then it is due again).
    void RestartAsked() { asked_ = true; }
    void RestartNotSent() { asked_ = false; }
    // Its command has been written: its cycle starts.
    void Restarted(int64_t commandMs);
    // A cycle's restart is on its way or timed: the receiver's losses are its own.
    bool Measuring() const { return asked_ || timer_.Running(); }
    bool Done() const;
    const std::vector<FirstFixCycle> &Cycles() const { return cycles_; }

private:
    int32_t Count(RestartKind kind) const;

    FirstFixPlan plan_;
    FirstFixTimer timer_;
    std::vector<FirstFixCycle> cycles_;
    std::optional<int64_t> settledFromMs_; // the fix the next restart waits behind
    bool asked_ = false;
};

// The figures of the cycles of `kind`.
FirstFixFigures FiguresOf(const std::vector<FirstFixCycle> &cycles, RestartKind kind);

// A receiver that lost its valid solution and got it back.
struct FixOutage {
    std::optional<int64_t> lostUtcMsOfDay; // the time of the first solution without a fix, or of the last fix
    int64_t lengthMs;                      // from the first solution without a fix to the next fix
};

class FixOutages {
public:
    // Each solution: the outage it ended, if any. A solution's time of day
    // is given where it has one.
    std::optional<FixOutage> Take(bool fix, std::optional<int64_t> utcMsOfDay, int64_t readMs);
    // A loss that is not the receiver's own (a restart we asked for) is forgotten.
    void Forget() { lostAtMs_.reset(); }

private:
    std::optional<int64_t> lostAtMs_;
    std::optional<int64_t> lostUtcMsOfDay_;
    std::optional<int64_t> lastFixUtcMsOfDay_;
    bool fixSeen_ = false;
};
