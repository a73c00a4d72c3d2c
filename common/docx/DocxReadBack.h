#pragma once

#include "DocxPackage.h"
#include "WordXml.h"

#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harlo::docx {

// Reads a document back: its bookmarks, the text after each, the header and
// footer with their fields, the pictures, and the faults of its package. For
// the tests of the builders and the check of the shipped templates.
//
// Text is given as typed: a tab as TAB, a paragraph end as CR LF, a field as
// "{" its instruction "}" in place of the value it shows.
class DocxReadBack {
public:
    static std::optional<DocxReadBack> fromBytes(std::string_view bytes);
    static std::optional<DocxReadBack> fromFile(const std::filesystem::path& file);

    struct Run {
        std::string text;
        bool bold = false;
        bool underline = false;
        std::string picturePart; // the part of a picture, else empty
    };
    struct Bookmark {
        std::string name;
        std::string id;
    };
    struct Picture {
        std::string part;
        std::string contentType;
        std::string bytes;
        int64_t widthEmu = 0;
        int64_t heightEmu = 0;
    };

    std::vector<Bookmark> bookmarks() const;
    bool hasBookmark(std::string_view name) const;
    // The whole text of a story; nothing when the document has no such part.
    std::optional<std::string> storyText(Story story) const;
    // The text from the bookmark to the next bookmark or the end of the main
    // text.
    std::optional<std::string> textAfter(std::string_view bookmark) const;
    // The runs of the bookmark's paragraph after it.
    std::vector<Run> runsAfter(std::string_view bookmark) const;
    // In the order of the main text.
    std::vector<Picture> pictures() const;
    // Faults: a part that does not parse, a part without a content type, a
    // relationship to a missing part, an id used twice.
    std::vector<std::string> faults() const;

    const DocxPackage& package() const { return package_; }

private:
    DocxReadBack() = default;

    const pugi::xml_document* xml(std::string_view part) const;
    std::optional<std::string> contentTypeOf(std::string_view part) const;

    DocxPackage package_;
    std::vector<std::pair<std::string, std::shared_ptr<pugi::xml_document>>> parts_;
};

} // namespace harlo::docx
