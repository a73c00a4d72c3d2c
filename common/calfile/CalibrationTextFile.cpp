#include "CalibrationTextFile.h"

#include "DelimitedInput.h"
#include "NumberText.h"
#include "SystemFile.h"
#include "Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace harlo {
namespace {

constexpr std::string_view LineEnd = "\r\n";

// The fields of lines 2 to 10 in file order, each bound to its member, so
// that the reader and the writer cannot disagree on the order.
struct FieldRef {
    enum class Kind { Single, Int16, Int32, Text } kind;
    float* single = nullptr;
    int16_t* int16 = nullptr;
    int32_t* int32 = nullptr;
    std::string* text = nullptr;
    bool endsLine = false;
};

std::vector<FieldRef> fieldsOf(CalibrationValues& v)
{
    std::vector<FieldRef> fields;
    auto singles = [&](auto& array) {
        for (float& value : array)
            fields.push_back({FieldRef::Kind::Single, &value});
    };
    auto int16s = [&](auto& array) {
        for (int16_t& value : array)
            fields.push_back({FieldRef::Kind::Int16, nullptr, &value});
    };
    auto endLine = [&] { fields.back().endsLine = true; };
    singles(v.chanScale);
    endLine();
    int16s(v.chanOffset);
    endLine();
    singles(v.chanCoef);
    endLine();
    singles(v.maxRange);
    fields.push_back({FieldRef::Kind::Int32, nullptr, nullptr, &v.baseFreq});
    endLine();
    fields.push_back({FieldRef::Kind::Int16, nullptr, &v.systemCode});
    singles(v.impPair);
    endLine();
    fields.push_back({FieldRef::Kind::Int16, nullptr, &v.externalCT});
    endLine();
    for (std::string* text : {&v.varrowSerial, &v.sourceSerial, &v.calBy}) {
        fields.push_back({FieldRef::Kind::Text, nullptr, nullptr, nullptr, text});
        endLine();
    }
    return fields;
}

[[noreturn]] void fail(const std::string& what) { throw CalibrationFileError(what); }

DelimitedInput::Item nextItem(DelimitedInput& input, const char* what)
{
    auto item = input.next();
    if (!item)
        fail(std::string("the file ends before ") + what);
    return *item;
}

float readSingle(DelimitedInput& input, int field)
{
    const std::string what = "field " + std::to_string(field);
    const DelimitedInput::Item item = nextItem(input, what.c_str());
    const std::optional<float> value = item.quoted ? std::nullopt : toSingle(item.text);
    if (!value)
        fail(what + " is not a number: \"" + item.text + "\"");
    return *value;
}

template <typename Int>
Int toField(float value, int field)
{
    const std::optional<int32_t> whole = roundToInt32(value);
    if (!whole || *whole < std::numeric_limits<Int>::min() || *whole > std::numeric_limits<Int>::max())
        fail("field " + std::to_string(field) + " is out of range");
    return static_cast<Int>(*whole);
}

std::string singleText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        if (c == 'e')
            c = 'E';
    }
    return text;
}

// Texts are read back item by item, so a comma must not reach the file and
// neither may a line break; nor may a double quote at the start, which
// would make the readers take the text for a quoted item.
std::string textField(std::string text)
{
    const bool quoted = !text.empty() && text.front() == '"';
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
        else if (quoted && c == '"')
            c = '\'';
    }
    if (text.find(',') == std::string::npos)
        return text;
    std::string cut = text.substr(0, std::min<std::size_t>(text.find(' '), 50));
    for (char& c : cut) {
        if (c == ',')
            c = '.';
    }
    return " " + cut;
}

} // namespace

CalibrationTextFile CalibrationTextFile::parse(std::string_view raw)
{
    const std::string content = cp1252ToUtf8(raw);
    CalibrationTextFile file;
    DelimitedInput input(content);
    file.serialQuoted = !content.empty() && content.front() == '"';
    const DelimitedInput::Item serial = nextItem(input, "the card serial");
    if (!file.serialQuoted) {
        const std::optional<int32_t> number = toInt32(serial.text);
        if (!number)
            fail("the card serial is not a number: \"" + serial.text + "\"");
        file.cardSerial = std::to_string(*number);
    } else {
        file.cardSerial = serial.text;
    }
    file.date = nextItem(input, "the date").text;
    file.time = nextItem(input, "the time").text;

    int field = 4;
    for (const FieldRef& ref : fieldsOf(file.values)) {
        switch (ref.kind) {
        case FieldRef::Kind::Single: *ref.single = readSingle(input, field); break;
        case FieldRef::Kind::Int16: *ref.int16 = toField<int16_t>(readSingle(input, field), field); break;
        case FieldRef::Kind::Int32: *ref.int32 = toField<int32_t>(readSingle(input, field), field); break;
        case FieldRef::Kind::Text: *ref.text = nextItem(input, "the texts").text; break;
        }
        ++field;
    }
    return file;
}

std::string CalibrationTextFile::format() const
{
    std::string text = "\"" + cardSerial + "\",\"" + date + "\",\"" + time + "\"";
    text += LineEnd;
    CalibrationValues copy = values;
    for (const FieldRef& ref : fieldsOf(copy)) {
        switch (ref.kind) {
        case FieldRef::Kind::Single: text += printedNumber(singleText(*ref.single)); break;
        case FieldRef::Kind::Int16: text += printedNumber(int32_t{*ref.int16}); break;
        case FieldRef::Kind::Int32: text += printedNumber(*ref.int32); break;
        case FieldRef::Kind::Text: text += textField(*ref.text); break;
        }
        text += ref.endsLine ? LineEnd : std::string_view(",");
    }
    return utf8ToCp1252(text);
}

std::string calibrationDateText(const std::tm& local)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return text;
}

std::string calibrationTimeText(const std::tm& local)
{
    const int hour = local.tm_hour;
    const char* half = hour < 12 ? "AM" : "PM";
    char hourText[16];
    if (hour == 0 || hour == 12)
        std::snprintf(hourText, sizeof hourText, "12");
    else if (hour < 12)
        std::snprintf(hourText, sizeof hourText, "%02d", hour);
    else
        std::snprintf(hourText, sizeof hourText, "%d", hour - 12);
    char text[64];
    std::snprintf(text, sizeof text, "%s:%02d:%02d %s", hourText, local.tm_min, local.tm_sec, half);
    return text;
}

void writeCalibrationTextFile(const std::filesystem::path& path, const CalibrationTextFile& file)
{
    const std::string content = file.format();
    FilePtr out = openSystemFileForWrite(path, CreateMode::Replace);
    if (!out || std::fwrite(content.data(), 1, content.size(), out.get()) != content.size()
        || std::fflush(out.get()) != 0)
        fail("the calibration file " + path.string() + " cannot be written");
}

} // namespace harlo
