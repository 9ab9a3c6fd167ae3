// Time to first fix: one start timed from its command, a campaign of
// alternating starts with its timeouts and figures, and the outages of a
// running receiver.

#include "first_fix.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Seen {
    bool fix;
    int64_t readMs;
};

// A receiver at 10 solutions a second with a valid fix.
void Fixes(FirstFixTimer &timer, int64_t fromMs, int count)
{
    for (int i = 0; i < count; ++i)
        EXPECT_FALSE(timer.Take(true, fromMs + 100 * i));
}

TEST(FirstFixTimer, CountsTheFirstFixAfterTheReceiverShowedTheRestart)
{
    struct Case {
        const char *name;
        std::vector<Seen> after; // the solutions after the command at 1000 ms
        std::optional<int64_t> ttff;
    };
    const Case cases[] = {
        {"fixes under way, then none, then a fix", {{true, 1010}, {true, 1100}, {false, 1200}, {false, 1300}, {true, 4350}}, 3350},
        {"a receiver that reboots: silent, then a fix", {{true, 1010}, {true, 3500}}, 2500},
        {"a restart that did nothing", {{true, 1010}, {true, 1110}, {true, 1210}, {true, 1310}}, std::nullopt},
        {"a fix after a gap shorter than an epoch and a half", {{true, 1140}}, std::nullopt},
    };
    for (const Case &c : cases) {
        FirstFixTimer timer;
        Fixes(timer, 0, 10); // learns the interval: 100 ms
        timer.Start(1000);
        std::optional<int64_t> ttff;
        for (const Seen &s : c.after)
            if (const auto t = timer.Take(s.fix, s.readMs))
                ttff = t;
        EXPECT_EQ(ttff, c.ttff) << c.name;
        EXPECT_EQ(timer.Running(), !c.ttff.has_value()) << c.name;
    }
}

// Drives a campaign with a receiver at 10 Hz whose fixes come back the
// given time after each written restart (none: never); returns the cycles.
std::vector<FirstFixCycle> RunCampaign(const FirstFixPlan &plan, const std::vector<std::optional<int64_t>> &backAfter,
                                       std::vector<RestartKind> &kinds)
{
    FirstFixCampaign campaign(plan);
    std::optional<int64_t> fixFromMs = 0;
    size_t restarts = 0;
    for (int64_t now = 0; now < 10000000 && !campaign.Done(); now += 100) {
        campaign.Take(fixFromMs && now >= *fixFromMs, now);
        campaign.Expire(now);
        if (campaign.RestartDue(now)) {
            kinds.push_back(campaign.NextKind());
            campaign.RestartAsked();
            EXPECT_FALSE(campaign.RestartDue(now)) << "one restart at a time";
            campaign.Restarted(now + 5);
            const std::optional<int64_t> back = restarts < backAfter.size() ? backAfter[restarts] : 1000;
            fixFromMs = back ? std::optional<int64_t>(now + 5 + *back) : std::nullopt;
            ++restarts;
        }
    }
    EXPECT_TRUE(campaign.Done());
    return campaign.Cycles();
}

TEST(FirstFixCampaign, AlternatesTheKindsAndTimesEachCycle)
{
    FirstFixPlan plan;
    plan.cold = plan.warm = true;
    plan.cycles = 3;
    plan.settleMs = 2000;
    plan.timeoutMs = 20000;
    std::vector<RestartKind> kinds;
    const std::vector<FirstFixCycle> cycles =
        RunCampaign(plan, {3000, 1000, std::nullopt, 1500, 3200, 1200}, kinds);
    ASSERT_EQ(cycles.size(), 6u);
    const RestartKind C = RestartKind::Cold, W = RestartKind::Warm;
    EXPECT_EQ(kinds, (std::vector<RestartKind>{C, W, C, W, C, W}));
    // Each fix is read at the first epoch after it is back: the command went 5 ms after an epoch.
    const std::optional<int64_t> expected[] = {3095, 1095, std::nullopt, 1595, 3295, 1295};
    for (size_t i = 0; i < cycles.size(); ++i) {
        EXPECT_EQ(cycles[i].kind, kinds[i]) << i;
        EXPECT_EQ(cycles[i].number, int(i / 2) + 1) << i;
        EXPECT_EQ(cycles[i].ttffMs, expected[i]) << i;
    }

    const FirstFixFigures cold = FiguresOf(cycles, C);
    EXPECT_EQ(cold.n, 2);
    EXPECT_EQ(cold.fails, 1);
    EXPECT_DOUBLE_EQ(cold.meanS, 3.195);
    EXPECT_DOUBLE_EQ(cold.p50S, 3.095);
    EXPECT_DOUBLE_EQ(cold.p95S, 3.295);
    EXPECT_DOUBLE_EQ(cold.maxS, 3.295);
    const FirstFixFigures warm = FiguresOf(cycles, W);
    EXPECT_EQ(warm.n, 3);
    EXPECT_EQ(warm.fails, 0);
    EXPECT_DOUBLE_EQ(warm.p50S, 1.295) << "nearest rank: the second of three";
}

TEST(FirstFixCampaign, WaitsForAFixAndForARestartThatWasNeverSent)
{
    FirstFixPlan plan;
    plan.cycles = 1;
    plan.settleMs = 1000;
    FirstFixCampaign campaign(plan);
    campaign.Take(false, 0);
    EXPECT_FALSE(campaign.RestartDue(5000)) << "no fix yet";
    campaign.Take(true, 6000);
    EXPECT_FALSE(campaign.RestartDue(6900));
    ASSERT_TRUE(campaign.RestartDue(7000));
    campaign.RestartAsked();
    EXPECT_FALSE(campaign.RestartDue(8000));
    EXPECT_TRUE(campaign.Measuring());
    campaign.RestartNotSent(); // the recording searched meanwhile
    EXPECT_TRUE(campaign.RestartDue(8000));
    EXPECT_FALSE(campaign.Done());
}

TEST(FixOutages, SaysWhenTheFixWasLostAndForHowLong)
{
    FixOutages outages;
    EXPECT_FALSE(outages.Take(false, std::nullopt, 0)) << "no fix yet: nothing lost";
    EXPECT_FALSE(outages.Take(true, 43384000, 1000));
    EXPECT_FALSE(outages.Take(false, std::nullopt, 2000)); // no time: the last fix's
    EXPECT_FALSE(outages.Take(false, 43386000, 3000));
    const std::optional<FixOutage> outage = outages.Take(true, 43390200, 6200);
    ASSERT_TRUE(outage);
    EXPECT_EQ(outage->lostUtcMsOfDay, 43384000);
    EXPECT_EQ(outage->lengthMs, 4200);
    EXPECT_FALSE(outages.Take(true, 43390300, 6300)) << "once";

    EXPECT_FALSE(outages.Take(false, 43391000, 7000));
    outages.Forget(); // a restart of ours
    EXPECT_FALSE(outages.Take(true, 43399000, 15000));
}

} // namespace
