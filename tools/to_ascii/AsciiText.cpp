#include "AsciiText.h"

#include "NumberText.h"

namespace harlo::AsciiText {
namespace {

// The pattern "00": two digits for the minutes and seconds a clock holds,
// the pattern's own rendering for anything a damaged record may hold.
void appendTwoDigits(std::string& text, int16_t value)
{
    if (value < 0 || value > 99) {
        text += formatNumber(double(value), "00");
        return;
    }
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
}

// Room for a row of printed numbers, so that it grows at most once.
constexpr std::size_t PrintedNumberChars = 16;

} // namespace

void appendClockTime(std::string& text, int16_t hour, int16_t minute, int16_t second)
{
    text += std::to_string(hour);
    text += ':';
    appendTwoDigits(text, minute);
    text += ':';
    appendTwoDigits(text, second);
}

void appendNumberRow(std::string& text, std::span<const float> values)
{
    text.reserve(text.size() + values.size() * PrintedNumberChars);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += Tab;
        appendPrintedNumber(text, values[i]);
    }
}

void appendNumberCells(std::string& text, std::span<const float> values)
{
    text.reserve(text.size() + values.size() * PrintedNumberChars);
    for (float value : values) {
        appendPrintedNumber(text, value);
        text += Tab;
    }
}

void appendSampleRow(std::string& text, std::span<const int16_t> samples, float scale)
{
    text.reserve(text.size() + samples.size() * PrintedNumberChars);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i > 0)
            text += Tab;
        appendPrintedNumber(text, sampleValue(samples[i], scale));
    }
}

} // namespace harlo::AsciiText
