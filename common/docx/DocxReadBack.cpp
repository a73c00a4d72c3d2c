/*
 * Parses the XML parts of a package once and answers questions about the document from those
 * trees. Loading succeeds only when the main part is there and parses, and the other methods rely
 * on that by using its tree without a check. Text is gathered by a recursive walk that passes each
 * element to a collector, which follows the field marks and adds a line end when a paragraph
 * closes. Pictures are traced from the drawing through the relationship id to the part, its bytes
 * and its content type.
 */
#include "DocxReadBack.h"

#include "WholeFile.h"

#include <set>

namespace harlo::docx {

namespace {

std::string_view nameOf(pugi::xml_node node) { return node.name(); }

// Gathers text in document order, fields as their instructions.
class TextCollector {
public:
    // A small state machine over the field marks: begin starts gathering the instruction, separate
    // writes it out in braces, and text is then dropped until end. So begin, " PAGE ", separate,
    // "3", end gives "{PAGE}" and not the 3. A field with no separate mark leaves no text, as only
    // that mark writes the instruction.
    void add(pugi::xml_node node)
    {
        const std::string_view name = nameOf(node);
        if (name == "w:fldChar") {
            const std::string_view type = node.attribute("w:fldCharType").value();
            if (type == "begin") {
                instruction_.clear();
                state_ = State::Instruction;
            } else if (type == "separate") {
                text_ += "{" + trimmed(instruction_) + "}";
                state_ = State::Shown;
            } else if (type == "end") {
                state_ = State::Text;
            }
        } else if (name == "w:instrText" && state_ == State::Instruction) {
            instruction_ += node.text().get();
        } else if (state_ == State::Text && name == "w:t") {
            text_ += node.text().get();
        } else if (state_ == State::Text && name == "w:tab" && nameOf(node.parent()) == "w:r") {
            // Tab stops in paragraph properties are also named w:tab; the test for a run as parent
            // keeps them from counting as typed tabs.
            text_ += '\t';
        }
    }
    void endParagraph() { text_ += "\r\n"; }
    const std::string& text() const { return text_; }

private:
    static std::string trimmed(const std::string& text)
    {
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos)
            return {};
        // For "  PAGE " the first non-blank is at 2 and the last at 5, so 4 characters are taken.
        return text.substr(first, text.find_last_not_of(' ') - first + 1);
    }

    enum class State { Text, Instruction, Shown };
    State state_ = State::Text;
    std::string instruction_;
    std::string text_;
};

// Walks the tree in document order, calling `visit` for each element and
// `leave` when a paragraph closes; `visit` returns false to stop.
template <typename Visit, typename Leave>
bool walk(pugi::xml_node node, Visit& visit, Leave& leave)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // A false from any depth is passed straight up, so after a stop `leave` is not called for
        // the paragraphs still open. The node the walk starts from is not itself visited.
        if (!visit(child) || !walk(child, visit, leave))
            return false;
        if (nameOf(child) == "w:p")
            leave(child);
    }
    return true;
}

} // namespace

std::optional<DocxReadBack> DocxReadBack::fromBytes(std::string_view bytes)
{
    std::optional<DocxPackage> package = DocxPackage::read(bytes);
    if (!package || !package->has(word_xml::MainPart))
        return std::nullopt;
    DocxReadBack readBack;
    readBack.package_ = std::move(*package);
    // A part that does not parse is kept with a null document, so that faults() can name it
    // instead of the whole reading failing.
    for (const auto& [name, content] : readBack.package_.parts())
        if (name.ends_with(".xml") || name.ends_with(".rels"))
            readBack.parts_.emplace_back(name, word_xml::parse(content));
    if (!readBack.xml(word_xml::MainPart))
        return std::nullopt;
    return readBack;
}

std::optional<DocxReadBack> DocxReadBack::fromFile(const std::filesystem::path& file)
{
    const std::optional<std::string> bytes = readWholeFile(file);
    return bytes ? fromBytes(*bytes) : std::nullopt;
}

// Null means either that the package has no such XML part or that the part did not parse. The
// pointer holds as long as this reader or a copy of it, since copies share the trees.
const pugi::xml_document* DocxReadBack::xml(std::string_view part) const
{
    for (const auto& [name, document] : parts_)
        if (name == part)
            return document.get();
    return nullptr;
}

std::vector<DocxReadBack::Bookmark> DocxReadBack::bookmarks() const
{
    std::vector<Bookmark> found;
    for (pugi::xpath_node node : xml(word_xml::MainPart)->select_nodes("//w:bookmarkStart"))
        found.push_back({node.node().attribute("w:name").value(), node.node().attribute("w:id").value()});
    return found;
}

bool DocxReadBack::hasBookmark(std::string_view name) const
{
    for (const Bookmark& bookmark : bookmarks())
        if (bookmark.name == name)
            return true;
    return false;
}

std::optional<std::string> DocxReadBack::storyText(Story story) const
{
    const pugi::xml_document* main = xml(word_xml::MainPart);
    const pugi::xml_document* relationships = xml(word_xml::MainRelationshipsPart);
    const pugi::xml_document* document = main;
    if (story != Story::Main) {
        // A header or footer is found through the main part's relationships, so without them there
        // is no such story; the main text needs none.
        const std::optional<std::string> part =
            relationships ? word_xml::storyPart(*main, *relationships, story) : std::nullopt;
        document = part ? xml(*part) : nullptr;
    }
    if (!document)
        return std::nullopt;
    TextCollector collector;
    auto visit = [&collector](pugi::xml_node node) {
        collector.add(node);
        return true;
    };
    auto leave = [&collector](pugi::xml_node) { collector.endParagraph(); };
    walk(document->document_element(), visit, leave);
    return collector.text();
}

std::optional<std::string> DocxReadBack::textAfter(std::string_view bookmark) const
{
    TextCollector collector;
    bool found = false;
    bool inside = false;
    auto visit = [&](pugi::xml_node node) {
        if (nameOf(node) == "w:bookmarkStart") {
            // The next bookmark start ends the text, whatever its name. The walk stops before the
            // paragraph around it closes, so "x" between two bookmarks of one paragraph gives just
            // "x", but "x" CR LF when the second bookmark opens the next paragraph.
            if (inside)
                return false;
            if (node.attribute("w:name").value() == bookmark)
                found = inside = true;
        } else if (inside) {
            collector.add(node);
        }
        return true;
    };
    auto leave = [&](pugi::xml_node) {
        if (inside)
            collector.endParagraph();
    };
    walk(xml(word_xml::MainPart)->document_element(), visit, leave);
    // A bookmark with no text after it gives an empty text, which differs from the nothing given
    // for an unknown bookmark.
    return found ? std::optional(collector.text()) : std::nullopt;
}

std::vector<DocxReadBack::Run> DocxReadBack::runsAfter(std::string_view bookmark) const
{
    std::vector<Run> runs;
    const pugi::xml_node start = xml(word_xml::MainPart)->find_node([bookmark](pugi::xml_node node) {
        return nameOf(node) == "w:bookmarkStart" && node.attribute("w:name").value() == bookmark;
    });
    // An unknown bookmark gives a null node, whose next sibling is null too, so the result is
    // empty. Only direct siblings are looked at, so runs nested in another element are passed
    // over, and unlike textAfter the loop goes on past further bookmarks.
    for (pugi::xml_node node = start.next_sibling(); node; node = node.next_sibling()) {
        if (nameOf(node) != "w:r")
            continue;
        TextCollector collector;
        for (pugi::xml_node child : node.children())
            collector.add(child);
        Run run{collector.text(), word_xml::isBold(node), word_xml::isUnderlined(node), {}};
        const pugi::xml_node blip = node.find_node([](pugi::xml_node n) { return nameOf(n) == "a:blip"; });
        const pugi::xml_document* relationships = xml(word_xml::MainRelationshipsPart);
        if (blip && relationships)
            run.picturePart = word_xml::relationshipTarget(*relationships, blip.attribute("r:embed").value())
                                  .value_or("");
        runs.push_back(run);
    }
    return runs;
}

std::optional<std::string> DocxReadBack::contentTypeOf(std::string_view part) const
{
    const pugi::xml_document* types = xml(word_xml::ContentTypesPart);
    if (!types)
        return std::nullopt;
    // Content types write part names with a leading slash, and an entry for the exact part wins
    // over the one for its extension. For "word/media/image1.png" that means
    // "/word/media/image1.png" first, then "png".
    const std::string partName = "/" + std::string(part);
    const pugi::xml_node root = types->child("Types");
    if (pugi::xml_node found = root.find_child_by_attribute("Override", "PartName", partName.c_str()))
        return found.attribute("ContentType").value();
    const std::size_t dot = part.rfind('.');
    const std::string extension = dot == std::string_view::npos ? std::string() : std::string(part.substr(dot + 1));
    if (pugi::xml_node found = root.find_child_by_attribute("Default", "Extension", extension.c_str()))
        return found.attribute("ContentType").value();
    return std::nullopt;
}

std::vector<DocxReadBack::Picture> DocxReadBack::pictures() const
{
    std::vector<Picture> pictures;
    const pugi::xml_document* relationships = xml(word_xml::MainRelationshipsPart);
    // Only pictures set in the line of text are listed, not floating ones, which use another
    // element. A missing extent leaves the size at 0, as pugixml reads absent attributes as zero.
    for (pugi::xpath_node node : xml(word_xml::MainPart)->select_nodes("//wp:inline")) {
        Picture picture;
        const pugi::xml_node extent = node.node().child("wp:extent");
        picture.widthEmu = extent.attribute("cx").as_llong();
        picture.heightEmu = extent.attribute("cy").as_llong();
        const pugi::xml_node blip = node.node().find_node([](pugi::xml_node n) { return nameOf(n) == "a:blip"; });
        if (relationships)
            picture.part = word_xml::relationshipTarget(*relationships, blip.attribute("r:embed").value()).value_or("");
        picture.contentType = contentTypeOf(picture.part).value_or("");
        if (const std::string* bytes = package_.part(picture.part))
            picture.bytes = *bytes;
        pictures.push_back(picture);
    }
    return pictures;
}

std::vector<std::string> DocxReadBack::faults() const
{
    std::vector<std::string> faults;
    for (const auto& [name, document] : parts_)
        if (!document)
            faults.push_back("The part " + name + " does not parse.");
    // The content types part and the relationship parts are left out of this check. When the
    // content types themselves are missing or do not parse, every other part is reported here.
    for (const auto& [name, content] : package_.parts())
        if (name != word_xml::ContentTypesPart && !name.ends_with(".rels") && !contentTypeOf(name))
            faults.push_back("The part " + name + " has no content type.");

    // Each repeat is reported, not each repeated id: the ids 1, 2, 1, 1 give two faults.
    const auto unique = [&faults](const std::string& what, const std::vector<std::string>& ids) {
        std::set<std::string> seen;
        for (const std::string& id : ids)
            if (!seen.insert(id).second)
                faults.push_back("The " + what + " id " + id + " is used twice.");
    };
    std::vector<std::string> bookmarkIds;
    for (const Bookmark& bookmark : bookmarks())
        bookmarkIds.push_back(bookmark.id);
    unique("bookmark", bookmarkIds);
    std::vector<std::string> pictureIds;
    for (pugi::xpath_node node : xml(word_xml::MainPart)->select_nodes("//wp:docPr"))
        pictureIds.push_back(node.node().attribute("id").value());
    unique("picture", pictureIds);

    if (const pugi::xml_document* relationships = xml(word_xml::MainRelationshipsPart)) {
        std::vector<std::string> relationshipIds;
        for (pugi::xml_node child : relationships->child("Relationships").children("Relationship")) {
            relationshipIds.push_back(child.attribute("Id").value());
            const std::string target = word_xml::relationshipTarget(*relationships, relationshipIds.back()).value_or("");
            // An external target, such as a web link, lies outside the package, so no part is
            // expected for it.
            if (std::string_view(child.attribute("TargetMode").value()) != "External" && !package_.has(target))
                faults.push_back("The relationship " + relationshipIds.back() + " names the missing part " + target +
                                 ".");
        }
        unique("relationship", relationshipIds);
    }
    return faults;
}

} // namespace harlo::docx
