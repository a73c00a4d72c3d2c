#pragma once

#include <filesystem>

namespace harlo {

// Shows one help page; the program opens it in the desktop's browser.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual bool open(const std::filesystem::path& page) = 0;
};

class DesktopHelpViewer final : public HelpViewer {
public:
    bool open(const std::filesystem::path& page) override;
};

} // namespace harlo
