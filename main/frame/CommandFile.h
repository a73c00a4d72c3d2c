#pragma once

#include "SystemFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace harlo {

// The command file commands.lst of an unattended run: groups, each a line
// with a count n and a pause value (comma or blank separated), followed by n
// lines that go to the AC source unchanged. A count below 1, or the end of
// the file, ends the run.
class CommandFile {
public:
    struct Group {
        int16_t count = 0;
        int32_t pause = 0;
        std::vector<std::string> lines;
    };
    struct End {};
    // The group was refused as a whole; nothing of it may be sent.
    struct Error {
        int lineNumber = 0;
        std::string message;
    };
    using Step = std::variant<Group, End, Error>;

    // False when the file cannot be opened or is no regular file (a folder,
    // or a FIFO, which is never waited on); problem() then says why.
    bool open(const std::filesystem::path& path);
    const std::string& problem() const { return problem_; }
    bool isOpen() const { return file_ != nullptr; }
    void close();

    // The next group; End closes the file.
    Step nextGroup();

private:
    bool readLine(std::string& line);
    Error error(const std::string& what) const;

    FilePtr file_;
    std::string name_;
    std::string problem_;
    int lineNumber_ = 0;
};

} // namespace harlo
