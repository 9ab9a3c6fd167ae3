#include "nmea_reader.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NmeaReader reader;
    for (size_t i = 0; i < size; ++i) {
        const int r = reader.PushByte(data[i]);
        if (r < -1 || r > NmeaNavicGsv)
            __builtin_trap();
    }
    // Every kept table stays a set of NUL-terminated slots.
    const NmeaSentenceTable &t = reader.GgaTable();
    for (int k = 0; k < t.count; ++k)
        if (std::memchr(t.fields[k], 0, NmeaSentenceTable::FieldSize) == nullptr)
            __builtin_trap();
    return 0;
}
