#include "AsciiText.h"

#include "NumberText.h"

namespace harlo::AsciiText {

std::string clockTime(int16_t hour, int16_t minute, int16_t second)
{
    return std::to_string(hour) + ':' + formatNumber(double(minute), "00") + ':' + formatNumber(double(second), "00");
}

std::string numberRow(std::span<const float> values)
{
    std::string row;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            row += Tab;
        row += printedNumber(values[i]);
    }
    return row;
}

std::string numberCells(std::span<const float> values)
{
    std::string cells;
    for (float value : values) {
        cells += printedNumber(value);
        cells += Tab;
    }
    return cells;
}

std::string sampleRow(std::span<const int16_t> samples, float scale)
{
    std::string row;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i > 0)
            row += Tab;
        row += printedNumber(sampleValue(samples[i], scale));
    }
    return row;
}

} // namespace harlo::AsciiText
