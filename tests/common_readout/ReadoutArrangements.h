#pragma once

#include "ReadoutGeometry.h"
#include "ReadoutModel.h"

namespace harlo::testing {

// A readout's two arrangements: caption beside or above its value.
inline constexpr int Side = ReadoutGeometry::SideBySide;
inline constexpr int Stack = ReadoutGeometry::Stacked;

// A control as a window loads it: stored properties, then its size.
inline ReadoutModel loaded(ReadoutModel::Kind kind, const ReadoutPropertyBag& stored, double width, double height)
{
    ReadoutModel model(kind);
    model.readProperties(stored);
    model.resize(width, height);
    return model;
}

} // namespace harlo::testing
