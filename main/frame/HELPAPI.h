#pragma once

#include "HelpViewer.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace harlo {

// Opens the help pages. Help is shown only under one of the two brands, as
// the help file name of the defaults file says; the pages themselves are the
// shipped HTML pages, one per help topic.
class HELPAPI {
public:
    static constexpr int16_t HelpContext = 15; // show the topic of a context number
    static constexpr int16_t DisplayIndex = 2; // show the index

    HELPAPI(const std::string& helpFileName, HelpViewer& viewer) : helpFileName_(helpFileName), viewer_(viewer) {}

    void help_contents(int32_t context) { show_help(HelpContext, context); }
    void help_index() { show_help(DisplayIndex, 0); }
    void show_help(int16_t command, int32_t data);

    // The page shown for a command and its data; unknown contexts show the
    // contents.
    static std::filesystem::path pageFor(int16_t command, int32_t data);

private:
    const std::string& helpFileName_;
    HelpViewer& viewer_;
};

} // namespace harlo
