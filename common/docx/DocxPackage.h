#pragma once

#include <cstdint>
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
    // What a package may hold unpacked. A report's template is some tens of
    // kilobytes and its document a few megabytes; a small zip can claim
    // gigabytes, so the sizes its directory states are added up before
    // anything is unpacked.
    static constexpr uint64_t MaxUnpackedBytes = 64u << 20;
    // Why bytes that are no zip file, or no document, are refused.
    static constexpr std::string_view Damaged = "is no Word document (it may be damaged)";

    // Nothing when the bytes are no zip file or unpack to more than
    // MaxUnpackedBytes; then `whyNot` (when given) says which, to follow the
    // file's name.
    static std::optional<DocxPackage> read(std::string_view bytes, std::string* whyNot = nullptr);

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
