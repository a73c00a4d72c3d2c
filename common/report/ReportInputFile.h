#pragma once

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
    int phaseCount = 1; // 1 or 3
};

// One phase block as read: its key lines in file order (keys with their
// phase letter, "bkb115") and its table lines without their line ends.
struct ReportBlock {
    std::string phaseLetter;
    std::vector<std::pair<std::string, std::string>> keyLines;
    std::vector<std::string> tableRows;

    // The value of a bookmark of this block; nothing when the block has no
    // such key line.
    std::optional<std::string> value(int bookmark) const;
};

// A report input file, read and checked against its layout (ReportLayout):
// the header keys in order with an empty line after them, then for each
// phase a block of one of the shapes its test category allows, keys of that
// phase only, and nothing after the last block. A file that does not fit is
// refused whole, with the number of the first line that does not fit.
class ReportInputFile {
public:
    static ReportInputFile read(const std::filesystem::path& file);
    // The file's bytes (Windows-1252, CR LF).
    static ReportInputFile parse(std::string_view bytes);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    const ReportHeader& header() const { return header_; }
    const std::vector<ReportBlock>& blocks() const { return blocks_; }

private:
    ReportHeader header_;
    std::vector<ReportBlock> blocks_;
    std::string error_;
};

} // namespace harlo::report
