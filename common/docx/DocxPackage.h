#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harlo::docx {

// The parts of a .docx (zip) file, held in memory in their order. Written
// back with fixed times and a fixed order, so that the same parts always
// give the same bytes.
class DocxPackage {
public:
    // Nothing when the bytes are no zip file.
    static std::optional<DocxPackage> read(std::string_view bytes);

    std::string bytes() const;

    const std::string* part(std::string_view name) const;
    bool has(std::string_view name) const { return part(name) != nullptr; }
    // Replaces a part or adds it at the end.
    void put(std::string_view name, std::string content);
    const std::vector<std::pair<std::string, std::string>>& parts() const { return parts_; }

private:
    std::vector<std::pair<std::string, std::string>> parts_;
};

} // namespace harlo::docx
