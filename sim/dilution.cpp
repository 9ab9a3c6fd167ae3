/*
 * Sums the 4x4 normal matrix over the lines of sight to the used satellites, inverts it and takes
 * the dilutions from the diagonal of the inverse. An early return hands back the defaults: not
 * solvable, 99.9 in each dilution.
 */
#include "dilution.h"

#include <cmath>
#include <numbers>

// (G^T G)^-1 for the rows (-cos e sin a, -cos e cos a, -sin e, 1): east, north,
// up and the receiver clock.
Dilutions ComputeDilutions(const SkySatellite *satellites, int count)
{
    constexpr double degree = std::numbers::pi / 180.0;
    // The left half collects G^T G; the right half starts as the identity and ends as the inverse.
    double m[4][8] = {};
    int used = 0;
    for (int i = 0; i < count; ++i) {
        const SkySatellite &s = satellites[i];
        if (!s.used)
            continue;
        const double e = s.elevation * degree, a = s.azimuth * degree;
        const double row[4] = {-std::cos(e) * std::sin(a), -std::cos(e) * std::cos(a), -std::sin(e), 1.0};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m[r][c] += row[r] * row[c];
        ++used;
    }
    Dilutions d;
    if (used < 4)
        return d;
    for (int r = 0; r < 4; ++r)
        m[r][4 + r] = 1.0;
    // Gauss-Jordan with partial pivoting on the augmented matrix.
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c]))
                pivot = r;
        // No pivot is left when columns depend on each other. With every satellite at 30 degrees
        // elevation the up column is -0.5 times the clock column, so height and clock cannot be
        // told apart.
        if (std::fabs(m[pivot][c]) < 1e-9)
            return d;
        if (pivot != c)
            for (int k = 0; k < 8; ++k)
                std::swap(m[c][k], m[pivot][k]);
        const double p = m[c][c];
        for (int k = 0; k < 8; ++k)
            m[c][k] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == c)
                continue;
            const double f = m[r][c];
            for (int k = 0; k < 8; ++k)
                m[r][k] -= f * m[c][k];
        }
    }
    const double qe = m[0][4], qn = m[1][5], qu = m[2][6];
    // Rounding in a nearly singular matrix can turn a variance negative, and its square root would
    // be NaN.
    if (qe < 0 || qn < 0 || qu < 0)
        return d;
    d.solvable = true;
    d.hdop = std::sqrt(qe + qn);
    d.vdop = std::sqrt(qu);
    d.pdop = std::sqrt(qe + qn + qu);
    return d;
}
