#pragma once

#include "ReadoutGeometry.h"
#include "ReadoutModel.h"

#include <string>
#include <vector>

namespace harlo::testing {

// A readout's two arrangements: caption beside or above its value.
inline constexpr int Side = ReadoutGeometry::SideBySide;
inline constexpr int Stack = ReadoutGeometry::Stacked;

// A label's four edges as text, for comparing what controls show.
inline void addEdges(std::vector<std::string>& seen, const TwipsRect& r)
{
    for (double edge : {r.left, r.top, r.width, r.height})
        seen.push_back(std::to_string(edge));
}

// A control as a window loads it: stored properties, then its size.
inline ReadoutModel loaded(ReadoutModel::Kind kind, const ReadoutPropertyBag& stored, double width, double height)
{
    ReadoutModel model(kind);
    model.readProperties(stored);
    model.resize(width, height);
    return model;
}

} // namespace harlo::testing
