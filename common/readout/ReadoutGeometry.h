#pragma once

#include <array>

namespace harlo {

// A label's place in twips. Positions stay fractional: the stacked layout
// divides by three, and only the screen rounds.
struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// The labels of a readout: set 0 lies side by side (name on the left, the
// values against the right edge), set 1 is stacked (name above, the values
// in a row along the bottom). Each set has one name label and one value
// label (Display_A) or three, one per phase (Display_ABC).
class ReadoutGeometry {
public:
    static constexpr int SideBySide = 0;
    static constexpr int Stacked = 1;
    static constexpr int MaxValues = 3;

    // The label places of a newly created control, until a layout moves them.
    static ReadoutGeometry displayA();
    static ReadoutGeometry displayABC();

    int valueCount() const { return valueCount_; }
    const TwipsRect& name(int set) const { return names_.at(set); }
    const TwipsRect& value(int set, int phase) const;

    // The control took this size: both sets are laid out anew, side by side
    // first.
    void resize(double width, double height, double gap);

    // The value labels' width (side by side) or height (stacked) of one set,
    // then their places in that set; nothing else moves.
    void setValueExtent(int set, double extent, double gap);

    // Twips between the value labels of phases B and C; negative where
    // they overlap.
    double phaseGap(int set) const;

private:
    ReadoutGeometry(int valueCount, std::array<TwipsRect, 2> names, std::array<std::array<TwipsRect, MaxValues>, 2> values);

    void placeSideBySide(double gap);
    void placeStacked(double gap);

    int valueCount_;
    std::array<TwipsRect, 2> names_;
    std::array<std::array<TwipsRect, MaxValues>, 2> values_;
};

} // namespace harlo
