/*
 * Reads and writes the calibration text. parse refuses control bytes, converts to UTF-8, takes
 * serial, date and time, then fills the values by walking the list from fieldsOf; format walks the
 * same list to print them. ItemReader sits between parse and DelimitedInput and remembers the line
 * of the last item, so that a failure can name it. parse counts field numbers along with the list,
 * so the list must keep the order of the record's fields.
 */
#include "CalibrationTextFile.h"

#include "CalibrationChannels.h"
#include "CalibrationFields.h"
#include "DelimitedInput.h"
#include "NumberText.h"
#include "SystemFile.h"
#include "Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace harlo {
namespace {

namespace cf = db::calibration_field;

constexpr std::string_view LineEnd = "\r\n";

// The fields of lines 2 to 10 in file order, each bound to its member, so
// that the reader and the writer cannot disagree on the order.
struct FieldRef {
    // kind says which one of the four pointers is set; the others stay null and must not be
    // followed.
    enum class Kind { Single, Int16, Int32, Text } kind;
    float* single = nullptr;
    int16_t* int16 = nullptr;
    int32_t* int32 = nullptr;
    std::string* text = nullptr;
    bool endsLine = false;
};

// The entries point into v, so the list is good only as long as v stays alive and in place. There
// are 73 of them: 70 numbers and three texts.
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
    // Marks the entry added last, so it has to be called right after the final field of a line.
    // The reader ignores the mark; format turns it into a line end.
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

// What a field of lines 2 to 10 holds, for the reader's messages.
std::string fieldName(int field)
{
    // The tests below run in ascending order, and each upper bound is the first field of the next
    // group, so a new group must go in at its place. Field 37 is past the offsets and below
    // MaxRange, which makes it the gain of channel 37 - 36 = 1. In the impedance pairs, field 60
    // is 3 past the first: odd, so the inductance, of pair 3 / 2 = 1.
    const auto channel = [field](int first) { return calibrationChannelName(field - first); };
    std::string name;
    if (field < cf::ChanOffset)
        name = "the scale of " + channel(cf::ChanScale);
    else if (field < cf::ChanCoef)
        name = "the DC offset of " + channel(cf::ChanOffset);
    else if (field < cf::MaxRange)
        name = "the gain of " + channel(cf::ChanCoef);
    else if (field < cf::BaseFreq)
        name = "maximum current limit " + std::to_string(field - cf::MaxRange + 1);
    else if (field == cf::BaseFreq)
        name = "the A/D base frequency";
    else if (field == cf::SystemCode)
        name = "the impedance set-up";
    else if (field < cf::ExternalCT)
        name = std::string((field - cf::ImpPair) % 2 ? "the inductance" : "the resistance") + " of impedance pair "
               + std::to_string((field - cf::ImpPair) / 2);
    else if (field == cf::ExternalCT)
        name = "the CT source";
    else if (field == cf::VarrowSerial)
        name = "the VARROW serial number";
    else if (field == cf::SourceSerial)
        name = "the power source";
    else
        name = "the name of who calibrated";
    return "field " + std::to_string(field) + ", " + name;
}

// An item as a message quotes it: a long one is cut.
std::string quotedItem(const std::string& text)
{
    constexpr std::size_t Longest = 40;
    return "\"" + (text.size() > Longest ? text.substr(0, Longest) + "..." : text) + "\"";
}

// Takes the items in turn and tells on which line a fault lies.
class ItemReader {
public:
    explicit ItemReader(std::string_view content) : input_(content) {}

    DelimitedInput::Item next(const std::string& what)
    {
        std::optional<DelimitedInput::Item> item = input_.next();
        if (!item) {
            // line_ is still 0 only when no item was ever taken, which is also the case for a file
            // of nothing but blanks.
            if (line_ == 0)
                fail("the file is empty");
            fail("the file ends after line " + std::to_string(line_) + ", before " + what);
        }
        line_ = item->line;
        return *item;
    }
    [[noreturn]] void failHere(const std::string& what) const { failAt(line_, what); }
    // Static and with its own line argument, because two callers cannot use the last item's line:
    // the control byte scan runs before there is a reader, and the gain check runs after the last
    // item was taken.
    [[noreturn]] static void failAt(int line, const std::string& what)
    {
        fail("on line " + std::to_string(line) + ", " + what);
    }
    int line() const { return line_; }

private:
    DelimitedInput input_;
    int line_ = 0; // of the last item taken
};

// A text file holds no control bytes but tabs and line ends: one that does
// is some other file under the calibration's name.
void refuseControlBytes(std::string_view content)
{
    int line = 1;
    for (std::size_t n = 0; n < content.size(); ++n) {
        const auto byte = static_cast<unsigned char>(content[n]);
        // A CR before an LF is not counted, so CR LF makes one line at its LF.
        // DelimitedInput::lineAt counts the same way, which keeps the line numbers of both kinds
        // of message in agreement.
        if (byte == '\n' || (byte == '\r' && (n + 1 == content.size() || content[n + 1] != '\n')))
            ++line;
        // byte is unsigned, so the accented letters from 0x80 up pass; as a signed char they would
        // be negative and fall below 0x20.
        if ((byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", byte);
            ItemReader::failAt(line, std::string("there is the control byte ") + hex
                                         + ", which no text file holds: this is not a calibration text file");
        }
    }
}

// A number as its text gives it and as single precision holds it.
struct NumberRead {
    double asRead = 0.0;
    float single = 0.0f;
};

// Keeps two forms of one number, because a gain such as 1E-50 becomes 0 in single precision and
// the gain check wants to quote what the file said. A quoted item is refused even if it holds
// digits.
NumberRead readNumber(ItemReader& input, int field)
{
    const std::string what = fieldName(field);
    const DelimitedInput::Item item = input.next(what);
    const std::optional<float> value = item.quoted ? std::nullopt : toSingle(item.text);
    if (!value)
        input.failHere(what + ", is not a number: " + quotedItem(item.text));
    return {parseNumber(item.text).value_or(*value), *value};
}

float readSingle(ItemReader& input, int field) { return readNumber(input, field).single; }

// The value goes through a float first, which has 24 significant bits: 16777217 arrives as
// 16777216. The range test has to precede the cast, which would otherwise turn 40000 into a
// negative int16_t.
template <typename Int>
Int readInteger(ItemReader& input, int field)
{
    const float value = readSingle(input, field);
    const std::optional<int32_t> whole = roundToInt32(value);
    if (!whole || *whole < std::numeric_limits<Int>::min() || *whole > std::numeric_limits<Int>::max())
        input.failHere(fieldName(field) + ", is out of range: " + formatGeneral(value));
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
    // Settled before the loop, which may replace that first character. With a quote in front, the
    // later ones change too: "A" lab becomes 'A' lab.
    const bool quoted = !text.empty() && text.front() == '"';
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
        else if (quoted && c == '"')
            c = '\'';
    }
    if (text.find(',') == std::string::npos)
        return text;
    // A text with a comma is shortened to its first word, or to 50 bytes if that is less, and the
    // commas left in it become points: A,B north is written as A.B after a blank. Without any
    // space, find gives npos and the limit of 50 decides.
    std::string cut = text.substr(0, std::min<std::size_t>(text.find(' '), 50));
    for (char& c : cut) {
        if (c == ',')
            c = '.';
    }
    // The blank in front does not come back on reading, since DelimitedInput skips blanks before
    // an item.
    return " " + cut;
}

} // namespace

CalibrationTextFile CalibrationTextFile::parse(std::string_view raw, GainCheck gains)
{
    // Runs on the raw bytes, before the conversion and before any item is taken, so a foreign file
    // is refused as such and not for its first odd item.
    refuseControlBytes(raw);
    const std::string content = cp1252ToUtf8(raw);
    CalibrationTextFile file;
    ItemReader input(content);
    // Decided by the very first byte, because it settles whether the serial's digits are later
    // read as hexadecimal or decimal.
    file.serialQuoted = !content.empty() && content.front() == '"';
    const DelimitedInput::Item serial = input.next("the card serial");
    if (!file.serialQuoted) {
        const std::optional<int32_t> number = toInt32(serial.text);
        if (!number)
            input.failHere("the card serial is not a number: " + quotedItem(serial.text));
        file.cardSerial = std::to_string(*number);
    } else {
        file.cardSerial = serial.text;
    }
    file.date = input.next("the date").text;
    file.time = input.next("the time").text;

    std::array<int, cf::Channels> gainLines {};
    GainsAsRead gainsRead;
    // Moves up by one per entry of fieldsOf. It names the field in messages and picks out the
    // gains, so a list out of step would report and check the wrong fields.
    int field = cf::ChanScale;
    for (const FieldRef& ref : fieldsOf(file.values)) {
        const bool gain = field >= cf::ChanCoef && field < cf::ChanCoef + cf::Channels;
        switch (ref.kind) {
        case FieldRef::Kind::Single: {
            const NumberRead number = readNumber(input, field);
            *ref.single = number.single;
            if (gain)
                gainsRead[field - cf::ChanCoef] = number.asRead;
            break;
        }
        case FieldRef::Kind::Int16: *ref.int16 = readInteger<int16_t>(input, field); break;
        case FieldRef::Kind::Int32: *ref.int32 = readInteger<int32_t>(input, field); break;
        case FieldRef::Kind::Text: *ref.text = input.next(fieldName(field)).text; break;
        }
        if (gain)
            gainLines[field - cf::ChanCoef] = input.line();
        ++field;
    }
    if (gains == GainCheck::MeasuredChannels) {
        if (const std::optional<GainFault> fault = gainFault(file.values, gainsRead))
            ItemReader::failAt(gainLines[fault->channel], fault->reason);
    }
    return file;
}

std::string CalibrationTextFile::format() const
{
    std::string text = "\"" + cardSerial + "\",\"" + date + "\",\"" + time + "\"";
    text += LineEnd;
    // fieldsOf hands out writable pointers, which a const method cannot take from its own values.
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
    // The texts are held in UTF-8, as parse left them, and go back to Windows-1252 here in one
    // step.
    return utf8ToCp1252(text);
}

// tm_mon counts from 0 and tm_year from 1900, so month 0 prints as 01 and year 100 as 2000.
std::string calibrationDateText(const std::tm& local)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return text;
}

// Hours 0 and 12 both print as 12 and differ by AM or PM. Morning hours are padded and afternoon
// hours are not: 9:05:07 gives "09:05:07 AM", 21:05:07 gives "9:05:07 PM".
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
    // The text is complete before the file is opened, so an exception while building it comes
    // before the existing file is touched.
    const std::string content = file.format();
    FilePtr out = openSystemFileForWrite(path, CreateMode::Replace);
    // fwrite may merely fill a buffer; a full disk can show up first in fflush, so its result
    // counts as part of the write.
    if (!out || std::fwrite(content.data(), 1, content.size(), out.get()) != content.size()
        || std::fflush(out.get()) != 0)
        fail("the calibration file " + path.string() + " cannot be written");
}

} // namespace harlo
