/*
 * Edits a Word document in memory: it types text, fields and pictures at an insertion point and
 * removes whole blocks between bookmarks. Parts are parsed when first asked for and then kept as
 * trees, which bytes() writes back over a copy of the package. seek and gotoBookmark place the
 * insertion point, a paragraph and the child after which the next node goes; each insertion moves
 * it on, so calls in sequence come out in reading order. Every piece of typed content goes through
 * newRun, which settles its formatting. Pictures also need entries in the content types and in the
 * relationships of the main part.
 */
#include "Docx.h"

#include "PictureFormat.h"
#include "WholeFile.h"

#include <algorithm>
#include <cstdlib>

namespace harlo::docx {

namespace {

constexpr std::string_view DrawingNamespace =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr std::string_view RelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view MainDrawing = "http://schemas.openxmlformats.org/drawingml/2006/main";
// Used twice in a picture: as the namespace of pic and as the uri that tells what kind of graphic
// the data holds.
constexpr std::string_view PictureDrawing = "http://schemas.openxmlformats.org/drawingml/2006/picture";

pugi::xml_node body(pugi::xml_document& main) { return main.child("w:document").child("w:body"); }

// The run properties typed text takes: those of the last run before the
// insertion point in its paragraph, else those of the paragraph mark.
pugi::xml_node runBefore(pugi::xml_node at)
{
    // The search starts with the node itself, so a run just inserted is the one found.
    for (pugi::xml_node node = at; node; node = node.previous_sibling())
        if (std::string_view(node.name()) == "w:r")
            return node;
    return {};
}

// The child of the body that holds the node.
pugi::xml_node bodyLevel(pugi::xml_node node)
{
    // Climbs until the parent is the body, so a bookmark inside a table yields the whole table. A
    // null node, or one outside the body, climbs to the top and gives a null node.
    while (node && node.parent() && std::string_view(node.parent().name()) != "w:body")
        node = node.parent();
    return node.parent() ? node : pugi::xml_node();
}

pugi::xml_node findBookmark(pugi::xml_document& main, std::string_view name)
{
    // Only the name asked for loses its trailing blanks, and the comparison is case-sensitive. For
    // a name of blanks alone find_last_not_of gives npos, and npos + 1 is 0, so everything is
    // erased.
    std::string trimmed(name);
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    return main.find_node([&trimmed](pugi::xml_node node) {
        return std::string_view(node.name()) == "w:bookmarkStart" && node.attribute("w:name").value() == trimmed;
    });
}

// An end mark carries no name, only the w:id it shares with its start, so the pair is matched by
// id.
pugi::xml_node bookmarkEnd(pugi::xml_document& main, pugi::xml_node start)
{
    const std::string id = start.attribute("w:id").value();
    return main.find_node([&id](pugi::xml_node node) {
        return std::string_view(node.name()) == "w:bookmarkEnd" && node.attribute("w:id").value() == id;
    });
}

// XML 1.0 does not allow most control characters; tab and line ends are handled in type() before
// this test. The cast keeps the bytes of multi-byte UTF-8 characters, which would be negative
// where char is signed.
bool validXmlCharacter(char c) { return static_cast<unsigned char>(c) >= 0x20; }

void declareNamespace(pugi::xml_node root, const char* prefix, std::string_view uri)
{
    if (!root.attribute(prefix))
        root.append_attribute(prefix) = std::string(uri).c_str();
}

// The number in an id such as "rId12" (12 for the prefix "rId"). Another prefix, no digits or
// other text after the prefix gives 0, which never raises the highest number found.
int numberAfter(std::string_view text, std::string_view prefix)
{
    if (!text.starts_with(prefix) || text.size() == prefix.size())
        return 0;
    return std::atoi(std::string(text.substr(prefix.size())).c_str());
}

} // namespace

Docx::~Docx() = default;

std::optional<Docx> Docx::fromBytes(std::string_view bytes, std::string* whyNot)
{
    std::optional<DocxPackage> package = DocxPackage::read(bytes, whyNot);
    if (!package)
        return std::nullopt;
    // Set in advance so that each early return below reports the document as damaged; cleared once
    // all checks have passed.
    if (whyNot)
        *whyNot = DocxPackage::Damaged;
    if (!package->has(word_xml::MainPart) || !package->has(word_xml::ContentTypesPart))
        return std::nullopt;
    Docx document;
    document.package_ = std::move(*package);
    // The main part and its body are proved here, which is why later methods dereference
    // xml(MainPart) without a test.
    pugi::xml_document* main = document.xml(word_xml::MainPart);
    if (!main || !body(*main))
        return std::nullopt;
    // Pictures are registered in both; a list of relationships that does not
    // parse would be replaced, and the header and footer lost with it.
    if (!document.xml(word_xml::ContentTypesPart)
        || (document.package_.has(word_xml::MainRelationshipsPart) && !document.xml(word_xml::MainRelationshipsPart)))
        return std::nullopt;
    if (whyNot)
        whyNot->clear();
    document.seek(Story::Main);
    return document;
}

std::optional<Docx> Docx::fromFile(const std::filesystem::path& file)
{
    const std::optional<std::string> bytes = readWholeFile(file);
    return bytes ? fromBytes(*bytes) : std::nullopt;
}

// Gives the tree of a part, parsing it on first use; null when the part does not exist or does not
// parse. Once loaded, the tree counts and the text in the package is stale, so later changes must
// be made in the tree.
pugi::xml_document* Docx::xml(std::string_view part)
{
    for (XmlPart& loaded : parts_)
        if (loaded.name == part)
            return loaded.document.get();
    const std::string* text = package_.part(part);
    if (!text)
        return nullptr;
    std::unique_ptr<pugi::xml_document> document = word_xml::parse(*text);
    if (!document)
        return nullptr;
    // The list owns each tree through a pointer, so node handles such as those in cursor_ stay
    // valid when the list grows or the Docx is moved.
    parts_.push_back({std::string(part), std::move(document)});
    return parts_.back().document.get();
}

// In the main story the point goes to the start of the first paragraph directly in the body, in
// another story to the end of its first paragraph. A missing paragraph is created. When the story
// has no readable part the result is false and the insertion point stays where it was.
bool Docx::seek(Story story)
{
    pugi::xml_document* main = xml(word_xml::MainPart);
    carriedRun_ = {};
    if (story == Story::Main) {
        pugi::xml_node first = body(*main).child("w:p");
        if (!first)
            first = body(*main).prepend_child("w:p");
        // Content must follow w:pPr. Without one, the null node makes insertNew put the first node
        // at the front.
        cursor_ = {first, first.child("w:pPr")};
        return true;
    }
    pugi::xml_document* relationships = xml(word_xml::MainRelationshipsPart);
    const std::optional<std::string> part =
        relationships ? word_xml::storyPart(*main, *relationships, story) : std::nullopt;
    pugi::xml_document* storyXml = part ? xml(*part) : nullptr;
    if (!storyXml)
        return false;
    pugi::xml_node root = storyXml->document_element();
    pugi::xml_node paragraph = root.child("w:p");
    if (!paragraph)
        paragraph = root.append_child("w:p");
    cursor_ = {paragraph, paragraph.last_child()};
    return true;
}

// Places the point just behind the end mark, so typed text follows the bookmark. Runs are inserted
// as siblings of that mark, so one that does not lie directly in a paragraph is refused, with the
// insertion point unchanged.
bool Docx::gotoBookmark(std::string_view name)
{
    pugi::xml_document& main = *xml(word_xml::MainPart);
    const pugi::xml_node start = findBookmark(main, name);
    const pugi::xml_node end = start ? bookmarkEnd(main, start) : pugi::xml_node();
    if (!end || std::string_view(end.parent().name()) != "w:p")
        return false;
    cursor_ = {end.parent(), end};
    carriedRun_ = {};
    return true;
}

pugi::xml_node Docx::insert(pugi::xml_node node)
{
    cursor_.at = node;
    return node;
}

pugi::xml_node Docx::insertNew(const char* name)
{
    if (cursor_.at)
        return insert(cursor_.paragraph.insert_child_after(name, cursor_.at));
    return insert(cursor_.paragraph.prepend_child(name));
}

// Creates an empty run at the insertion point and gives it its formatting. The properties come
// from the run before, else from the run before the last Enter, else from the paragraph mark;
// bold_ and underline_ override them only when set.
pugi::xml_node Docx::newRun()
{
    // After Enter typing goes on in the properties of the line before.
    pugi::xml_node before = runBefore(cursor_.at);
    // Looked up before insertNew, which moves cursor_.at to the new, still empty run.
    if (!before)
        before = carriedRun_;
    const pugi::xml_node inherited =
        before ? before.child("w:rPr") : cursor_.paragraph.child("w:pPr").child("w:rPr");
    pugi::xml_node run = insertNew("w:r");
    // Switching bold or underline off needs no entry when nothing is inherited.
    if (!inherited && !bold_.value_or(false) && !underline_.value_or(false))
        return run;
    // Added before any text, since w:rPr has to be the first child of its run.
    pugi::xml_node properties = inherited ? run.append_copy(inherited) : run.append_child("w:rPr");
    if (bold_)
        word_xml::setBold(properties, *bold_);
    if (underline_)
        word_xml::setUnderline(properties, *underline_);
    return run;
}

void Docx::addText(pugi::xml_node run, const std::string& text)
{
    pugi::xml_node t = run.append_child("w:t");
    // Without this Word drops blanks at the start and end of the text.
    t.append_attribute("xml:space") = "preserve";
    t.text().set(text.c_str());
}

// Word's Enter: what stands before the insertion point becomes a paragraph
// of its own with the same properties; the insertion point stays at the
// start of the rest, which keeps any section break of the paragraph.
void Docx::splitParagraph()
{
    pugi::xml_node paragraph = cursor_.paragraph;
    pugi::xml_node before = paragraph.parent().insert_child_before("w:p", paragraph);
    pugi::xml_node properties = paragraph.child("w:pPr");
    if (properties)
        before.append_copy(properties).remove_child("w:sectPr");
    // Moves everything from behind the properties up to and including the insertion point. With
    // the children pPr, r1, r2 and the point at r1, the new paragraph gets r1 and the old one
    // keeps r2. When the point is at the properties or null, nothing moves and the new paragraph
    // has no content.
    if (cursor_.at && cursor_.at != properties) {
        pugi::xml_node node = properties ? properties.next_sibling() : paragraph.first_child();
        while (node) {
            // Read before the move, after which the node has other siblings.
            pugi::xml_node next = node.next_sibling();
            before.append_move(node);
            if (node == cursor_.at)
                break;
            node = next;
        }
    }
    cursor_ = {paragraph, properties};
    carriedRun_ = runBefore(before.last_child());
}

// Text between line ends goes into one run, created only when there is something to put in it.
// "A\tB\r\nC" gives a run with A, a tab and B, then a split, then a second run with C.
void Docx::type(std::string_view text)
{
    if (!cursor_.paragraph)
        return;
    pugi::xml_node run;
    std::string pending;
    const auto flush = [&] {
        if (pending.empty())
            return;
        if (!run)
            run = newRun();
        addText(run, pending);
        pending.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\t') {
            flush();
            if (!run)
                run = newRun();
            run.append_child("w:tab");
        } else if (c == '\r' || c == '\n') {
            flush();
            // A carriage return and line feed together make one paragraph, not two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            splitParagraph();
            // The old run now belongs to the paragraph before, so the next text needs a new one.
            run = pugi::xml_node();
        } else if (validXmlCharacter(c)) {
            pending += c;
        }
    }
    flush();
}

// A field is a sequence of five runs: begin mark, instruction, separator, shown text, end mark.
// The shown text is what a reader sees until Word updates the field.
void Docx::addField(std::string_view instruction, std::string_view shown)
{
    if (!cursor_.paragraph)
        return;
    const auto mark = [this](const char* type) {
        newRun().append_child("w:fldChar").append_attribute("w:fldCharType") = type;
    };
    mark("begin");
    pugi::xml_node code = newRun().append_child("w:instrText");
    code.append_attribute("xml:space") = "preserve";
    code.text().set((" " + std::string(instruction) + " ").c_str());
    mark("separate");
    addText(newRun(), std::string(shown));
    mark("end");
}

// Stores the picture under a free name, makes its file type known and links it to the main part.
// Returns the relationship id by which the drawing refers to it.
std::string Docx::addMediaPart(std::string_view bytes, std::string_view extension, std::string_view contentType)
{
    std::string name;
    // The empty name forces the first round. If image1.png is taken, the second round tries
    // image2.png.
    for (int n = 1; name.empty() || package_.has(name); ++n)
        name = "word/media/image" + std::to_string(n) + "." + std::string(extension);
    package_.put(name, std::string(bytes));

    pugi::xml_node types = xml(word_xml::ContentTypesPart)->child("Types");
    // One Default entry covers all parts with that extension, so a second picture of the same type
    // adds none.
    if (!types.find_child_by_attribute("Default", "Extension", std::string(extension).c_str())) {
        pugi::xml_node added = types.prepend_child("Default");
        added.append_attribute("Extension") = std::string(extension).c_str();
        added.append_attribute("ContentType") = std::string(contentType).c_str();
    }

    pugi::xml_document* relationships = xml(word_xml::MainRelationshipsPart);
    // fromBytes refuses a list that exists but does not parse, so null means there is none and
    // nothing is overwritten.
    if (!relationships) {
        package_.put(word_xml::MainRelationshipsPart,
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
        relationships = xml(word_xml::MainRelationshipsPart);
    }
    pugi::xml_node list = relationships->child("Relationships");
    int highest = 0;
    for (pugi::xml_node child : list.children("Relationship"))
        highest = std::max(highest, numberAfter(child.attribute("Id").value(), "rId"));
    // One above the highest number in use: with rId1 and rId7 present the new id is rId8, so gaps
    // are not filled.
    const std::string id = "rId" + std::to_string(highest + 1);
    pugi::xml_node relationship = list.append_child("Relationship");
    relationship.append_attribute("Id") = id.c_str();
    relationship.append_attribute("Type") = std::string(word_xml::ImageRelationship).c_str();
    // The target is relative to the folder of the main part, hence "media/image1.png" without
    // "word/".
    relationship.append_attribute("Target") = name.substr(std::string_view("word/").size()).c_str();
    return id;
}

// One above the highest id among the drawings of the main part, or 1 when there are none.
int Docx::nextPictureId()
{
    int highest = 0;
    for (pugi::xpath_node found : xml(word_xml::MainPart)->select_nodes("//wp:docPr"))
        highest = std::max(highest, found.node().attribute("id").as_int());
    return highest + 1;
}

// Inserts the picture in line with the text, at a size in EMU (914400 to the inch). An unknown
// picture format, no insertion point, or one outside the main part gives false, and these tests
// come before the first change. The main part is required because addMediaPart registers the
// picture in its relationships.
bool Docx::addPicture(std::string_view bytes, int64_t widthEmu, int64_t heightEmu)
{
    const std::optional<PictureFormat> format = PictureFormat::sniff(bytes);
    pugi::xml_document& main = *xml(word_xml::MainPart);
    if (!format || !cursor_.paragraph || cursor_.paragraph.root() != main.root())
        return false;
    const int pictureId = nextPictureId();
    const std::string relationship = addMediaPart(bytes, format->extension, format->contentType);
    pugi::xml_node root = main.document_element();
    // The wp and r prefixes are declared at the root, where later pictures find them; a and pic
    // are declared on their own elements below.
    declareNamespace(root, "xmlns:wp", DrawingNamespace);
    declareNamespace(root, "xmlns:r", RelationshipsNamespace);

    const std::string cx = std::to_string(widthEmu);
    const std::string cy = std::to_string(heightEmu);
    const std::string name = "Picture " + std::to_string(pictureId);
    pugi::xml_node inline_ = newRun().append_child("w:drawing").append_child("wp:inline");
    for (const char* side : {"distT", "distB", "distL", "distR"})
        inline_.append_attribute(side) = "0";
    // The size is written twice with the same values: here for the space taken in the line, and in
    // a:ext for the shape itself.
    pugi::xml_node extent = inline_.append_child("wp:extent");
    extent.append_attribute("cx") = cx.c_str();
    extent.append_attribute("cy") = cy.c_str();
    pugi::xml_node docPr = inline_.append_child("wp:docPr");
    docPr.append_attribute("id") = pictureId;
    docPr.append_attribute("name") = name.c_str();
    pugi::xml_node graphic = inline_.append_child("a:graphic");
    graphic.append_attribute("xmlns:a") = std::string(MainDrawing).c_str();
    pugi::xml_node data = graphic.append_child("a:graphicData");
    data.append_attribute("uri") = std::string(PictureDrawing).c_str();
    pugi::xml_node pic = data.append_child("pic:pic");
    pic.append_attribute("xmlns:pic") = std::string(PictureDrawing).c_str();
    pugi::xml_node nv = pic.append_child("pic:nvPicPr");
    pugi::xml_node cNvPr = nv.append_child("pic:cNvPr");
    cNvPr.append_attribute("id") = 0;
    cNvPr.append_attribute("name") = name.c_str();
    nv.append_child("pic:cNvPicPr");
    pugi::xml_node fill = pic.append_child("pic:blipFill");
    // The link to the image data is the relationship id, not the name of the part.
    fill.append_child("a:blip").append_attribute("r:embed") = relationship.c_str();
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node shape = pic.append_child("pic:spPr");
    pugi::xml_node frame = shape.append_child("a:xfrm");
    pugi::xml_node offset = frame.append_child("a:off");
    offset.append_attribute("x") = 0;
    offset.append_attribute("y") = 0;
    pugi::xml_node size = frame.append_child("a:ext");
    size.append_attribute("cx") = cx.c_str();
    size.append_attribute("cy") = cy.c_str();
    pugi::xml_node geometry = shape.append_child("a:prstGeom");
    geometry.append_attribute("prst") = "rect";
    geometry.append_child("a:avLst");
    return true;
}

// Removes whole children of the body, from the one holding the first bookmark through the one
// holding the last, so other text in those two paragraphs or tables goes too. Both bookmarks may
// lie in the same one.
bool Docx::removeBetweenBookmarks(std::string_view first, std::string_view last)
{
    pugi::xml_document& main = *xml(word_xml::MainPart);
    const pugi::xml_node from = bodyLevel(findBookmark(main, first));
    const pugi::xml_node to = bodyLevel(findBookmark(main, last));
    if (!from || !to)
        return false;
    // Walks forward from the first to make sure the last follows. Otherwise the removal loop would
    // run on to the end of the body.
    bool ordered = false;
    for (pugi::xml_node node = from; node && !ordered; node = node.next_sibling())
        ordered = node == to;
    if (!ordered)
        return false;
    pugi::xml_node node = from;
    while (node) {
        const pugi::xml_node next = node.next_sibling();
        const bool end = node == to;
        node.parent().remove_child(node);
        if (end)
            break;
        node = next;
    }
    // Both may refer to removed nodes. Until seek or gotoBookmark sets a new insertion point, type
    // and addField do nothing and addPicture returns false.
    cursor_ = {};
    carriedRun_ = {};
    return true;
}

std::string Docx::bytes() const
{
    // Works on a copy, so the object stays unchanged and editing can go on after saving. Parts
    // never parsed keep their original content.
    DocxPackage package = package_;
    for (const XmlPart& part : parts_)
        package.put(part.name, word_xml::serialize(*part.document));
    return package.bytes();
}

std::string Docx::save(const std::filesystem::path& file, const AtomicFile::Writer& writer) const
{
    const std::string content = bytes();
    // Empty content means that packing failed; returning here leaves an existing file as it was.
    if (content.empty())
        return "The document " + file.string() + " cannot be packed.";
    return AtomicFile::write(file, content, writer);
}

} // namespace harlo::docx
