#pragma once

#include <filesystem>

namespace harlo {

// Shows one page of the shipped help. Returns false when the page cannot be
// shown.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual bool open(const std::filesystem::path& page) = 0;
};

} // namespace harlo
