#pragma once

#include "ProcessLauncher.h"

#include <filesystem>
#include <optional>
#include <string>

namespace harlo {

// LibreOffice for the reports: viewing a document, and printing it as a PDF
// made headless and handed to lp. Each action gives the message to show
// when it fails.
class OfficeViewer {
public:
    static constexpr const char* NotWorking = "LibreOffice is not installed or not working properly";

    explicit OfficeViewer(ProcessLauncher& launcher) : launcher_(launcher) {}

    // soffice, else libreoffice, on the search path; empty when neither.
    std::filesystem::path office() const;
    bool available() const { return !office().empty(); }

    // The document opened in LibreOffice, which goes on on its own.
    std::optional<std::string> view(const std::filesystem::path& document) const;
    // The document converted to PDF in a temporary folder, with a profile
    // of its own there so that an open LibreOffice of the user is neither
    // used nor disturbed, and the PDF sent to the printer.
    std::optional<std::string> print(const std::filesystem::path& document) const;

private:
    ProcessLauncher& launcher_;
};

} // namespace harlo
