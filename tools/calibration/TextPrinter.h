#pragma once

#include <QString>
#include <filesystem>
#include <optional>

namespace harlo {

// Prints a text file on the system's printer.
class TextPrinter {
public:
    virtual ~TextPrinter() = default;
    // Starts the printing without waiting for it; why it could not start, or
    // nothing when it started.
    virtual std::optional<QString> print(const std::filesystem::path& file) = 0;
};

// lp with the file as its one argument, no shell between.
class LpPrinter final : public TextPrinter {
public:
    std::optional<QString> print(const std::filesystem::path& file) override;
};

} // namespace harlo
