#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace harlo::report {

// What a build of a report document came to: the document, or the message
// box that says why there is none (an empty title is the program's own);
// and what the document lacks, for the program's debug output: the lines
// the input file lacked, the bookmarks the template lacked.
struct ReportOutcome {
    bool ok = false;
    std::filesystem::path document;
    std::string title;
    std::string text;
    std::vector<std::string> notes;
};

// Each note on a line of its own, after the document's name.
inline void writeNotes(const ReportOutcome& outcome, std::ostream& out)
{
    for (const std::string& note : outcome.notes)
        out << outcome.document.filename().string() << ": " << note << '\n';
    out.flush();
}

} // namespace harlo::report
