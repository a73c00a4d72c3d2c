#pragma once

#include "ReadoutGeometry.h"
#include "ReadoutProperty.h"
#include "ReadoutPropertyBag.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace harlo {

// What a readout control holds, without a widget: the texts, font sizes,
// value colours, orientation, gap and label geometry of Display_A (a name
// and one value) and Display_ABC (a name and one value per phase). The run
// writes captions and colours here; a ReadoutControl draws it.
//
// Two label sets are kept apart: set 0 side by side, set 1 stacked. Only the
// set of the orientation shows, and captions read from and write to that set
// alone, so a caption set while stacked is not seen side by side.
class ReadoutModel {
public:
    enum class Kind { Display_A, Display_ABC };

    static constexpr int32_t Yellow = 65535;
    static constexpr float DefaultFontSize = 12;
    static constexpr float DefaultSideBySideWH = 1300;
    static constexpr float DefaultStackedWH = 250;
    // A window definition that does not name the gap gives 50; a control
    // made without any definition has none.
    static constexpr int16_t DefaultStoredGap = 50;

    // A newly made control: side by side, gap 0, the design's texts
    // ("Label1".."Label4"), 12 points, yellow values.
    explicit ReadoutModel(Kind kind);

    Kind kind() const { return kind_; }
    int valueCount() const { return geometry_.valueCount(); }
    const ReadoutGeometry& geometry() const { return geometry_; }
    // Display_A has no third or fourth caption, gap or phase B and C colour.
    bool has(ReadoutProperty property) const;

    // The control took this size: both sets are laid out anew.
    void resize(double width, double height);
    double width() const { return width_; }
    double height() const { return height_; }

    // Applies a window definition's stored properties, each missing one at
    // its default. A stored text that does not convert raises and applies
    // nothing.
    void readProperties(const ReadoutPropertyBag& stored);

    int shownSet() const { return orientation_ == 0 ? ReadoutGeometry::SideBySide : ReadoutGeometry::Stacked; }

    // Caption 1 is the name, 2 to 4 the values of phases A to C, of the
    // shown set.
    const std::string& caption(int number) const { return captionInSet(shownSet(), number); }
    const std::string& captionInSet(int set, int number) const;
    void setCaption(int number, std::string text);

    // Width of the value labels side by side, height of them stacked.
    float label2WH() const;
    void setLabel2WH(float extent);
    // 0 side by side, any other number stacked; switching moves and copies
    // nothing.
    int16_t orientation() const { return int16_t(shownSet()); }
    void setOrientation(int16_t orientation);
    // Read back from the labels' places: 0 where phases B and C overlap.
    int16_t label234Gap() const;
    void setLabel234Gap(int16_t gap);
    float label1Size() const { return nameSize_; }
    void setLabel1Size(float points) { nameSize_ = points; }
    float label2Size() const { return valueSize_; }
    void setLabel2Size(float points) { valueSize_ = points; }
    // 0x00BBGGRR, of phase 0 to 2 (the one value of Display_A is phase 0).
    int32_t valueColor(int phase) const;
    void setValueColor(int phase, int32_t colour);

    // The properties by name, whatever the letter case. A name the control
    // does not have, or a text that does not convert, raises
    // ReadoutPropertyError and changes nothing.
    ReadoutProperty findProperty(std::string_view name) const;
    std::string propertyText(ReadoutProperty property) const;
    std::string propertyText(std::string_view name) const { return propertyText(findProperty(name)); }
    void setPropertyText(ReadoutProperty property, std::string_view text);
    ReadoutProperty setPropertyText(std::string_view name, std::string_view text);

    // What a saved window definition keeps of the control, in the order the
    // properties are written: the texts of the shown set and every value
    // that differs from its default. Reading it back gives the same look.
    ReadoutPropertyBag writeProperties() const;

private:
    Kind kind_;
    ReadoutGeometry geometry_;
    double width_ = 0;
    double height_ = 0;
    int16_t orientation_ = 0;
    int16_t gap_ = 0;
    std::array<std::array<std::string, 4>, 2> captions_;
    float nameSize_ = DefaultFontSize;
    float valueSize_ = DefaultFontSize;
    std::array<int32_t, ReadoutGeometry::MaxValues> valueColors_{Yellow, Yellow, Yellow};
};

// The property that carries a caption's number (1 to 4) or a phase's colour
// (0 to 2), and back.
ReadoutProperty captionProperty(int number);
ReadoutProperty colorProperty(int phase);
int captionNumber(ReadoutProperty property);
int colorPhase(ReadoutProperty property);

} // namespace harlo
