#pragma once
// A list of used satellites as (system, number) pairs, for comparisons.

#include "used_satellite_list.h"

#include <utility>
#include <vector>

using Pairs = std::vector<std::pair<int, int>>;

inline Pairs Entries(const UsedSatelliteList &list)
{
    Pairs out;
    for (const UsedSatellite &s : list)
        out.emplace_back(s.system, s.number);
    return out;
}
