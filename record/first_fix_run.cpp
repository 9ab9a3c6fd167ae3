/*
 * Judges each changed solution as a fix or not and hands it to the restart campaign, when there is
 * one, and then to the outage watch, which is passed over while the campaign is measuring. The
 * campaign also moves by two other paths: the recorder's signals tell when a restart was written
 * or will not be, and a timer ends overdue cycles and asks for the next restart. Results go out as
 * lines of text or JSON, flushed so that a program reading them through a pipe gets them without
 * delay.
 */
#include "first_fix_run.h"
#include "coord_time_text.h"
#include "local_offset.h"

#include <cstdio>

namespace {

// "hh:mm:ss" of a time of day, "-" where there is none.
std::string TimeText(std::optional<int64_t> msOfDay)
{
    return msOfDay ? std::string(TimeOfDayText(int32_t(*msOfDay / 1000)).view()) : std::string("-");
}

} // namespace

FirstFixRun::FirstFixRun(Recorder &recorder, const RecordOptions &options) : recorder_(recorder), options_(options)
{
    connect(&recorder_, &Recorder::MessageDecoded, this, &FirstFixRun::OnUpdate);
    if (!options_.ttff)
        return;
    // The slots connected below and Tick use campaign_ unchecked; they can, because without a plan
    // the constructor has already returned and nothing calls them.
    campaign_.emplace(*options_.ttff);
    connect(&recorder_, &Recorder::RestartWritten, this,
            [this](RestartKind, qint64 atMs) { campaign_->Restarted(atMs); });
    // A restart still waiting among the commands when the recording stops
    // or searches again is never written: it is asked for again.
    connect(&recorder_, &Recorder::ModeChanged, this, [this](RecorderMode mode) {
        if (mode != RecorderMode::Record)
            campaign_->RestartNotSent();
    });
    connect(&tick_, &QTimer::timeout, this, &FirstFixRun::Tick);
    tick_.start(TickMs);
}

bool FirstFixRun::Counts(const Solution &solution) const
{
    if (!solution.Valid())
        return false;
    if (!options_.reference)
        return true;
    // The position takes the reference's height, so the receiver's own plays no part. Squares are
    // compared, and the limit itself still counts: 3 m one way and 4 m the other make 25, within a
    // limit of 5 m.
    const GeodeticPoint position{solution.latitude, solution.longitude, options_.reference->height};
    return HorizontalSquared(LocalOffsetFrom(*options_.reference, position)) <= options_.withinM * options_.withinM;
}

void FirstFixRun::OnUpdate(const ReceiverUpdate &update)
{
    if (!(update.changes & ReceiverState::SolutionChanged))
        return;
    const Solution &solution = update.solution;
    const bool fix = Counts(solution);
    // The time the bytes were read, not the time now, so that decoding does not lengthen the
    // measured time.
    const int64_t readMs = recorder_.ChunkReadMs();
    if (campaign_) {
        if (const std::optional<FirstFixCycle> cycle = campaign_->Take(fix, readMs))
            PrintCycle(*cycle);
        if (campaign_->Measuring()) {
            outages_.Forget(); // the loss is the restart's
            return;
        }
    }
    const std::optional<int64_t> timeOfDay =
        solution.time.utcTimeKnown ? std::optional<int64_t>(solution.time.utcMsOfDay) : std::nullopt;
    if (const std::optional<FixOutage> outage = outages_.Take(fix, timeOfDay, readMs))
        ReportOutage(*outage);
}

void FirstFixRun::Tick()
{
    const int64_t now = LinkClockMs();
    // Expiry comes first, so that Done and RestartDue below already see a cycle that has just run
    // out.
    if (const std::optional<FirstFixCycle> cycle = campaign_->Expire(now))
        PrintCycle(*cycle);
    if (campaign_->Done()) {
        tick_.stop();
        emit CampaignDone();
        return;
    }
    // Outside a running recording nothing is asked, and the next tick tests again.
    if (campaign_->RestartDue(now) && recorder_.Mode() == RecorderMode::Record && !recorder_.StoppingRecording()) {
        // Told before the send, so that a RestartWritten raised within SendRestart would find the
        // restart already asked for; a refused send takes it back.
        campaign_->RestartAsked();
        if (!recorder_.SendRestart(campaign_->NextKind()))
            campaign_->RestartNotSent();
    }
}

void FirstFixRun::PrintCycle(const FirstFixCycle &cycle) const
{
    // A failed cycle has no time and prints null or "-", so it still has its line; 32450 ms prints
    // as 32.45.
    const char *kind = StartKindName(cycle.kind);
    if (options_.json) {
        if (cycle.ttffMs)
            std::printf("{\"start\":\"%s\",\"cycle\":%d,\"ttff\":%.2f}\n", kind, cycle.number, double(*cycle.ttffMs) / 1000);
        else
            std::printf("{\"start\":\"%s\",\"cycle\":%d,\"ttff\":null}\n", kind, cycle.number);
    } else if (cycle.ttffMs) {
        std::printf("%s %d %.2f\n", kind, cycle.number, double(*cycle.ttffMs) / 1000);
    } else {
        std::printf("%s %d -\n", kind, cycle.number);
    }
    std::fflush(stdout);
}

void FirstFixRun::ReportOutage(const FixOutage &outage) const
{
    const std::string lost = TimeText(outage.lostUtcMsOfDay);
    const double back = double(outage.lengthMs) / 1000;
    // Quiet silences the status lines alone: with a campaign an outage is a result and is printed
    // regardless.
    if (!campaign_) {
        if (!options_.quiet)
            std::fprintf(stderr, "talvenor-record: lost %s back after %.1f s\n", lost.c_str(), back);
        return;
    }
    if (options_.json) {
        const std::string value = outage.lostUtcMsOfDay ? "\"" + lost + "\"" : "null";
        std::printf("{\"lost\":%s,\"back_after\":%.1f}\n", value.c_str(), back);
    } else
        std::printf("lost %s back after %.1f s\n", lost.c_str(), back);
    std::fflush(stdout);
}

void FirstFixRun::PrintSummary() const
{
    if (!campaign_)
        return;
    if (!options_.json)
        std::printf("start n mean p50 p95 max fails\n");
    for (const RestartKind kind : {RestartKind::Cold, RestartKind::Warm}) {
        if ((kind == RestartKind::Cold && !options_.ttff->cold) || (kind == RestartKind::Warm && !options_.ttff->warm))
            continue;
        const FirstFixFigures f = FiguresOf(campaign_->Cycles(), kind);
        const char *name = StartKindName(kind);
        // With no success there is nothing to average, so the figures are null or "-", while the
        // fails are still given.
        if (options_.json && f.n > 0)
            std::printf("{\"start\":\"%s\",\"n\":%d,\"mean\":%.2f,\"p50\":%.2f,\"p95\":%.2f,\"max\":%.2f,\"fails\":%d}\n", name,
                        f.n, f.meanS, f.p50S, f.p95S, f.maxS, f.fails);
        else if (options_.json)
            std::printf("{\"start\":\"%s\",\"n\":0,\"mean\":null,\"p50\":null,\"p95\":null,\"max\":null,\"fails\":%d}\n",
                        name, f.fails);
        else if (f.n > 0)
            std::printf("%s %d %.2f %.2f %.2f %.2f %d\n", name, f.n, f.meanS, f.p50S, f.p95S, f.maxS, f.fails);
        else
            std::printf("%s 0 - - - - %d\n", name, f.fails);
    }
    std::fflush(stdout);
}
