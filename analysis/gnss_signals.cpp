/*
 * Gives a signal its name and its place in the display order, both from one table per system: the
 * row's position is the sort key, so moving a row changes what the windows show. SignalOfField
 * turns the sentence's field into the identifier, and PlaceOf finds its row for both SignalName
 * and SignalOrder.
 */
#include "gnss_signals.h"

#include "satellite_table.h"

namespace {

// Rows are found by id in a linear search, so ids need not ascend, but each must occur once in its
// table.
struct NamedSignal {
    uint8_t id;
    const char *name;
};

// Each system's table in the order shown. Where the table splits one signal
// into its data and pilot parts (L2C-M and L2C-L, L5-I and L5-Q), both
// parts carry the signal's name.
constexpr NamedSignal Gps[] = {{1, "L1"}, {2, "L1P"}, {3, "L1M"}, {4, "L2P"},
                               {5, "L2C"}, {6, "L2C"}, {7, "L5"},  {8, "L5"}};
constexpr NamedSignal Glonass[] = {{1, "G1"}, {2, "G1P"}, {3, "G2"}, {4, "G2P"}};
// E5b, E5 and E5a have ids 2, 3 and 1 but take places 4, 5 and 6.
constexpr NamedSignal Galileo[] = {{7, "E1"},  {6, "E1A"}, {4, "E6A"}, {5, "E6"},
                                   {2, "E5b"}, {3, "E5"},  {1, "E5a"}};
constexpr NamedSignal Beidou[] = {{1, "B1I"},  {2, "B1Q"},  {3, "B1C"}, {4, "B1A"}, {8, "B3I"}, {9, "B3Q"},
                                  {10, "B3A"}, {11, "B2I"}, {12, "B2Q"}, {6, "B2b"}, {7, "B2"}, {5, "B2a"}};
constexpr NamedSignal Qzss[] = {{1, "L1"},  {2, "L1C"}, {3, "L1C"}, {4, "L1S"}, {9, "L6D"},
                                {10, "L6E"}, {5, "L2C"}, {6, "L2C"}, {7, "L5"},  {8, "L5"}};
constexpr NamedSignal Navic[] = {{5, "L1"}, {1, "L5"}, {3, "L5RS"}, {2, "S"}, {4, "SRS"}};

// The default, an empty table, stands for a system without names; the search in PlaceOf then ends
// without touching the null pointer.
struct SignalTable {
    const NamedSignal *entries = nullptr;
    int count = 0;
};

// Deduces the length from the array, so a row added to a table is counted by itself.
template <size_t N>
constexpr SignalTable TableOf(const NamedSignal (&entries)[N])
{
    return {entries, int(N)};
}

SignalTable TableOfSystem(uint8_t system)
{
    switch (system) {
    case SystemGps:
    case SystemSbas:
    case SystemQ:
        return TableOf(Gps);
    case SystemGlonass:
        return TableOf(Glonass);
    case SystemGll:
        return TableOf(Galileo);
    case SystemBeidou:
        return TableOf(Beidou);
    case SystemQzss:
        return TableOf(Qzss);
    case SystemNavic:
        return TableOf(Navic);
    default:
        return {};
    }
}

// The signal's place in its system's table; -1 when it is not there.
int PlaceOf(uint8_t system, uint8_t signal)
{
    const SignalTable table = TableOfSystem(system);
    for (int i = 0; i < table.count; ++i)
        if (table.entries[i].id == signal)
            return i;
    return -1;
}

} // namespace

const char *SignalName(uint8_t system, uint8_t signal)
{
    const int place = PlaceOf(system, signal);
    // The place is tested first because an unknown system has no entries to index.
    return place < 0 ? "" : TableOfSystem(system).entries[place].name;
}

int SignalOrder(uint8_t system, uint8_t signal)
{
    const int place = PlaceOf(system, signal);
    // 16 lies beyond the longest table, of 12 rows, so unlisted signals sort after the named ones:
    // identifier 0 gives 16 and UnnamedSignal 271.
    return place >= 0 ? place : 16 + signal;
}

uint8_t SignalOfField(std::string_view field)
{
    while (!field.empty() && (field.back() == '\r' || field.back() == '\n'))
        field.remove_suffix(1);
    // Also guards field[0], as the field may be empty once its line end is stripped.
    if (field.size() != 1)
        return UnnamedSignal;
    const char c = field[0];
    if (c >= '0' && c <= '9')
        return uint8_t(c - '0');
    // Capitals only: "B" gives 11, BeiDou's B2I, while "b" counts as unnamed.
    if (c >= 'A' && c <= 'F')
        return uint8_t(c - 'A' + 10);
    return UnnamedSignal;
}
