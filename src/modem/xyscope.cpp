/*
 * Keeps a bounded run of the newest scope points and scales them to a square on request, so the
 * same points can be laid out again at another size.
 */
#include "modem/xyscope.h"

#include <algorithm>
#include <cmath>

namespace zorvek {

void ScopeTrace::Add(const std::vector<ScopePoint>& points)
{
    if (points.empty()) {
        if (++quiet_ >= kQuietReads) points_.clear();
        return;
    }
    quiet_ = 0;
    // A batch of 300 is copied from index 44 on, leaving its newest 256.
    const std::size_t from = points.size() > kKept ? points.size() - kKept : 0;
    points_.insert(points_.end(), points.begin() + static_cast<long>(from), points.end());
    if (points_.size() > kKept) points_.erase(points_.begin(), points_.end() - static_cast<long>(kKept));
}

std::vector<ScopeTrace::Pixel> ScopeTrace::Pixels(int side) const
{
    std::vector<Pixel> out;
    if (side <= 0) return out;
    out.reserve(points_.size());
    const double centre = (side - 1) / 2.0;
    const double half = centre * kReach;
    auto place = [&](float v, double sign) {
        // For side 101 the centre is 50: a value of 1 lands on pixel 85, and the clamp at 1/kReach
        // on 100.
        const double x = std::clamp(static_cast<double>(v), -1.0 / kReach, 1.0 / kReach);
        return static_cast<int>(std::lround(std::clamp(centre + sign * x * half, 0.0, side - 1.0)));
    };
    for (const ScopePoint& p : points_) out.push_back({place(p.X, 1.0), place(p.Y, -1.0)});
    return out;
}

} // namespace zorvek
