#pragma once

#include "ProcessLauncher.h"

namespace harlo {

// The launcher of the running program: Qt's processes and the desktop's
// file associations.
class DesktopProcessLauncher final : public ProcessLauncher {
public:
    std::filesystem::path find(std::string_view name) override;
    bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments) override;
    bool run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
             std::chrono::seconds limit) override;
    bool openDocument(const std::filesystem::path& file) override;
};

} // namespace harlo
