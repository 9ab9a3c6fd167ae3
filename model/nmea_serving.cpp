/*
 * Feeds the recorder's NMEA output to a server as the setting asks. A changed setting first
 * detaches the output and stops the server, and the output is attached again only once the server
 * has started. The destructor detaches it too, since the callback uses the server held here.
 */
#include "nmea_serving.h"
#include "recorder.h"

NmeaServing::NmeaServing(Recorder &recorder) : recorder_(recorder) {}

NmeaServing::~NmeaServing() { recorder_.SetNmeaOutput({}); }

bool NmeaServing::Valid(const QString &address)
{
    TcpAddress parsed;
    return ParseServeAddress(address.toLocal8Bit().constData(), parsed);
}

QString NmeaServing::Apply(bool enabled, const QString &address)
{
    // An unchanged setting leaves the running server and its clients alone. One that is on but not
    // being served is tried again, so applying it anew can recover from a failed start.
    const bool same = enabled == enabled_ && address == address_ && (!enabled || server_.Serving());
    enabled_ = enabled;
    address_ = address;
    if (same)
        return {};
    recorder_.SetNmeaOutput({});
    server_.Stop();
    if (!enabled)
        return {};
    TcpAddress parsed;
    QString failure;
    if (!ParseServeAddress(address.toLocal8Bit().constData(), parsed))
        failure = "Cannot serve NMEA on " + address + ": not [ADDRESS:]PORT";
    else
        failure = QString::fromLocal8Bit(server_.Start(parsed).c_str());
    if (!failure.isEmpty()) {
        recorder_.ShowStatus(failure);
        return failure;
    }
    recorder_.SetNmeaOutput([this](const char *text, size_t size) { server_.Send(text, size); });
    return {};
}
