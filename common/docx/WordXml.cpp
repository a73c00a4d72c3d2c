/*
 * Turns the XML parts of a Word document into pugixml trees and back, and reads or changes the few
 * things a report needs in them. A story's part is found in two steps: the last section of the
 * main part gives a relationship id, and the relationships tree turns that id into a part name.
 * Bold and underline are child elements of a run's properties: the setters take the properties
 * node itself, while the readers take the run and look its properties up.
 */
#include "WordXml.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace harlo::docx::word_xml {

namespace {

// The run properties a report uses, in the schema's order.
constexpr std::array<std::string_view, 10> RunPropertyOrder = {
    "w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i", "w:iCs", "w:color", "w:sz", "w:szCs", "w:u"};

std::size_t orderOf(std::string_view name)
{
    // A name that is not in the list gets 10, one past the last known place, so it never counts as
    // coming before a known property.
    const auto found = std::find(RunPropertyOrder.begin(), RunPropertyOrder.end(), name);
    return static_cast<std::size_t>(found - RunPropertyOrder.begin());
}

// Puts the property where the schema wants it: after every known property
// that comes before it.
pugi::xml_node placeProperty(pugi::xml_node runProperties, std::string_view name)
{
    pugi::xml_node existing = runProperties.child(std::string(name).c_str());
    if (existing)
        return existing;
    // Stays null when no child comes earlier, and the new element then goes first. With w:rFonts
    // (1) and w:sz (7) present, w:b (2) lands between them.
    pugi::xml_node after;
    for (pugi::xml_node child : runProperties.children())
        if (orderOf(child.name()) < orderOf(name))
            after = child;
    return after ? runProperties.insert_child_after(std::string(name).c_str(), after)
                 : runProperties.prepend_child(std::string(name).c_str());
}

// A toggle property is on when present without val, or with a val that is
// not false.
bool toggleOn(pugi::xml_node property)
{
    if (!property)
        return false;
    const std::string_view value = property.attribute("w:val").value();
    // The value none is how w:u says "no underline", so one test serves both bold and underline.
    return value.empty() || (value != "0" && value != "false" && value != "none");
}

pugi::xml_node runPropertiesOf(pugi::xml_node run) { return run.child("w:rPr"); }

} // namespace

std::unique_ptr<pugi::xml_document> parse(const std::string& text)
{
    auto document = std::make_unique<pugi::xml_document>();
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;
    if (!document->load_buffer(text.data(), text.size(), options, pugi::encoding_utf8))
        return nullptr;
    return document;
}

std::string serialize(const pugi::xml_document& document)
{
    std::ostringstream out;
    // Raw format adds no indentation. The no-declaration flag only keeps pugixml from adding a
    // declaration of its own; a parsed one is a node of the tree and is still written.
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

std::optional<std::string> relationshipTarget(const pugi::xml_document& relationships, std::string_view id)
{
    const pugi::xml_node found =
        relationships.child("Relationships").find_child_by_attribute("Relationship", "Id", std::string(id).c_str());
    if (!found)
        return std::nullopt;
    const std::string target = found.attribute("Target").value();
    // A target without a leading slash is relative to the main part's folder: media/image1.png
    // gives word/media/image1.png, while /word/header1.xml only loses its slash.
    return target.starts_with('/') ? target.substr(1) : "word/" + target;
}

std::optional<std::string> storyPart(const pugi::xml_document& main, const pugi::xml_document& relationships,
                                     Story story)
{
    if (story == Story::Main)
        return std::nullopt;
    const pugi::xml_node section = main.child("w:document").child("w:body").child("w:sectPr");
    const char* reference = story == Story::Header ? "w:headerReference" : "w:footerReference";
    for (pugi::xml_node child : section.children(reference))
        if (std::string_view(child.attribute("w:type").value()) == "default")
            return relationshipTarget(relationships, child.attribute("r:id").value());
    return std::nullopt;
}

void setBold(pugi::xml_node runProperties, bool on)
{
    if (on)
        placeProperty(runProperties, "w:b");
    else
        runProperties.remove_child("w:b");
    runProperties.remove_child("w:bCs");
}

void setUnderline(pugi::xml_node runProperties, bool on)
{
    // Removed first even when turning underline on, so that an underline of another kind goes with
    // all its attributes and the new element carries a single w:val.
    runProperties.remove_child("w:u");
    if (on)
        placeProperty(runProperties, "w:u").append_attribute("w:val") = "single";
}

bool isBold(pugi::xml_node run) { return toggleOn(runPropertiesOf(run).child("w:b")); }

bool isUnderlined(pugi::xml_node run) { return toggleOn(runPropertiesOf(run).child("w:u")); }

} // namespace harlo::docx::word_xml
