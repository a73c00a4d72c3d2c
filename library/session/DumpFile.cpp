/*
 * Picks the next free number of a dump family, creates that file and turns samples into lines of
 * text for it. Opening looks through the numbers in order and, at the end of a group of three,
 * removes the other group so that a later opening finds a free number. The number helpers append
 * to a string the caller owns, so a whole line is built in memory and handed to the file in one
 * write.
 */
#include "DumpFile.h"

#include "Paths.h"
#include "SystemFile.h"

#include <array>
#include <charconv>
#include <filesystem>

namespace harlo {
namespace {

constexpr int kDumpFiles = 6;

std::filesystem::path dumpPath(DumpFile::Family family, int n)
{
    return family == DumpFile::Family::Flicker ? Paths::flickerVoltDump(n) : Paths::voltCurrDump(n);
}

bool nameIsTaken(const std::filesystem::path& path)
{
    // The status is that of the name itself, not of what a link points to, so a dangling link also
    // counts as taken. A name whose status can't be read counts as free and is left to the
    // exclusive creation.
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

void clearOtherGroup(DumpFile::Family family, int n)
{
    if (n != 2 && n != 5)
        return;
    // Number 2 clears 3 to 5, so the next search stops at 3; number 5 clears 0 to 2, so it starts
    // again at 0.
    const int first = n == 2 ? 3 : 0;
    for (int k = first; k < first + 3; ++k)
        removeSystemFile(dumpPath(family, k));
}

void pad(std::string& text, std::size_t start, int width)
{
    // Only the text from start on is measured, and the spaces go before it: "1.50" at width 6 gets
    // two. A longer number keeps its full length.
    const std::size_t length = text.size() - start;
    if (width > 0 && length < static_cast<std::size_t>(width))
        text.insert(start, static_cast<std::size_t>(width) - length, ' ');
}

} // namespace

DiagnosticSwitches readDiagnosticSwitches()
{
    DiagnosticSwitches switches;
    switches.flickerLinesEnabled = openSystemFileForRead(Paths::inSystem(Paths::FlickerDumpFlag)) != nullptr;
    switches.dumpEnabled = openSystemFileForRead(Paths::inSystem(Paths::WriteDataFlag)) != nullptr;
    return switches;
}

bool DumpFile::open(Family family)
{
    // Closed first, so that a failed opening leaves no earlier file to write into.
    file_.close();
    for (int n = 0; n < kDumpFiles; ++n) {
        const std::filesystem::path path = dumpPath(family, n);
        if (nameIsTaken(path))
            continue;
        clearOtherGroup(family, n);
        // Ownership of the handle passes to file_. If creation fails, no further number is tried.
        file_ = BinaryFile::adopt(openSystemFileForWrite(path, CreateMode::Exclusive).release());
        return file_.isOpen();
    }
    return false;
}

void DumpFile::write(std::string_view text)
{
    file_.write(text.data(), text.size());
}

void DumpFile::writeSamples(std::string_view label, float scale, std::span<const int16_t> samples)
{
    if (!file_.isOpen())
        return;
    // Label "Phase A V", scale 0.5 and samples 5 and -3 give "Phase A V", a tab, "0.500000", a
    // space, a tab, a space and "5,-3".
    std::string text = "\n";
    text += label;
    text += "\t";
    appendFixed(text, scale, 0, 6);
    text += " \t ";
    for (std::size_t k = 0; k < samples.size(); ++k) {
        appendInteger(text, samples[k]);
        if (k + 1 < samples.size())
            text += ",";
    }
    write(text);
}

std::string phaseLabel(int phase, char quantity)
{
    std::string label = "Phase ";
    label += static_cast<char>('A' + phase);
    label += ' ';
    label += quantity;
    return label;
}

void appendFixed(std::string& text, double value, int width, int precision)
{
    // The largest double has 309 digits before the point, which leaves room for about 200
    // decimals.
    std::array<char, 512> digits{}; // room for any double in fixed form
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::fixed, precision);
    const std::size_t start = text.size();
    text.append(digits.data(), result.ptr);
    pad(text, start, width);
}

void appendInteger(std::string& text, long long value, int width)
{
    // The longest value, the most negative 64-bit one, takes 20 characters with its sign.
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    const std::size_t start = text.size();
    text.append(digits.data(), result.ptr);
    pad(text, start, width);
}

} // namespace harlo
