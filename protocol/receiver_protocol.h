#pragma once
// The three protocols a receiver speaks, numbered as the program's protocol list.

#include <cstddef>
#include <cstdint>

enum class Protocol : uint8_t { Nmea = 0, Binr = 1, Binr2 = 2 };

constexpr size_t ProtocolCount = 3;
