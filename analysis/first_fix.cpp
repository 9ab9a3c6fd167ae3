/*
 * Times restarts to the first fix, runs campaigns of them and measures outages. In a campaign
 * RestartDue prompts the caller, who reports back through RestartAsked and Restarted; the latter
 * starts the timer, and Take or Expire then records the cycle. FiguresOf condenses the recorded
 * cycles, while FixOutages works on its own.
 */
#include "first_fix.h"
#include "accuracy_percentiles.h"

#include <algorithm>

const char *StartKindName(RestartKind kind) { return kind == RestartKind::Cold ? "cold" : "warm"; }

void FirstFixTimer::Start(int64_t commandMs)
{
    commandMs_ = commandMs;
    lost_ = false;
    // The command stands in for the last solution, so the silence of a reboot is measured from it.
    lastSolutionMs_ = commandMs;
}

std::optional<int64_t> FirstFixTimer::Take(bool fix, int64_t readMs)
{
    const std::optional<int64_t> previous = lastSolutionMs_;
    lastSolutionMs_ = readMs;
    if (!commandMs_) {
        // The interval is learned only while no start is timed, so a reboot's silence cannot
        // stretch it.
        if (previous && readMs > *previous)
            epochMs_ = readMs - *previous;
        return std::nullopt;
    }
    // One and a half epochs in integers: at 1000 ms a gap of 1500 is not enough (3000 > 3000), one
    // of 1501 is. A fix that follows such a gap sets lost_ and ends the start in the same call.
    if (!fix || (previous && 2 * (readMs - *previous) > 3 * epochMs_))
        lost_ = true;
    if (!fix || !lost_)
        return std::nullopt;
    const int64_t ttff = readMs - *commandMs_;
    commandMs_.reset();
    return ttff;
}

FirstFixCampaign::FirstFixCampaign(const FirstFixPlan &plan) : plan_(plan) {}

int32_t FirstFixCampaign::Count(RestartKind kind) const
{
    return int32_t(std::count_if(cycles_.begin(), cycles_.end(), [kind](const FirstFixCycle &c) { return c.kind == kind; }));
}

bool FirstFixCampaign::Done() const
{
    return Count(RestartKind::Cold) >= (plan_.cold ? plan_.cycles : 0) &&
           Count(RestartKind::Warm) >= (plan_.warm ? plan_.cycles : 0);
}

// Alternating where both are asked for: the kind with fewer cycles, cold first.
RestartKind FirstFixCampaign::NextKind() const
{
    if (!plan_.warm)
        return RestartKind::Cold;
    if (!plan_.cold)
        return RestartKind::Warm;
    // A tie goes to cold: counts of 0 and 0 give cold, 1 and 0 warm, 1 and 1 cold again.
    return Count(RestartKind::Cold) <= Count(RestartKind::Warm) ? RestartKind::Cold : RestartKind::Warm;
}

std::optional<FirstFixCycle> FirstFixCampaign::Take(bool fix, int64_t readMs)
{
    // Read before timer_.Take, which stops the timer when the fix ends the start.
    const bool timed = timer_.Running();
    const std::optional<int64_t> ttff = timer_.Take(fix, readMs);
    if (!timed) {
        // Later fixes do not move this time, or the settle time would never run out.
        if (fix && !settledFromMs_ && !asked_)
            settledFromMs_ = readMs; // the first fix of the campaign
        return std::nullopt;
    }
    if (!ttff)
        return std::nullopt;
    settledFromMs_ = readMs;
    // The kind follows from the cycles recorded so far, so it must be worked out before push_back.
    // None has been added since the restart was due, so it is still the kind announced then.
    const RestartKind kind = NextKind();
    cycles_.push_back({kind, Count(kind) + 1, ttff});
    return cycles_.back();
}

std::optional<FirstFixCycle> FirstFixCampaign::Expire(int64_t nowMs)
{
    if (!timer_.Running() || nowMs - timer_.CommandMs() < plan_.timeoutMs)
        return std::nullopt;
    timer_.Cancel();
    settledFromMs_ = nowMs - plan_.settleMs; // the next restart follows at once
    const RestartKind kind = NextKind();
    cycles_.push_back({kind, Count(kind) + 1, std::nullopt});
    return cycles_.back();
}

bool FirstFixCampaign::RestartDue(int64_t nowMs) const
{
    return !Done() && !Measuring() && settledFromMs_ && nowMs - *settledFromMs_ >= plan_.settleMs;
}

void FirstFixCampaign::Restarted(int64_t commandMs)
{
    asked_ = false;
    settledFromMs_.reset();
    timer_.Start(commandMs);
}

FirstFixFigures FiguresOf(const std::vector<FirstFixCycle> &cycles, RestartKind kind)
{
    FirstFixFigures figures{kind};
    std::vector<double> seconds;
    for (const FirstFixCycle &c : cycles) {
        if (c.kind != kind)
            continue;
        if (!c.ttffMs) {
            ++figures.fails;
            continue;
        }
        seconds.push_back(double(*c.ttffMs) / 1000.0);
    }
    figures.n = int32_t(seconds.size());
    // A kind whose cycles all failed returns here with its fails counted, before the division by
    // zero and the dereference of an end iterator below.
    if (seconds.empty())
        return figures;
    double sum = 0;
    for (const double s : seconds)
        sum += s;
    figures.meanS = sum / double(seconds.size());
    figures.maxS = *std::max_element(seconds.begin(), seconds.end());
    // Reorders seconds, which nothing after this needs in cycle order.
    figures.p50S = NearestRankPercentile(seconds.data(), figures.n, 50);
    figures.p95S = NearestRankPercentile(seconds.data(), figures.n, 95);
    return figures;
}

std::optional<FixOutage> FixOutages::Take(bool fix, std::optional<int64_t> utcMsOfDay, int64_t readMs)
{
    if (fix) {
        lastFixUtcMsOfDay_ = utcMsOfDay;
        fixSeen_ = true;
        if (!lostAtMs_)
            return std::nullopt;
        const FixOutage outage{lostUtcMsOfDay_, readMs - *lostAtMs_};
        lostAtMs_.reset();
        return outage;
    }
    // Nothing counts as lost before the first fix, and further solutions without one leave the
    // start of the outage alone.
    if (fixSeen_ && !lostAtMs_) {
        lostAtMs_ = readMs;
        lostUtcMsOfDay_ = utcMsOfDay ? utcMsOfDay : lastFixUtcMsOfDay_;
    }
    return std::nullopt;
}
