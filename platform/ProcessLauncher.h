#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace harlo {

// Other programs, started with an argument list and never through a shell,
// and documents handed to the desktop. Tests put a recording fake in its
// place.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // The program of that name on the search path; empty when there is none.
    virtual std::filesystem::path find(std::string_view name) = 0;
    // Started on its own and not waited for. False when it cannot start.
    virtual bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments) = 0;
    // Waited for: true when it ran to its end within the limit with exit
    // code 0.
    virtual bool run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                     std::chrono::seconds limit) = 0;
    // The file opened by the desktop's default application for its type.
    virtual bool openDocument(const std::filesystem::path& file) = 0;
};

} // namespace harlo
