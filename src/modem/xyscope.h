#pragma once
// The crossed-ellipse tuning indicator: the mark tone's filter output across, the space
// tone's up and down, both from the filters the receiver decides with. On tune a keyed
// signal draws a cross (mark alone a flat line, space alone an upright one, ellipses
// between them at each change); mistuned, the lines lean and open into ellipses; noise is
// a blob. The receiver makes the points; this keeps the last of them for a display and
// lays them on its square, so the widget only draws.

#include <cstddef>
#include <vector>

namespace zorvek {

// Both tones' filter outputs scaled to the stronger tone's level: a tone on gives about
// -1..1 on its own axis.
struct ScopePoint {
    float X = 0;  // mark
    float Y = 0;  // space
    bool operator==(const ScopePoint&) const = default;
};

// What a display shows: the newest points, the older ones falling away.
class ScopeTrace {
public:
    // At 45 baud the receiver makes 750 points a second: a third of a second, long enough
    // for both tones of a keyed signal to be on screen at once, short enough to follow a retune.
    static constexpr std::size_t kKept = 256;
    // The part of half the side a tone's steady level reaches: the filters ring beyond it at
    // each change of tone (up to about 1.3), and those ends of the cross stay inside the frame.
    static constexpr double kReach = 0.7;

    // What a display read from its feed. Reads that bring nothing (the sound input has gone
    // quiet: the port is not called) leave the picture for kQuietReads, then it is cleared
    // rather than left standing as if the station were still there.
    void Add(const std::vector<ScopePoint>& points);
    static constexpr int kQuietReads = 10;  // half a second at the display's 20 reads a second
    void Clear()
    {
        points_.clear();
        quiet_ = 0;
    }
    const std::vector<ScopePoint>& Points() const { return points_; }

    struct Pixel {
        int X = 0, Y = 0;
        bool operator==(const Pixel&) const = default;
    };
    // The points on a square of `side` pixels, oldest first: mark to the right, space
    // upwards (screen rows count down); a point beyond full scale stays on the edge.
    std::vector<Pixel> Pixels(int side) const;

private:
    std::vector<ScopePoint> points_;
    int quiet_ = 0;  // reads in a row that brought nothing
};

} // namespace zorvek
