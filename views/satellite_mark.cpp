/*
 * Builds a satellite's short label from a system letter and a number; a system the switch does not
 * list yields the number alone.
 */
#include "satellite_mark.h"

#include "satellite_table.h"

QString SystemLetter(uint8_t system)
{
    switch (system) {
    case SystemGps:
        return QStringLiteral("G");
    case SystemGlonass:
        return QStringLiteral("R");
    case SystemSbas:
        return QStringLiteral("S");
    case SystemGll:
        return QStringLiteral("E");
    case SystemQ:
        return QStringLiteral("Q");
    case SystemBeidou:
        return QStringLiteral("C");
    case SystemQzss:
        return QStringLiteral("J");
    case SystemNavic:
        return QStringLiteral("I");
    default:
        return QString();
    }
}

QString SatelliteNumber(uint8_t system, uint8_t number)
{
    // Only SBAS numbers from 100 up are reduced: 120 becomes "20", while 20 stays "20".
    return QString::number(system == SystemSbas && number >= 100 ? number - 100 : number);
}

QString SatelliteMark(uint8_t system, uint8_t number) { return SystemLetter(system) + SatelliteNumber(system, number); }
