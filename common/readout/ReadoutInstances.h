#pragma once

#include "ReadoutGeometry.h"
#include "ReadoutModel.h"
#include "ReadoutPropertyBag.h"

#include <string>
#include <vector>

namespace harlo {

// Where a readout of a test window is and what its window definition stores
// for it. The window makes the control, reads the stored properties into
// it, then places and sizes it.
struct ReadoutInstance {
    // The element of a single control that is no array.
    static constexpr int Single = -1;

    std::string array; // the name callers reach it by: "Display0", "Display3B"
    int index = Single;
    ReadoutModel::Kind kind = ReadoutModel::Kind::Display_A;
    std::string container; // "window" or the frame that holds it: "FraGraphics1"
    TwipsRect place;       // in the container
    bool visible = true;   // false until another part shows it
    ReadoutPropertyBag stored;
};

enum class TestWindowDesign { frmGraphics, frmFlicker };

// Every readout of the harmonics or the flicker test window, in the order
// of their arrays.
const std::vector<ReadoutInstance>& readoutInstances(TestWindowDesign window);

// One readout of a window by its array name (any letter case) and element;
// nullptr when the window has none.
const ReadoutInstance* findReadoutInstance(TestWindowDesign window, std::string_view array, int index);

// A model of the readout as the window loads it: stored properties read,
// then sized.
ReadoutModel loadedReadout(const ReadoutInstance& instance);

} // namespace harlo
