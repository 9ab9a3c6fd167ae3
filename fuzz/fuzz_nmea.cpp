// NMEA bytes through the whole path, in two chunks so that a sentence may
// span them as it does between reads of the port.

#include "fuzz_stream.h"

#include <array>
#include <type_traits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using fuzz_stream::Check;
    const size_t cut = size / 3;
    const std::array<std::span<const uint8_t>, 2> pieces{{{data, cut}, {data + cut, size - cut}}};
    fuzz_stream::Run(Protocol::Nmea, pieces, [](const ReceiverInput &input, const InputFrame &frame) {
        Check(frame.result >= NmeaDropped && frame.result < NmeaKindEnd);
        input.Visit([](const auto &decoder) {
            if constexpr (std::is_same_v<std::decay_t<decltype(decoder)>, NmeaReader>) {
                // Every kept table stays a set of NUL-terminated slots.
                const NmeaSentenceTable &t = decoder.GgaTable();
                for (int k = 0; k < t.count; ++k)
                    Check(std::memchr(t.fields[k], 0, NmeaSentenceTable::FieldSize) != nullptr);
            }
        });
    });
    return 0;
}
