#pragma once
// The program's NMEA server, a setting of the options window: while it is
// on, the server listens on its address and every client gets the NMEA of
// whatever the recorder records or plays, as it is decoded.

#include "nmea_server.h"

#include <QString>

class Recorder;

class NmeaServing {
public:
    // The address served on when none was typed: the port of NMEA over TCP.
    static constexpr const char *DefaultAddress = "127.0.0.1:10110";

    explicit NmeaServing(Recorder &recorder);
    ~NmeaServing();
    NmeaServing(const NmeaServing &) = delete;
    NmeaServing &operator=(const NmeaServing &) = delete;

    bool Enabled() const { return enabled_; }
    // As typed: "[ADDRESS:]PORT".
    const QString &Address() const { return address_; }
    // Whether an address is one to serve on.
    static bool Valid(const QString &address);

    // Takes the setting and serves accordingly. The setting is kept even
    // when the address cannot be listened on; the reason is returned (and
    // shown in the status line), "" when all is well.
    QString Apply(bool enabled, const QString &address);

    bool Serving() const { return server_.Serving(); }
    uint16_t Port() const { return server_.Port(); }
    int Clients() const { return server_.Clients(); }

private:
    Recorder &recorder_;
    NmeaServer server_;
    bool enabled_ = false;
    QString address_ = DefaultAddress;
};
