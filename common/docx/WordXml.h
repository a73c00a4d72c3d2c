#pragma once

#include "DocxPackage.h"

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace harlo::docx {

// The three stories typing can go to, as Word's views name them.
enum class Story { Main, Header, Footer };

// What the selection layer and the read-back share about WordprocessingML.
namespace word_xml {

inline constexpr std::string_view MainPart = "word/document.xml";
inline constexpr std::string_view MainRelationshipsPart = "word/_rels/document.xml.rels";
inline constexpr std::string_view ContentTypesPart = "[Content_Types].xml";
inline constexpr std::string_view ImageRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// Whitespace-only text is kept where it is a run's whole text (a value of one
// blank), and the declaration is kept for the save.
std::unique_ptr<pugi::xml_document> parse(const std::string& text);
std::string serialize(const pugi::xml_document& document);

// The target of a relationship of the main part, as a part name.
std::optional<std::string> relationshipTarget(const pugi::xml_document& relationships, std::string_view id);

// The part of the default header or footer named by the document's last
// section; nothing for the main story's own part or a missing one.
std::optional<std::string> storyPart(const pugi::xml_document& main, const pugi::xml_document& relationships,
                                     Story story);

// Run properties in the order the schema gives them; bold and underline are
// set or cleared in place.
void setBold(pugi::xml_node runProperties, bool on);
void setUnderline(pugi::xml_node runProperties, bool on);
bool isBold(pugi::xml_node run);
bool isUnderlined(pugi::xml_node run);

} // namespace word_xml
} // namespace harlo::docx
