#include "ReportInputFile.h"

#include "NumberText.h"
#include "ReportLayout.h"
#include "Text.h"
#include "WholeFile.h"

#include <stdexcept>

namespace harlo::report {

namespace {

// A line that does not fit, by its number (from 1).
struct LayoutError : std::runtime_error {
    LayoutError(std::size_t index, const std::string& why)
        : std::runtime_error("Line " + std::to_string(index + 1) + ": " + why)
    {
    }
};

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(ReportLayout::LineEnd, start);
        if (end == std::string::npos) {
            // The last line lacks its line end: a file cut short.
            lines.push_back(text.substr(start));
            throw LayoutError(lines.size() - 1, "the line has no line end; the file is cut short.");
        }
        lines.push_back(text.substr(start, end - start));
        start = end + ReportLayout::LineEnd.size();
    }
    return lines;
}

std::optional<std::pair<std::string, std::string>> splitKeyLine(const std::string& line)
{
    const std::size_t separator = line.find(ReportLayout::KeySeparator);
    if (separator == std::string::npos)
        return std::nullopt;
    return std::pair{line.substr(0, separator), line.substr(separator + ReportLayout::KeySeparator.size())};
}

std::string shown(const std::string& line)
{
    return line.empty() ? "an empty line" : "\"" + line + "\"";
}

class Parser {
public:
    explicit Parser(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    ReportHeader header()
    {
        std::string values[ReportLayout::HeaderKeys.size()];
        for (std::size_t i = 0; i < ReportLayout::HeaderKeys.size(); ++i) {
            const auto keyLine = i < lines_.size() ? splitKeyLine(lines_[i]) : std::nullopt;
            if (!keyLine || keyLine->first != ReportLayout::HeaderKeys[i])
                throw LayoutError(i, "the header line " + std::string(ReportLayout::HeaderKeys[i]) +
                                         " was expected, not " + shown(lineAt(i)) + ".");
            values[i] = keyLine->second;
        }
        const std::size_t blank = ReportLayout::HeaderLines - 1;
        if (blank >= lines_.size() || !lines_[blank].empty())
            throw LayoutError(blank, "an empty line was expected after the header, not " + shown(lineAt(blank)) + ".");

        ReportHeader header{values[0], values[1], values[2], values[3], values[4], 0, 1};
        header.testCategory = headerNumber(5, values[5], ReportLayout::SteadyStateCategory,
                                           ReportLayout::FlickerCategory);
        const int phases = headerNumber(6, values[6], 1, 3);
        if (phases == 2)
            throw LayoutError(6, "Phase must be 1 or 3, not 2.");
        header.phaseCount = phases;
        return header;
    }

    std::vector<ReportBlock> blocks(const ReportHeader& header)
    {
        std::vector<ReportBlock> blocks;
        std::size_t next = ReportLayout::HeaderLines;
        for (int phase = 0; phase < header.phaseCount; ++phase) {
            const bool last = phase + 1 == header.phaseCount;
            const std::string letter = ReportLayout::phaseLetter(header.phaseCount, phase);
            const std::string following = last ? std::string() : ReportLayout::phaseLetter(header.phaseCount, phase + 1);
            blocks.push_back(block(header.testCategory, letter, following, last, next));
        }
        return blocks;
    }

private:
    std::string lineAt(std::size_t index) const { return index < lines_.size() ? lines_[index] : "the end of the file"; }

    int headerNumber(std::size_t index, const std::string& value, int lowest, int highest) const
    {
        const std::optional<int32_t> number = toInt32(value);
        if (!number || *number < lowest || *number > highest)
            throw LayoutError(index, std::string(ReportLayout::HeaderKeys[index]) + " must be a whole number from " +
                                         std::to_string(lowest) + " to " + std::to_string(highest) + ", not \"" +
                                         value + "\".");
        return *number;
    }

    // The block at `next` in the first shape it fits whole, followed by the
    // first key of the next block or, after the last, by nothing; `next`
    // moves past it. Without a fit the error is the one of the shape that
    // fitted longest.
    ReportBlock block(int category, const std::string& letter, const std::string& following, bool last,
                      std::size_t& next)
    {
        std::optional<LayoutError> furthest;
        std::size_t furthestIndex = 0;
        for (const std::vector<LineForm>& shape : ReportLayout::blockShapes(category)) {
            ReportBlock candidate{letter, {}, {}};
            std::size_t index = next;
            try {
                for (const LineForm& form : shape)
                    take(form, letter, index++, candidate);
                checkFollowing(following, last, index);
                next = index;
                return candidate;
            } catch (const LayoutError& error) {
                if (!furthest || index >= furthestIndex) {
                    furthest = error;
                    furthestIndex = index;
                }
            }
        }
        throw *furthest;
    }

    void take(const LineForm& form, const std::string& letter, std::size_t index, ReportBlock& block) const
    {
        if (index >= lines_.size())
            throw LayoutError(index, "the file ends inside a phase block.");
        const std::string& line = lines_[index];
        if (form.kind == LineForm::Kind::TableRow) {
            if (!line.starts_with(ReportLayout::Tab))
                throw LayoutError(index, "a table line was expected, not " + shown(line) + ".");
            block.tableRows.push_back(line);
            return;
        }
        const std::string expected = ReportLayout::key(letter, form.bookmark);
        const auto keyLine = splitKeyLine(line);
        if (!keyLine || keyLine->first != expected)
            throw LayoutError(index, "the key " + expected + " was expected, not " + shown(line) + ".");
        block.keyLines.push_back(*keyLine);
    }

    void checkFollowing(const std::string& following, bool last, std::size_t index) const
    {
        if (last) {
            if (index < lines_.size())
                throw LayoutError(index, "the last phase block has ended, but " + shown(lines_[index]) + " follows.");
            return;
        }
        const std::string expected = ReportLayout::key(following, 1);
        const auto keyLine = index < lines_.size() ? splitKeyLine(lines_[index]) : std::nullopt;
        if (!keyLine || keyLine->first != expected)
            throw LayoutError(index, "the next phase block, from " + expected + ", was expected, not " +
                                         shown(lineAt(index)) + ".");
    }

    std::vector<std::string> lines_;
};

} // namespace

std::optional<std::string> ReportBlock::value(int bookmark) const
{
    const std::string wanted = ReportLayout::key(phaseLetter, bookmark);
    for (const auto& [key, value] : keyLines)
        if (key == wanted)
            return value;
    return std::nullopt;
}

ReportInputFile ReportInputFile::read(const std::filesystem::path& file)
{
    const std::optional<std::string> bytes = readWholeFile(file);
    if (!bytes) {
        ReportInputFile refused;
        refused.error_ = "The report input file " + file.string() + " cannot be read.";
        return refused;
    }
    return parse(*bytes);
}

ReportInputFile ReportInputFile::parse(std::string_view bytes)
{
    ReportInputFile file;
    try {
        Parser parser(splitLines(cp1252ToUtf8(bytes)));
        file.header_ = parser.header();
        file.blocks_ = parser.blocks(file.header_);
    } catch (const LayoutError& error) {
        file = ReportInputFile();
        file.error_ = error.what();
    }
    return file;
}

} // namespace harlo::report
