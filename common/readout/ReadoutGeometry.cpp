#include "ReadoutGeometry.h"

#include <stdexcept>

namespace harlo {

ReadoutGeometry::ReadoutGeometry(int valueCount, std::array<TwipsRect, 2> names,
                                 std::array<std::array<TwipsRect, MaxValues>, 2> values)
    : valueCount_(valueCount), names_(names), values_(values)
{
}

ReadoutGeometry ReadoutGeometry::displayA()
{
    // The side-by-side name label starts 15 twips in and is as wide as the
    // control, so it runs 15 twips past the right edge, where it is clipped.
    return ReadoutGeometry(1, {TwipsRect{15, 0, 3255, 360}, TwipsRect{0, 0, 2070, 675}},
                           {{{TwipsRect{1800, 30, 1455, 300}}, {TwipsRect{0, 330, 2070, 315}}}});
}

ReadoutGeometry ReadoutGeometry::displayABC()
{
    return ReadoutGeometry(
        3, {TwipsRect{0, 0, 3585, 320}, TwipsRect{0, 0, 2565, 675}},
        {{{TwipsRect{1020, 0, 825, 320}, TwipsRect{1890, 0, 825, 320}, TwipsRect{2760, 0, 825, 320}},
          {TwipsRect{0, 360, 825, 300}, TwipsRect{870, 360, 825, 300}, TwipsRect{1740, 360, 825, 300}}}});
}

const TwipsRect& ReadoutGeometry::value(int set, int phase) const
{
    if (phase < 0 || phase >= valueCount_)
        throw std::out_of_range("no value label of that phase");
    return values_.at(set)[phase];
}

void ReadoutGeometry::resize(double width, double height, double gap)
{
    for (TwipsRect& name : names_) {
        name.width = width;
        name.height = height;
    }
    TwipsRect& sideName = names_[SideBySide];
    for (int phase = 0; phase < valueCount_; ++phase) {
        values_[SideBySide][phase].top = sideName.top;
        values_[SideBySide][phase].height = sideName.height;
    }
    placeSideBySide(gap);
    placeStacked(gap);
}

void ReadoutGeometry::setValueExtent(int set, double extent, double gap)
{
    for (int phase = 0; phase < valueCount_; ++phase) {
        if (set == SideBySide)
            values_[SideBySide][phase].width = extent;
        else
            values_[Stacked][phase].height = extent;
    }
    if (set == SideBySide)
        placeSideBySide(gap);
    else
        placeStacked(gap);
}

double ReadoutGeometry::phaseGap(int set) const
{
    const auto& values = values_.at(set);
    if (valueCount_ < 3)
        return 0;
    return values[2].left - values[1].right();
}

// The last phase against the right edge of the name label, the others to
// its left, a gap apart.
void ReadoutGeometry::placeSideBySide(double gap)
{
    double right = names_[SideBySide].right();
    for (int phase = valueCount_ - 1; phase >= 0; --phase) {
        TwipsRect& value = values_[SideBySide][phase];
        value.left = right - value.width;
        right = value.left - gap;
    }
}

// The values share the name label's width along its bottom edge.
void ReadoutGeometry::placeStacked(double gap)
{
    const TwipsRect& name = names_[Stacked];
    auto& values = values_[Stacked];
    const double width = (name.width - (valueCount_ - 1) * gap) / valueCount_;
    double left = name.left;
    for (int phase = 0; phase < valueCount_; ++phase) {
        values[phase].top = name.bottom() - values[0].height;
        values[phase].width = width;
        values[phase].left = left;
        left += width + gap;
    }
}

} // namespace harlo
