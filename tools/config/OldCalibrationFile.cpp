/*
 * Turns the text of a calibration file into numbers and texts, and tells which calibration field a
 * number sets and with what value. parse collects the raw items with their line numbers first,
 * then converts them with readItem, then cuts up the four text lines that follow. The order of
 * conversion matters: the field of items 5 and 6 depends on items already stored, so the numbers
 * must not be converted simply as they come.
 */
#include "OldCalibrationFile.h"

#include "CalibrationFields.h"
#include "CalibrationTextFile.h"
#include "DatabaseError.h"
#include "FieldValue.h"
#include "Schema.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace harlo {
namespace {

namespace cf = db::calibration_field;

constexpr std::size_t PersonPrefix = 11;
constexpr std::size_t DateLength = 12;
constexpr std::size_t TimeLength = 8;
constexpr int ResistanceItem = 5;
constexpr int InductanceItem = 6;
constexpr int RegionItem = 9;
constexpr int SystemCodeItem = 1;
constexpr int EuropeanPair = 0;
constexpr int JapanesePair = 1;
// Added to the pair number for a three-phase calibration: pairs 0 and 1 are single-phase, 4 and 5
// three-phase.
constexpr int ThreePhasePairs = 4;

// An item as the file holds it, with its 1-based line.
struct RawItem {
    std::string_view text;
    int line = 0;
};

std::vector<std::string_view> linesOf(std::string_view content)
{
    // The views point into content, which must outlive them.
    std::vector<std::string_view> lines;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        // Without a further line end the whole rest is dropped; npos + 1 would wrap to 0 and the
        // loop would not end.
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    }
    return lines;
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

const db::Column& column(int field) { return db::definition(db::Source::Calibration).columns.at(field); }

std::string meaningOf(int item)
{
    if (item >= OldCalibrationFile::FirstGain)
        return "the gain of channel " + std::to_string(item - OldCalibrationFile::FirstGain);
    switch (item) {
    case SystemCodeItem: return "the impedance set-up";
    case ResistanceItem: return "the resistance of the reference impedance";
    case InductanceItem: return "the inductance of the reference impedance";
    case RegionItem: return "the region of the reference impedance";
    default: return "not used";
    }
}

// Items 5 and 6 go into the pair that items 9 and 15 to 22 choose, so those
// are read first.
constexpr std::array<int, OldCalibrationFile::ItemCount> ReadingOrder {
    0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, ResistanceItem, InductanceItem};

} // namespace

std::optional<int> OldCalibrationFile::fieldOf(int item) const
{
    if (item >= FirstGain)
        return cf::ChanCoef + item - FirstGain;
    switch (item) {
    case SystemCodeItem: return cf::SystemCode;
    case ResistanceItem: return resistanceField();
    case InductanceItem: return resistanceField() + 1;
    default: return std::nullopt;
    }
}

float OldCalibrationFile::fieldValue(int item) const
{
    if (item >= FirstGain)
        return coefficient(item - FirstGain);
    return item == SystemCodeItem ? systemCode() : items[item];
}

OldCalibrationFile OldCalibrationFile::parse(std::string_view content)
{
    OldCalibrationFile file;
    const std::vector<std::string_view> lines = linesOf(content);
    std::array<RawItem, ItemCount> raw {};
    std::size_t line = 0;
    int count = 0;
    // Leaves line at the first line after the one with the 23rd number, where the text lines
    // start; anything behind that number on its own line is ignored. A comma that ends an earlier
    // line yields an empty item, which readItem refuses.
    for (; line < lines.size() && count < ItemCount; ++line) {
        if (trimmed(lines[line]).empty())
            continue;
        std::string_view rest = lines[line];
        while (count < ItemCount) {
            const std::size_t comma = rest.find(',');
            raw[count++] = {trimmed(rest.substr(0, comma)), int(line) + 1};
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    if (count < ItemCount)
        throw CalibrationFileError("the old calibration file holds fewer than 23 numbers");
    for (const int item : ReadingOrder)
        file.readItem(item, raw[item].text, raw[item].line);
    if (lines.size() < line + 4)
        throw CalibrationFileError("the old calibration file lacks its four text lines");
    const std::string_view personLine = lines[line];
    // Exactly 11 characters give an empty name; with fewer, substr would throw its own exception.
    if (personLine.size() < PersonPrefix)
        throw CalibrationFileError("the old calibration file names no person");
    file.person = std::string(personLine.substr(PersonPrefix));
    const std::string_view when = lines[line + 1];
    file.dateText = std::string(trimmed(when.substr(0, DateLength)));
    // A line shorter than eight characters is taken whole, since its size minus 8 would wrap
    // around.
    file.timeText = std::string(trimmed(when.size() > TimeLength ? when.substr(when.size() - TimeLength) : when));
    file.header1 = std::string(lines[line + 2]);
    file.header2 = std::string(lines[line + 3]);
    return file;
}

void OldCalibrationFile::readItem(int item, std::string_view text, int line)
{
    const std::optional<int> field = fieldOf(item);
    const auto refuse = [&](const std::string& why) {
        std::string name = "item " + std::to_string(item);
        if (field)
            name += ", " + meaningOf(item) + " (field " + column(*field).name.toStdString() + "),";
        else if (item == RegionItem)
            name += ", " + meaningOf(item) + ",";
        else
            name += " (" + meaningOf(item) + ")";
        throw CalibrationFileError("line " + std::to_string(line) + ": " + name + " is \"" + std::string(text)
                                   + "\", " + why);
    };
    float& value = items[item];
    // The number goes straight into items, because fieldValue below reads it there. from_chars
    // takes no leading blanks and stops at the first character that does not fit, so "1.5x" is
    // caught by comparing end.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        refuse("beyond the range of a single-precision number");
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        refuse("which is not a number");
    // from_chars also accepts "inf" and "nan".
    if (!std::isfinite(value))
        refuse("which is not a finite number");
    if (!field)
        return;
    try {
        // Only the exception counts; the result is dropped. What is tested is the value the field
        // would get: a gain, for example, is multiplied by the field's default first.
        db::toFieldValue(column(*field), double(fieldValue(item)));
    } catch (const db::DatabaseError&) {
        refuse("out of the range of the field");
    }
}

float OldCalibrationFile::systemCode() const
{
    if (items[SystemCodeItem] == 2.0f)
        return 1.0f;
    if (items[SystemCodeItem] == 1.0f)
        return 2.0f;
    return items[SystemCodeItem];
}

bool OldCalibrationFile::singlePhase() const
{
    // Eight gains of 1 add up to exactly 8 in single precision, so the comparison needs no
    // tolerance for them.
    float sum = 0.0f;
    for (int item = 15; item <= 22; ++item)
        sum += items[item];
    return sum == 8.0f;
}

int OldCalibrationFile::resistanceField() const
{
    // A Japanese three-phase file gives pair 1 + 4 = 5, so R is field ImpPair + 10 and L is
    // ImpPair + 11. Were item 5 read before items 9 and 15 to 22, their initial zeros would choose
    // pair 4 whatever the file says.
    const int pair = (japanese() ? JapanesePair : EuropeanPair) + (singlePhase() ? 0 : ThreePhasePairs);
    return cf::ImpPair + 2 * pair;
}

float OldCalibrationFile::coefficient(int channel) const
{
    return column(cf::ChanCoef + channel).defaultValue.toFloat() * items[FirstGain + channel];
}

} // namespace harlo
