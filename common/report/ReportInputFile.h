#pragma once

#include "ReportLayout.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harlo::report {

// The seven header values of a report input file.
struct ReportHeader {
    std::string versionMajor;
    std::string versionMinor;
    std::string customerLine1;
    std::string customerLine2;
    std::string footer;
    int testCategory = 0;
    int phaseCount = 1; // 1 to 3: 1 takes the single-phase templates

    bool flicker() const { return ReportLayout::flickerCategory(testCategory); }
};

// One phase block as read: the layout it was read by, its key lines in file
// order (keys with their phase letter, "bkb115") and its table lines
// without their line ends. A file that ends inside the block leaves the
// lines of the layout from there on out.
struct ReportBlock {
    std::string phaseLetter;
    std::vector<LineForm> shape;
    std::vector<std::pair<std::string, std::string>> keyLines;
    std::vector<std::string> tableRows;
    // The lines of the block the file ends before ("Lines 195 (bkb116) to
    // 310 (bkb230) are missing: the file ends before them"); empty when the
    // block is whole.
    std::string missing;

    // The value of a bookmark of this block; nothing when the block has no
    // such key line.
    std::optional<std::string> value(int bookmark) const;
    // The value of the block's key line at `position` (from 0); empty past
    // the last one read.
    std::string valueAt(std::size_t position) const;
    // The layout's form of each key line, in order.
    std::vector<LineForm> keyForms() const;
    // The lines read of one table, in order.
    std::vector<std::string> rows(LineForm::Table table) const;
};

// A report input file, read and checked against its layout (ReportLayout).
// The header is read by position, as every reader of the file has read it:
// seven values, each after the first " = " of its line (the line from its
// third character without one), whatever the keys, then a line that is
// skipped. Version, Test Category and Phase are 16-bit whole numbers; a
// Test Category from 2 on is a flicker report, and Phase gives the number
// of blocks, 1 to 3. Then for each phase a block of one of the shapes its
// test category allows, keys of that phase only, and nothing after the last
// block. A file that does not fit is refused whole, with the number of the
// first line that does not fit, and so is a file that ends before the four
// body lines that choose the template. A file that only ends later is read
// as far as it goes: each block names the lines it lacks in the notes. The
// harmonics files of the 1.x programs that report the third harmonic
// (ReportLayout::ih3Block) are read by position, their keys as they stand.
class ReportInputFile {
public:
    static ReportInputFile read(const std::filesystem::path& file);
    // The file's bytes (Windows-1252, CR LF).
    static ReportInputFile parse(std::string_view bytes);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    const ReportHeader& header() const { return header_; }
    const std::vector<ReportBlock>& blocks() const { return blocks_; }
    // The layout of the 1.x programs' third-harmonic reports.
    bool ih3Layout() const { return ih3Layout_; }
    // What the file lacks, one line of text each, for the debug output.
    const std::vector<std::string>& notes() const { return notes_; }

private:
    ReportHeader header_;
    std::vector<ReportBlock> blocks_;
    bool ih3Layout_ = false;
    std::vector<std::string> notes_;
    std::string error_;
};

} // namespace harlo::report
