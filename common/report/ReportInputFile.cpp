/*
 * Turns the bytes of a report input file into a checked header and one block per phase. Parsing
 * goes one way: the text is converted to UTF-8, cut into lines, and handed to a parser that reads
 * the header first, because the test category and phase count decide which block shapes are tried
 * and how many blocks follow. A line that does not fit raises a layout error, which parse() turns
 * into the error text of the result. A file that merely ends too early keeps what was read, and
 * the gaps go into the notes. The block accessors at the end look values up in what was kept.
 */
#include "ReportInputFile.h"

#include "NumberText.h"
#include "ReportLayout.h"
#include "Text.h"
#include "WholeFile.h"

#include <algorithm>
#include <stdexcept>

namespace harlo::report {

namespace {

// A line that does not fit, by its number (from 1).
struct LayoutError : std::runtime_error {
    // The index counts from 0 and the message from 1. An index equal to the number of lines is
    // allowed and names the line that would have come next.
    LayoutError(std::size_t index, const std::string& why)
        : std::runtime_error("Line " + std::to_string(index + 1) + ": " + why)
    {
    }
};

// The lines of a file; the last may lack its line end when the file was cut
// short.
struct FileLines {
    std::vector<std::string> lines;
    bool lastCutShort = false;
};

// Text that ends with a line end gives no extra empty line after it, and empty text gives no lines
// at all.
FileLines splitLines(const std::string& text)
{
    FileLines file;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(ReportLayout::LineEnd, start);
        if (end == std::string::npos) {
            file.lines.push_back(text.substr(start));
            file.lastCutShort = true;
            break;
        }
        file.lines.push_back(text.substr(start, end - start));
        start = end + ReportLayout::LineEnd.size();
    }
    return file;
}

// "key = value"; a line that ends right after " =" has an empty value.
std::optional<std::pair<std::string, std::string>> splitKeyLine(const std::string& line)
{
    // The first separator splits the line, so a later one stays part of the value.
    const std::size_t separator = line.find(ReportLayout::KeySeparator);
    if (separator != std::string::npos)
        return std::pair{line.substr(0, separator), line.substr(separator + ReportLayout::KeySeparator.size())};
    constexpr std::string_view BareSeparator = " =";
    // The line must be longer than the separator, so " =" alone, without a key, is no key line.
    if (line.size() > BareSeparator.size() && line.ends_with(BareSeparator))
        return std::pair{line.substr(0, line.size() - BareSeparator.size()), std::string()};
    return std::nullopt;
}

std::string shown(const std::string& line)
{
    return line.empty() ? "an empty line" : "\"" + line + "\"";
}

// How the notes name a line of the layout.
std::string described(const LineForm& form, const std::string& letter, bool keysChecked)
{
    if (form.kind == LineForm::Kind::TableRow)
        return "a table row";
    return keysChecked ? ReportLayout::key(letter, form.bookmark) : "a key line";
}

// Reads the lines by index from 0. header() comes first, since the other two public methods work
// from the header it returns.
class Parser {
public:
    explicit Parser(FileLines file) : lines_(std::move(file.lines)), lastCutShort_(file.lastCutShort) {}

    ReportHeader header()
    {
        // All seven values are fetched before one is checked, so a file that ends among them is
        // reported as ending there and not for a bad number further up.
        std::string values[ReportLayout::HeaderKeys.size()];
        for (std::size_t i = 0; i < ReportLayout::HeaderKeys.size(); ++i)
            values[i] = headerValue(i);
        ReportHeader header{values[0], values[1], values[2], values[3], values[4], 0, 1};
        // The two version values are only checked to be numbers here; the header keeps them as
        // text.
        headerNumber(0, values[0]);
        headerNumber(1, values[1]);
        header.testCategory = headerNumber(5, values[5]);
        header.phaseCount = headerNumber(6, values[6]);
        if (header.phaseCount < 1)
            throw phaseRefused(values[6], "the report would hold no phase of the test.");
        if (header.phaseCount > ReportLayout::MostPhases)
            throw phaseRefused(values[6], "there is no phase beyond A, B and C.");

        // The line after the header is skipped, whatever it holds.
        const auto headerLines = static_cast<std::size_t>(ReportLayout::HeaderLines);
        if (headerLines > lines_.size())
            throw LayoutError(lines_.size(), "the file ends inside its header.");
        if (headerLines + ReportLayout::ChoosingBodyLines > lines_.size())
            throw LayoutError(lines_.size(), "the file ends here, before its fourth body line; the first four "
                                             "choose the template.");
        return header;
    }

    bool ih3Layout(const ReportHeader& header) const
    {
        // Flicker reports are ruled out first. For the rest, a line that is absent or has no key
        // reads as an empty value here and throws nothing.
        if (header.flicker())
            return false;
        return ReportLayout::ih3Layout(header.footer, valueOfLine(ReportLayout::HeaderLines),
                                       valueOfLine(ReportLayout::HeaderLines + ReportLayout::Ih3ProbeLine));
    }

    std::vector<ReportBlock> blocks(const ReportHeader& header, bool ih3, std::vector<std::string>& notes)
    {
        std::vector<ReportBlock> blocks;
        // `next` is the index where the coming block starts, and each block moves it on by the
        // lines it took.
        std::size_t next = ReportLayout::HeaderLines;
        for (int phase = 0; phase < header.phaseCount; ++phase) {
            const bool last = phase + 1 == header.phaseCount;
            const std::string letter = ReportLayout::phaseLetter(header.phaseCount, phase);
            const std::string following = last ? std::string() : ReportLayout::phaseLetter(header.phaseCount, phase + 1);
            Attempt read = ih3 ? ih3Block(letter, next) : block(header.testCategory, letter, following, last, next);
            if (read.endOfFile) {
                noteMissingLines(read, !ih3, notes);
                // Later blocks stand wholly after the end, where the whole
                // block would have ended.
                read.end = read.start + read.block.shape.size();
            }
            next = read.end;
            blocks.push_back(std::move(read.block));
        }
        return blocks;
    }

private:
    // A block read by one shape from a line on: up to where it stopped, and
    // why when it did not fit whole.
    struct Attempt {
        ReportBlock block;
        std::size_t start = 0;
        std::size_t end = 0;
        std::optional<LayoutError> error;
        bool endOfFile = false; // the file ended before the block did
    };

    std::string lineAt(std::size_t index) const { return index < lines_.size() ? lines_[index] : "the end of the file"; }

    std::string valueOfLine(std::size_t index) const
    {
        const auto keyLine = index < lines_.size() ? splitKeyLine(lines_[index]) : std::nullopt;
        return keyLine ? keyLine->second : std::string();
    }

    // The text after the first " = ", or the line from its third character
    // when it holds none.
    std::string headerValue(std::size_t index) const
    {
        if (index >= lines_.size())
            throw LayoutError(index, "the file ends inside its header.");
        const std::string& line = lines_[index];
        const std::size_t separator = line.find(ReportLayout::KeySeparator);
        // The length test matters for lines of 0 or 1 characters: substr(2) would throw
        // std::out_of_range on them, which parse() does not catch.
        if (separator == std::string::npos)
            return line.size() > 2 ? line.substr(2) : std::string();
        return line.substr(separator + ReportLayout::KeySeparator.size());
    }

    static int headerNumber(std::size_t index, const std::string& value)
    {
        const std::optional<int16_t> number = toInt16(value);
        if (!number)
            throw LayoutError(index, std::string(ReportLayout::HeaderKeys[index]) +
                                         " must be a whole number from -32768 to 32767, not \"" + value + "\".");
        return *number;
    }

    static LayoutError phaseRefused(const std::string& value, const std::string& why)
    {
        return LayoutError(6, "Phase must be 1, 2 or 3, not \"" + value + "\": " + why);
    }

    // Matches the lines from `start` against the shape one by one and stops at the first that does
    // not fit. A misfit is returned and not thrown, so that block() can go on to another shape.
    // `end` is then the index of the line that failed, which is also how far this shape got.
    Attempt attempt(const std::vector<LineForm>& shape, const std::string& letter, std::size_t start,
                    bool keysChecked) const
    {
        Attempt read{ReportBlock{letter, shape, {}, {}, {}}, start, start, std::nullopt, false};
        for (const LineForm& form : shape) {
            if (read.end >= lines_.size()) {
                read.error = LayoutError(read.end, "the file ends inside a phase block.");
                read.endOfFile = true;
                return read;
            }
            if (const std::optional<std::string> why = take(form, letter, lines_[read.end], read.block, keysChecked)) {
                read.error = LayoutError(read.end, *why);
                // A last line cut short is as good as no line.
                read.endOfFile = lastCutShort_ && read.end + 1 == lines_.size();
                return read;
            }
            ++read.end;
        }
        return read;
    }

    // The block at `next` in the first shape it fits whole, followed by the
    // first key of the next block or, after the last, by nothing. Without a
    // fit the shape that fitted longest counts: read as far as the file
    // goes when the file ended, else its error is the file's.
    Attempt block(int category, const std::string& letter, const std::string& following, bool last,
                  std::size_t next) const
    {
        // A whole fit is not enough, because one shape can be the beginning of another. A flicker
        // block with a table also fits the plain 35-key shape; only the table line found where the
        // next block should start rules that shape out, and the second shape is tried. On a tie
        // the earlier shape is kept, as only a longer reading replaces it.
        std::optional<Attempt> furthest;
        for (const std::vector<LineForm>& shape : ReportLayout::blockShapes(category)) {
            Attempt read = attempt(shape, letter, next, true);
            if (!read.error)
                checkFollowing(following, last, read);
            if (!read.error)
                return read;
            if (!furthest || read.end > furthest->end)
                furthest = std::move(read);
        }
        // Each shape that gets here has an error, since one without has already been returned, and
        // blockShapes() gives at least two shapes, so both values are there to use.
        if (!furthest->endOfFile)
            throw *furthest->error;
        return std::move(*furthest);
    }

    // By position: the 27th key line stands in the block when one of the
    // 26 before the voltage table is a table key.
    Attempt ih3Block(const std::string& letter, std::size_t next) const
    {
        // Keys 1 to 20 and 101 to 122 are 42 lines, and the current table follows them. The 26
        // lines looked at next are keys 123 to 127 and 201 to 221, 5 + 21. These numbers must
        // change together with the shape in ReportLayout::ih3Block.
        constexpr std::size_t FirstKeyOfGroup = 42 + ReportLayout::HarmonicTableRows;
        bool tableKey = false;
        // The search stops at the end of the file; when the file ends before this group, no table
        // key is found and the shorter shape is used.
        for (std::size_t i = next + FirstKeyOfGroup; i < std::min(next + FirstKeyOfGroup + 26, lines_.size()); ++i) {
            const auto keyLine = splitKeyLine(lines_[i]);
            for (const char* key : {"bk123", "bka123", "bkb123", "bkc123"})
                tableKey = tableKey || (keyLine && keyLine->first == key);
        }
        Attempt read = attempt(ReportLayout::ih3Block(tableKey), letter, next, false);
        if (read.error && !read.endOfFile)
            throw *read.error;
        return read;
    }

    // Nothing when the line fits, else why not.
    static std::optional<std::string> take(const LineForm& form, const std::string& letter, const std::string& line,
                                           ReportBlock& block, bool keysChecked)
    {
        // A table line is known by its leading tab alone and is kept with it.
        if (form.kind == LineForm::Kind::TableRow) {
            if (!line.starts_with(ReportLayout::Tab))
                return "a table line was expected, not " + shown(line) + ".";
            block.tableRows.push_back(line);
            return std::nullopt;
        }
        const auto keyLine = splitKeyLine(line);
        if (!keysChecked) {
            // The keys may be anything here, but a line that starts with a tab is still refused,
            // as a table line could hold a separator too and would shift the lines after it.
            if (!keyLine || keyLine->first.empty() || keyLine->first.starts_with(ReportLayout::Tab))
                return "a key line was expected, not " + shown(line) + ".";
        } else {
            const std::string expected = ReportLayout::key(letter, form.bookmark);
            if (!keyLine || keyLine->first != expected)
                return "the key " + expected + " was expected, not " + shown(line) + ".";
        }
        // Exactly one line is stored for each form that fits and none for a misfit, so the two
        // lists together count the lines read.
        block.keyLines.push_back(*keyLine);
        return std::nullopt;
    }

    void checkFollowing(const std::string& following, bool last, Attempt& read) const
    {
        const std::size_t index = read.end;
        if (last) {
            // Even an empty line after the last block counts as something that follows. `end`
            // stays behind the whole shape, so this reading still ranks as a long one in block().
            if (index < lines_.size())
                read.error =
                    LayoutError(index, "the last phase block has ended, but " + shown(lines_[index]) + " follows.");
            return;
        }
        // A file that ends here lacks the next blocks, which say so.
        if (index >= lines_.size())
            return;
        // The shapes with checked keys all start with bookmark 1, so that key marks the start of
        // the next block.
        const std::string expected = ReportLayout::key(following, 1);
        const auto keyLine = splitKeyLine(lines_[index]);
        if (!keyLine || keyLine->first != expected)
            read.error = LayoutError(index, "the next phase block, from " + expected + ", was expected, not " +
                                                shown(lineAt(index)) + ".");
    }

    // The lines of a block that the file ended inside of, from where the
    // reading stopped: kept with the block, and noted.
    static void noteMissingLines(Attempt& read, bool keysChecked, std::vector<std::string>& notes)
    {
        ReportBlock& block = read.block;
        const std::size_t present = block.keyLines.size() + block.tableRows.size();
        const std::size_t missing = block.shape.size() - present;
        const std::size_t first = read.start + present + 1;
        const std::string firstLine =
            std::to_string(first) + " (" + described(block.shape[present], block.phaseLetter, keysChecked) + ")";
        if (missing == 1) {
            block.missing = "Line " + firstLine + " is missing: the file ends before it";
            notes.push_back(block.missing + "; nothing is typed for it.");
            return;
        }
        const std::string lastLine = std::to_string(first + missing - 1) + " (" +
                                     described(block.shape.back(), block.phaseLetter, keysChecked) + ")";
        block.missing = "Lines " + firstLine + " to " + lastLine + " are missing: the file ends before them";
        notes.push_back(block.missing + "; nothing is typed for them.");
    }

    std::vector<std::string> lines_;
    bool lastCutShort_ = false;
};

} // namespace

// The first matching key wins. Nothing means the line is absent, while an empty string means it is
// there without a value. In blocks read by position the keys are unchecked, so a lookup by
// bookmark may miss what valueAt() finds.
std::optional<std::string> ReportBlock::value(int bookmark) const
{
    const std::string wanted = ReportLayout::key(phaseLetter, bookmark);
    for (const auto& [key, value] : keyLines)
        if (key == wanted)
            return value;
    return std::nullopt;
}

std::string ReportBlock::valueAt(std::size_t position) const
{
    return position < keyLines.size() ? keyLines[position].second : std::string();
}

// Taken from the shape, so the forms can outnumber the key lines of a block that the file ended
// inside; up to there, the same position means the same line.
std::vector<LineForm> ReportBlock::keyForms() const
{
    std::vector<LineForm> forms;
    std::copy_if(shape.begin(), shape.end(), std::back_inserter(forms),
                 [](const LineForm& form) { return form.kind == LineForm::Kind::Key; });
    return forms;
}

std::vector<std::string> ReportBlock::rows(LineForm::Table table) const
{
    std::vector<std::string> found;
    std::size_t row = 0;
    // The stored rows do not say which table they belong to; walking the shape tells it. `row`
    // must also count the rows of other tables, or the index would slip for the second table.
    for (const LineForm& form : shape) {
        if (form.kind != LineForm::Kind::TableRow)
            continue;
        if (row >= tableRows.size())
            break;
        if (form.table == table)
            found.push_back(tableRows[row]);
        ++row;
    }
    return found;
}

ReportInputFile ReportInputFile::read(const std::filesystem::path& file)
{
    std::string whyNot;
    const std::optional<std::string> bytes = readWholeFile(file, &whyNot);
    if (!bytes) {
        // An unreadable file gives an object with only an error, like a file that does not fit, so
        // callers test ok() for both.
        ReportInputFile refused;
        refused.error_ = "The report input file " + file.string() + " cannot be read: " + whyNot + ".";
        return refused;
    }
    return parse(*bytes);
}

ReportInputFile ReportInputFile::parse(std::string_view bytes)
{
    ReportInputFile file;
    try {
        FileLines lines = splitLines(cp1252ToUtf8(bytes));
        // Both values are taken before the lines are moved into the parser.
        const bool cutShort = lines.lastCutShort;
        const std::size_t count = lines.lines.size();
        Parser parser(std::move(lines));
        file.header_ = parser.header();
        file.ih3Layout_ = parser.ih3Layout(file.header_);
        // Noted after the header has passed and before the blocks are read, so it stands ahead of
        // the notes on missing lines.
        if (cutShort)
            file.notes_.push_back("Line " + std::to_string(count) +
                                  ", the last of the file, has no line end: the file is cut short.");
        file.blocks_ = parser.blocks(file.header_, file.ih3Layout_, file.notes_);
    } catch (const LayoutError& error) {
        // Starting afresh drops a header or notes already filled in, so a refused file carries
        // nothing but its error.
        file = ReportInputFile();
        file.error_ = error.what();
    }
    return file;
}

} // namespace harlo::report
