/*
 * Holds the state of a readout without drawing it: captions for both label sets, one orientation,
 * gap, pair of font sizes and set of value colours, and the geometry that places the labels.
 * Access by name resolves the name to a property, converts the text and ends in the same typed
 * setters that other code can call directly. Captions and value extent belong to the shown set, so
 * changing the orientation brings up the other set's own. Reading and writing a property bag use
 * the same defaults, which lets a default value be left out.
 */
#include "ReadoutModel.h"

#include "NumberText.h"

#include <optional>

namespace harlo {
namespace {

// Used when constructing, reading and writing alike; these must agree, or a caption left out of a
// bag would come back as a different text.
std::string designCaption(int number) { return "Label" + std::to_string(number); }

template <typename Number>
Number converted(std::optional<Number> number, ReadoutProperty property, std::string_view text)
{
    // Throwing here, while the argument of a setter is still being evaluated, is what keeps a bad
    // text from changing the model.
    if (!number)
        throw ReadoutPropertyError("type mismatch: " + std::string(readoutPropertyName(property)) + " cannot be \"" +
                                   std::string(text) + "\"");
    return *number;
}

float singleOf(ReadoutProperty property, std::string_view text) { return converted(toSingle(text), property, text); }
int16_t int16Of(ReadoutProperty property, std::string_view text) { return converted(toInt16(text), property, text); }
int32_t int32Of(ReadoutProperty property, std::string_view text) { return converted(toInt32(text), property, text); }

// A stored property's text, or its default.
template <typename Number, typename Convert>
Number storedOr(const ReadoutPropertyBag& stored, ReadoutProperty property, Number fallback, Convert convert)
{
    // The fallback stands for a missing property only. One stored with an empty text is present
    // and goes through the conversion.
    const auto text = stored.find(readoutPropertyName(property));
    return text ? convert(property, *text) : fallback;
}

std::string storedText(const std::string& text) { return text; }
std::string storedText(float number) { return formatGeneral(number); }
std::string storedText(int32_t number) { return std::to_string(number); }

// A window definition leaves out what reads back as the default anyway.
template <typename Value>
void writeUnlessDefault(ReadoutPropertyBag& stored, ReadoutProperty property, const Value& value,
                        const Value& fallback)
{
    // An exact comparison, also for floats: a value that differs from the default by the least bit
    // is stored.
    if (value != fallback)
        stored.add(std::string(readoutPropertyName(property)), storedText(value));
}

} // namespace

// Captions count from 1 and phases from 0, with the name as caption 1. Phase 0 thus has caption 2
// and Label2Color, phase 2 has caption 4 and Label4Color.
ReadoutProperty captionProperty(int number)
{
    if (number < 1 || number > 4)
        throw ReadoutPropertyError("no caption " + std::to_string(number));
    constexpr ReadoutProperty captions[] = {ReadoutProperty::Caption1, ReadoutProperty::Caption2,
                                            ReadoutProperty::Caption3, ReadoutProperty::Caption4};
    return captions[number - 1];
}

ReadoutProperty colorProperty(int phase)
{
    if (phase < 0 || phase >= ReadoutGeometry::MaxValues)
        throw ReadoutPropertyError("no value of phase " + std::to_string(phase));
    constexpr ReadoutProperty colours[] = {ReadoutProperty::Label2Color, ReadoutProperty::Label3Color,
                                           ReadoutProperty::Label4Color};
    return colours[phase];
}

// The reverse of captionProperty, with 0 for a property that is no caption, so that callers can
// use the result as a condition.
int captionNumber(ReadoutProperty property)
{
    for (int number = 1; number <= 4; ++number)
        if (captionProperty(number) == property)
            return number;
    return 0;
}

// Here 0 is a valid phase, so -1 means no colour; test the result with >= 0.
int colorPhase(ReadoutProperty property)
{
    for (int phase = 0; phase < ReadoutGeometry::MaxValues; ++phase)
        if (colorProperty(phase) == property)
            return phase;
    return -1;
}

ReadoutModel::ReadoutModel(Kind kind)
    : kind_(kind), geometry_(kind == Kind::Display_A ? ReadoutGeometry::displayA() : ReadoutGeometry::displayABC())
{
    // All four captions are filled for either kind. In a Display_A the last two exist but has()
    // keeps the accessors away from them.
    for (auto& set : captions_)
        for (int number = 1; number <= 4; ++number)
            set[number - 1] = designCaption(number);
    // Until the window sizes it, the control is as large as its side-by-side
    // name label.
    const TwipsRect& name = geometry_.name(ReadoutGeometry::SideBySide);
    // That is 3255 by 360 for a Display_A and 3585 by 320 for a Display_ABC.
    width_ = name.width;
    height_ = name.height;
}

// A Display_A has a single value label, so it lacks the captions and colours of the other two
// phases and the gap between them.
bool ReadoutModel::has(ReadoutProperty property) const
{
    if (kind_ == Kind::Display_ABC)
        return true;
    switch (property) {
    case ReadoutProperty::Caption3:
    case ReadoutProperty::Caption4:
    case ReadoutProperty::Label234Gap:
    case ReadoutProperty::Label3Color:
    case ReadoutProperty::Label4Color:
        return false;
    default:
        return true;
    }
}

void ReadoutModel::resize(double width, double height)
{
    // Kept besides being passed on, because a later change of the gap lays everything out again
    // from this size.
    width_ = width;
    height_ = height;
    geometry_.resize(width_, height_, gap_);
}

// Replaces rather than merges: a property missing from the bag goes back to its default. The
// hidden set keeps its captions and extent.
void ReadoutModel::readProperties(const ReadoutPropertyBag& stored)
{
    // Every stored text converts before anything changes.
    const int16_t orientation = storedOr(stored, ReadoutProperty::Orientation, int16_t(0), int16Of);
    const int16_t gap = has(ReadoutProperty::Label234Gap)
                            ? storedOr(stored, ReadoutProperty::Label234Gap, DefaultStoredGap, int16Of)
                            : gap_;
    // Needs the orientation read above, because the default extent is a width or a height
    // depending on it.
    const float extent = storedOr(stored, ReadoutProperty::Label2WH,
                                  orientation == 0 ? DefaultSideBySideWH : DefaultStackedWH, singleOf);
    const float nameSize = storedOr(stored, ReadoutProperty::Label1Size, DefaultFontSize, singleOf);
    const float valueSize = storedOr(stored, ReadoutProperty::Label2Size, DefaultFontSize, singleOf);
    std::array<int32_t, ReadoutGeometry::MaxValues> colours = valueColors_;
    for (int phase = 0; phase < valueCount(); ++phase)
        colours[phase] = storedOr(stored, colorProperty(phase), Yellow, int32Of);

    // Must come before the extent and the captions, which go into the shown set of the new
    // orientation.
    orientation_ = orientation;
    gap_ = gap;
    // Places the values of the shown set alone. The new gap reaches the other set with the next
    // resize.
    geometry_.setValueExtent(shownSet(), extent, gap_);
    for (int number = 1; number <= valueCount() + 1; ++number) {
        const auto text = stored.find(readoutPropertyName(captionProperty(number)));
        captions_[shownSet()][number - 1] = text ? std::string(*text) : designCaption(number);
    }
    nameSize_ = nameSize;
    valueSize_ = valueSize;
    valueColors_ = colours;
}

const std::string& ReadoutModel::captionInSet(int set, int number) const
{
    // Numbers outside 1 to 4 already raise in captionProperty; this check catches captions 3 and 4
    // of a Display_A.
    if (!has(captionProperty(number)))
        throw ReadoutPropertyError("no caption " + std::to_string(number));
    return captions_.at(set)[number - 1];
}

void ReadoutModel::setCaption(int number, std::string text)
{
    if (!has(captionProperty(number)))
        throw ReadoutPropertyError("no caption " + std::to_string(number));
    // The hidden set keeps its old text, which appears again when the orientation changes.
    captions_[shownSet()][number - 1] = std::move(text);
}

float ReadoutModel::label2WH() const
{
    // Phase 0 answers for the whole set, as the geometry gives all value labels of a set the same
    // extent.
    const ReadoutGeometry& g = geometry_;
    return float(orientation_ == 0 ? g.value(ReadoutGeometry::SideBySide, 0).width
                                   : g.value(ReadoutGeometry::Stacked, 0).height);
}

void ReadoutModel::setLabel2WH(float extent) { geometry_.setValueExtent(shownSet(), extent, gap_); }

// Needs no layout, since a resize places both sets. Afterwards captions and label2WH answer for
// the other set.
void ReadoutModel::setOrientation(int16_t orientation) { orientation_ = orientation; }

int16_t ReadoutModel::label234Gap() const
{
    // Measured from the placed labels, not taken from gap_. A new Display_ABC gives 2760 - (1890 +
    // 825) = 45, overlapping labels give 0.
    const int16_t gap = roundToInt16(geometry_.phaseGap(shownSet())).value_or(0);
    return gap < 0 ? int16_t(0) : gap;
}

void ReadoutModel::setLabel234Gap(int16_t gap)
{
    gap_ = gap;
    // A full layout that also sizes both name labels to the control. In a Display_ABC not yet
    // sized, the stacked name label goes from 2565 by 675 to 3585 by 320.
    geometry_.resize(width_, height_, gap_);
}

int32_t ReadoutModel::valueColor(int phase) const
{
    // Checked against the kind's own count, so phase 1 of a Display_A raises although the array
    // has room for it.
    if (phase < 0 || phase >= valueCount())
        throw ReadoutPropertyError("no value of phase " + std::to_string(phase));
    return valueColors_[phase];
}

void ReadoutModel::setValueColor(int phase, int32_t colour)
{
    if (phase < 0 || phase >= valueCount())
        throw ReadoutPropertyError("no value of phase " + std::to_string(phase));
    valueColors_[phase] = colour;
}

ReadoutProperty ReadoutModel::findProperty(std::string_view name) const
{
    const auto property = findReadoutProperty(name);
    // An unknown name and a property this kind lacks raise the same error.
    if (!property || !has(*property))
        throw ReadoutPropertyError("the readout has no property \"" + std::string(name) + "\"");
    return *property;
}

std::string ReadoutModel::propertyText(ReadoutProperty property) const
{
    // Captions and colours are answered first, which leaves the switch with the remaining single
    // properties.
    if (const int number = captionNumber(property))
        return caption(number);
    if (const int phase = colorPhase(property); phase >= 0)
        return std::to_string(valueColor(phase));
    switch (property) {
    case ReadoutProperty::Label2WH: return formatGeneral(label2WH());
    case ReadoutProperty::Orientation: return std::to_string(orientation());
    case ReadoutProperty::Label234Gap: return std::to_string(label234Gap());
    case ReadoutProperty::Label1Size: return formatGeneral(label1Size());
    case ReadoutProperty::Label2Size: return formatGeneral(label2Size());
    default: throw ReadoutPropertyError("the readout has no such property");
    }
}

void ReadoutModel::setPropertyText(ReadoutProperty property, std::string_view text)
{
    // Comes first because the gap setter makes no check of its own and would lay out a Display_A
    // again.
    if (!has(property))
        throw ReadoutPropertyError("the readout has no property " + std::string(readoutPropertyName(property)));
    if (const int number = captionNumber(property)) {
        setCaption(number, std::string(text));
        return;
    }
    if (const int phase = colorPhase(property); phase >= 0) {
        setValueColor(phase, int32Of(property, text));
        return;
    }
    switch (property) {
    case ReadoutProperty::Label2WH: setLabel2WH(singleOf(property, text)); break;
    case ReadoutProperty::Orientation: setOrientation(int16Of(property, text)); break;
    case ReadoutProperty::Label234Gap: setLabel234Gap(int16Of(property, text)); break;
    case ReadoutProperty::Label1Size: setLabel1Size(singleOf(property, text)); break;
    case ReadoutProperty::Label2Size: setLabel2Size(singleOf(property, text)); break;
    default: break;
    }
}

ReadoutProperty ReadoutModel::setPropertyText(std::string_view name, std::string_view text)
{
    const ReadoutProperty property = findProperty(name);
    setPropertyText(property, text);
    // Tells the caller which property the name stood for.
    return property;
}

ReadoutPropertyBag ReadoutModel::writeProperties() const
{
    ReadoutPropertyBag stored;
    // Only the shown set's captions are written. An empty caption differs from the design text and
    // is stored as empty.
    for (int number = 1; number <= valueCount() + 1; ++number)
        writeUnlessDefault(stored, captionProperty(number), caption(number), designCaption(number));
    writeUnlessDefault(stored, ReadoutProperty::Label2WH, label2WH(),
                       orientation_ == 0 ? DefaultSideBySideWH : DefaultStackedWH);
    // The explicit int32_t gives value and fallback the one type the template asks for.
    writeUnlessDefault<int32_t>(stored, ReadoutProperty::Orientation, orientation_, 0);
    if (has(ReadoutProperty::Label234Gap))
        writeUnlessDefault<int32_t>(stored, ReadoutProperty::Label234Gap, gap_, DefaultStoredGap);
    writeUnlessDefault(stored, ReadoutProperty::Label1Size, nameSize_, DefaultFontSize);
    writeUnlessDefault(stored, ReadoutProperty::Label2Size, valueSize_, DefaultFontSize);
    for (int phase = 0; phase < valueCount(); ++phase)
        writeUnlessDefault(stored, colorProperty(phase), valueColors_[std::size_t(phase)], Yellow);
    return stored;
}

} // namespace harlo
