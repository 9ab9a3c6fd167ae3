#pragma once
// talvenor-record's watch on the receiver's fix: the outages of a running
// receiver (lost, and back after how long), and with --ttff a campaign of
// restarts timed from the moment each command was written to the first
// valid solution the reader read, with its figures per kind of start.
// Cycle and outage lines of a campaign go to standard output, as the
// summary does; without a campaign the outages are status lines.

#include "first_fix.h"
#include "record_options.h"
#include "recorder.h"

#include <QObject>
#include <QTimer>

#include <optional>

class FirstFixRun : public QObject {
    Q_OBJECT
public:
    static constexpr int TickMs = 50;

    FirstFixRun(Recorder &recorder, const RecordOptions &options);

    // The campaign's figures for the cycles done, under their header.
    void PrintSummary() const;

signals:
    // Every cycle has run.
    void CampaignDone();

private:
    void OnUpdate(const ReceiverUpdate &update);
    void Tick();
    // A valid solution, where it must lie.
    bool Counts(const Solution &solution) const;
    void PrintCycle(const FirstFixCycle &cycle) const;
    void ReportOutage(const FixOutage &outage) const;

    Recorder &recorder_;
    const RecordOptions options_;
    std::optional<FirstFixCampaign> campaign_;
    FixOutages outages_;
    QTimer tick_;
};
