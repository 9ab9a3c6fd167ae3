#include "solution_filters.h"

#include <cmath>

namespace {

// BINR2 sends its dilutions in tenths and is compared in tenths, against ten
// times the limit in 64 bits; the others compare their 32-bit values.
bool DopPasses(const Solution &s, float dop, float limit)
{
    if (limit == 0)
        return true;
    if (s.source == SolutionSource::Binr2)
        return double(std::lround(dop * 10.0)) <= 10.0 * limit;
    return dop <= limit;
}

bool Measured(FixKind fix)
{
    return fix != FixKind::Estimated && fix != FixKind::Manual && fix != FixKind::Simulated &&
           fix != FixKind::Unknown;
}

// BINR also counts a solution with corrections in use as not three-dimensional.
bool ThreeDimensional(const Solution &s)
{
    if (s.dimension == FixDimension::One || s.dimension == FixDimension::Two)
        return false;
    return !(s.source == SolutionSource::Binr && s.fix == FixKind::Corrections);
}

} // namespace

bool Accepts(const Solution &solution, const SolutionFilters &filters)
{
    return solution.Valid() && DopPasses(solution, solution.hdop, filters.maxHdop) &&
           DopPasses(solution, solution.vdop, filters.maxVdop) &&
           !(filters.differentialOnly && !solution.differential) &&
           !(filters.measuredOnly && !Measured(solution.fix)) &&
           !(filters.threeDOnly && !ThreeDimensional(solution));
}
