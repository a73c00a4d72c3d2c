#pragma once

#include <filesystem>
#include <string>

namespace harlo::report {

// What a build of a report document came to: the document, or the message
// box that says why there is none (an empty title is the program's own).
struct ReportOutcome {
    bool ok = false;
    std::filesystem::path document;
    std::string title;
    std::string text;
};

} // namespace harlo::report
