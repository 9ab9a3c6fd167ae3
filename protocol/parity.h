#pragma once
// The parity bit of the serial line.

#include <cstdint>

enum class Parity : uint8_t { None = 0, Odd = 1, Even = 2 };
