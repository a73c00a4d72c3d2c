#pragma once

#include "AtomicFile.h"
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

// A Word document in memory with one insertion point, driven the way the
// report builders drove Word: seek the header, footer or main text, go to a
// bookmark, type (a tab is a tab, CR LF or a lone CR or LF ends the
// paragraph), switch bold and underline, add fields and pictures, save.
// Typed text takes the run properties of the text before the insertion point
// and the paragraph properties of the paragraph it is typed in.
class Docx {
public:
    // Nothing when the bytes are no document with a main part, unpack to
    // more than a document may (DocxPackage::MaxUnpackedBytes), or when a
    // part that filling edits (the content types, the main text's
    // relationships) does not parse; then `whyNot` (when given) says why,
    // to follow the file's name.
    static std::optional<Docx> fromBytes(std::string_view bytes, std::string* whyNot = nullptr);
    static std::optional<Docx> fromFile(const std::filesystem::path& file);

    // The insertion point goes to the end of the first paragraph of the
    // default header or footer, or to the start of the main text; false when
    // the document has no such part.
    bool seek(Story story);
    // Trailing blanks of the name are ignored, as a bookmark name holds none.
    // The insertion point goes right after the bookmark; false, and the
    // insertion point stays, when the main text has no such bookmark.
    bool gotoBookmark(std::string_view name);

    void type(std::string_view text);
    void setBold(bool on) { bold_ = on; }
    void setUnderline(bool on) { underline_ = on; }
    // A field ("DATE \@ \"yyyy-MM-dd\"", "PAGE") showing `shown` until the
    // viewer works it out again.
    void addField(std::string_view instruction, std::string_view shown);
    // Embeds a PNG, WMF or EMF picture at the insertion point at the size in
    // EMU; false for any other bytes or outside the main text.
    bool addPicture(std::string_view bytes, int64_t widthEmu, int64_t heightEmu);
    // Removes the paragraphs from the one holding the first bookmark to the
    // one holding the last, both included; false when either is missing or
    // they stand the wrong way round. The insertion point is lost: go to a
    // bookmark before typing again.
    bool removeBetweenBookmarks(std::string_view first, std::string_view last);

    std::string bytes() const;
    // Through a temporary file renamed over the old one: an empty text, or
    // why the file could not be written.
    std::string save(const std::filesystem::path& file, const AtomicFile::Writer& writer = AtomicFile::writeAll) const;

    Docx(Docx&&) = default;
    Docx& operator=(Docx&&) = default;
    ~Docx();

private:
    Docx() = default;

    struct XmlPart {
        std::string name;
        std::unique_ptr<pugi::xml_document> document;
    };
    // Where typing goes: after `at` in `paragraph`, or at the paragraph's
    // start when `at` is empty.
    struct Cursor {
        pugi::xml_node paragraph;
        pugi::xml_node at;
    };

    pugi::xml_document* xml(std::string_view part);
    pugi::xml_node insert(pugi::xml_node node);
    pugi::xml_node insertNew(const char* name);
    pugi::xml_node newRun();
    void splitParagraph();
    void addText(pugi::xml_node run, const std::string& text);
    std::string addMediaPart(std::string_view bytes, std::string_view extension, std::string_view contentType);
    int nextPictureId();

    DocxPackage package_;
    std::vector<XmlPart> parts_;
    Cursor cursor_;
    // The last run of the line Enter ended, whose properties the next line
    // takes.
    pugi::xml_node carriedRun_;
    std::optional<bool> bold_;
    std::optional<bool> underline_;
};

} // namespace harlo::docx
