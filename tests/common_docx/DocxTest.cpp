/*
 * Checks the Word document writer by filling small documents built here and reading the saved
 * bytes back with DocxReadBack. A test usually opens a body made of labelled bookmarks, moves the
 * insertion point with gotoBookmark() or seek(), types text, fields or pictures, and compares what
 * follows the bookmark. The DocxSave tests cover replacing a file on disk, including saves that
 * fail. The last tests cover the bound on unpacked size and the reasons given for a refusal.
 */
#include "Docx.h"
#include "DocxReadBack.h"
#include "SolidPng.h"
#include "TempFolder.h"
#include "WholeFile.h"
#include "ZipBomb.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace harlo::docx {
namespace {

namespace fs = std::filesystem;

// Plain character pointers cannot be joined with +, hence the std::string around this one wherever
// a part is put together.
constexpr const char* Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
// Begins with a blank so that it can follow an element name directly.
constexpr const char* WordNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A small document made here: the body given, a default header and footer
// with one empty paragraph each.
std::string documentBytes(const std::string& body)
{
    // The parts depend on one another: rId1 and rId2 in the relationships are the ids the section
    // properties refer to, their targets are the header and footer parts put below, and each of
    // these parts has its content type declared by name.
    DocxPackage package;
    package.put("[Content_Types].xml",
                std::string(Declaration) +
                    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                    "<Override PartName=\"/word/header1.xml\" ContentType=\"application/"
                    "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
                    "<Override PartName=\"/word/footer1.xml\" ContentType=\"application/"
                    "vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/></Types>");
    package.put("word/_rels/document.xml.rels",
                std::string(Declaration) +
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/header\" Target=\"header1.xml\"/>"
                    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/footer\" Target=\"footer1.xml\"/></Relationships>");
    package.put("word/document.xml", std::string(Declaration) + "<w:document" + WordNamespaces + "><w:body>" + body +
                                         "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId1\"/>"
                                         "<w:footerReference w:type=\"default\" r:id=\"rId2\"/></w:sectPr>"
                                         "</w:body></w:document>");
    package.put("word/header1.xml", std::string(Declaration) + "<w:hdr" + WordNamespaces + "><w:p/></w:hdr>");
    package.put("word/footer1.xml", std::string(Declaration) + "<w:ftr" + WordNamespaces + "><w:p/></w:ftr>");
    return package.bytes();
}

// Start and end stand side by side, so the bookmark marks a point and encloses no text. The id
// ties the two together, which is why callers give each bookmark in a document a different one.
std::string pointBookmark(int id, const std::string& name)
{
    return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/><w:bookmarkEnd w:id=\"" +
           std::to_string(id) + "\"/>";
}

// A labelled line: a tab stop, an italic label, then the bookmark.
std::string labelled(int id, const std::string& name)
{
    // The tab stop and the italic are there to be counted: typed text should take over the
    // paragraph properties and those of the label's run before the bookmark.
    return "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"2000\"/></w:tabs></w:pPr>"
           "<w:r><w:rPr><w:i/></w:rPr><w:t>Label:</w:t></w:r>" +
           pointBookmark(id, name) + "</w:p>";
}

// Uses EXPECT because the fatal ASSERT macros work only in functions that return void.
Docx opened(const std::string& body)
{
    std::optional<Docx> document = Docx::fromBytes(documentBytes(body));
    EXPECT_TRUE(document.has_value());
    return std::move(*document);
}

// Goes through the saved bytes, so a test sees what a reader of the file would. The check for
// faults means that each test reading back this way also checks the package as a whole.
DocxReadBack readBackOf(const Docx& document)
{
    std::optional<DocxReadBack> readBack = DocxReadBack::fromBytes(document.bytes());
    EXPECT_TRUE(readBack.has_value());
    EXPECT_EQ(readBack->faults(), std::vector<std::string>{});
    return std::move(*readBack);
}

// Bytes a PNG or WMF file starts with, enough to be told apart.
std::string pngBytes() { return testing::solidPng("chart"); }
std::string wmfBytes() { return std::string("\xD7\xCD\xC6\x9A", 4) + std::string(40, 'w'); }

// The pair \r\n counts as one line end, and a lone \r or \n as one each. The typed text has three
// line ends and so makes four paragraphs: A, tab and B, then C, D and E.
TEST(Docx, TypingSplitsOnTabAndLineEndsAndKeepsTheProperties)
{
    Docx document = opened(labelled(1, "bk1") + labelled(2, "bk2"));
    ASSERT_TRUE(document.gotoBookmark("bk1"));
    document.type("A\tB\r\nC\rD\nE");

    const DocxReadBack readBack = readBackOf(document);
    // textAfter() reads on to the next bookmark and gives each paragraph end as \r\n. That is why
    // the label of the second line, which stands before bk2, closes the expected text.
    EXPECT_EQ(readBack.textAfter("bk1"), "A\tB\r\nC\r\nD\r\nE\r\nLabel:");
    // Each new paragraph keeps the tab stops; each typed run keeps the
    // label's italic.
    const std::string xml = *readBack.package().part("word/document.xml");
    std::size_t tabStops = 0;
    for (std::size_t at = xml.find("w:pos=\"2000\""); at != std::string::npos; at = xml.find("w:pos=\"2000\"", at + 1))
        ++tabStops;
    EXPECT_EQ(tabStops, 5u); // four paragraphs from the first line, one of bk2
    // Two in a row would mean that the label's properties were added to a run that already had
    // them.
    EXPECT_EQ(xml.find("<w:i/><w:i/>"), std::string::npos);
    std::size_t italics = 0;
    for (std::size_t at = xml.find("<w:i/>"); at != std::string::npos; at = xml.find("<w:i/>", at + 1))
        ++italics;
    // The tab within the first typed line adds no further run with properties, so four lines give
    // four and not more.
    EXPECT_EQ(italics, 2u + 4u); // the two labels and the runs typed on four lines
}

// Each switch applies from the next type() call on and leaves text already typed alone. The blanks
// at the edges of the texts show to which run each character went.
TEST(Docx, BoldAndUnderlineApplyToTheTextTypedWhileOn)
{
    Docx document = opened(labelled(1, "bk1"));
    ASSERT_TRUE(document.gotoBookmark("bk1"));
    document.type("plain ");
    document.setUnderline(true);
    document.type("underlined");
    document.setUnderline(false);
    document.setBold(true);
    document.type(" bold");
    document.setBold(false);
    document.type(" plain");

    const std::vector<DocxReadBack::Run> runs = readBackOf(document).runsAfter("bk1");
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "plain ");
    EXPECT_FALSE(runs[0].underline || runs[0].bold);
    EXPECT_EQ(runs[1].text, "underlined");
    EXPECT_TRUE(runs[1].underline);
    EXPECT_FALSE(runs[1].bold);
    EXPECT_EQ(runs[2].text, " bold");
    EXPECT_TRUE(runs[2].bold);
    EXPECT_FALSE(runs[2].underline);
    EXPECT_EQ(runs[3].text, " plain");
    EXPECT_FALSE(runs[3].underline || runs[3].bold);
}

// The blank is in the name asked for, not in the document, where the bookmark is called bk123.
TEST(Docx, ABookmarkNameWithATrailingBlankIsFound)
{
    Docx document = opened(labelled(1, "bk123"));
    EXPECT_TRUE(document.gotoBookmark("bk123 "));
    document.type("note");
    EXPECT_EQ(readBackOf(document).textAfter("bk123"), "note\r\n");
}

// The name bk is the beginning of both bookmarks and must not match either, so a name has to match
// in full. After both misses the x still goes to bk1, and bk2 has nothing after it but its
// paragraph end.
TEST(Docx, AMissingBookmarkLeavesTheInsertionPointWhereItWas)
{
    Docx document = opened(labelled(1, "bk1") + labelled(2, "bk2"));
    ASSERT_TRUE(document.gotoBookmark("bk1"));
    EXPECT_FALSE(document.gotoBookmark("bk9"));
    EXPECT_FALSE(document.gotoBookmark("bk"));
    document.type("x");
    const DocxReadBack readBack = readBackOf(document);
    EXPECT_EQ(readBack.textAfter("bk1"), "x\r\nLabel:");
    EXPECT_EQ(readBack.textAfter("bk2"), "\r\n");
}

// seek() moves the insertion point to another part of the document, and typing there follows the
// same rules as in the main text: the \r\n before Bench opens a second header paragraph.
// addField() takes the field's instruction and the value to show at first. The read-back gives the
// instruction in braces, so the value is looked up in the XML.
TEST(Docx, HeaderAndFooterTakeTextAndFields)
{
    Docx document = opened(labelled(1, "bk1"));
    ASSERT_TRUE(document.seek(Story::Header));
    document.type("Lab\t\t");
    document.addField("DATE \\@ \"yyyy-MM-dd\"", "2026-12-15");
    document.type("\r\nBench\t\t");
    document.addField("TIME \\@ \"HH:mm:ss\"", "07:00:00");
    ASSERT_TRUE(document.seek(Story::Footer));
    document.type("Footer\t\tPage ");
    document.addField("PAGE", "1");
    document.type(" of ");
    document.addField("NUMPAGES", "1");
    // Going back to the main text has to work too, since a caller goes on filling bookmarks there.
    ASSERT_TRUE(document.seek(Story::Main));

    const DocxReadBack readBack = readBackOf(document);
    EXPECT_EQ(readBack.storyText(Story::Header),
              "Lab\t\t{DATE \\@ \"yyyy-MM-dd\"}\r\nBench\t\t{TIME \\@ \"HH:mm:ss\"}\r\n");
    EXPECT_EQ(readBack.storyText(Story::Footer), "Footer\t\tPage {PAGE} of {NUMPAGES}\r\n");
    // The values shown until the viewer works them out again.
    EXPECT_NE(readBack.package().part("word/header1.xml")->find(">2026-12-15<"), std::string::npos);
}

// The header and footer parts stay in the package, and the body still refers to them. Only the
// relationships are emptied, which shows that seek() finds a story through them. The document
// itself still opens.
TEST(Docx, ADocumentWithoutAFooterCannotSeekIt)
{
    DocxPackage package = *DocxPackage::read(documentBytes(labelled(1, "bk1")));
    package.put("word/_rels/document.xml.rels",
                std::string(Declaration) +
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
    Docx document = *Docx::fromBytes(package.bytes());
    EXPECT_FALSE(document.seek(Story::Footer));
    EXPECT_FALSE(document.seek(Story::Header));
}

TEST(Docx, PicturesGetTheirContentTypeRelationshipAndUniqueIds)
{
    // One bookmark for each picture, so that the read-back can tell where each one went.
    Docx document = opened(labelled(1, "gbk1") + labelled(2, "gbk2") + labelled(3, "gbk3"));
    ASSERT_TRUE(document.gotoBookmark("gbk1"));
    // Sizes are in EMU, 914400 to the inch: 5486400 is 6 inches wide and 2743200 is 3 inches high.
    ASSERT_TRUE(document.addPicture(pngBytes(), 5486400, 2743200));
    ASSERT_TRUE(document.gotoBookmark("gbk2"));
    ASSERT_TRUE(document.addPicture(wmfBytes(), 5486400, 2628000));
    ASSERT_TRUE(document.gotoBookmark("gbk3"));
    ASSERT_TRUE(document.addPicture(pngBytes(), 5486400, 2743200));
    // The kind of picture is told from the leading bytes. One that is refused adds nothing, so the
    // count below stays at three.
    EXPECT_FALSE(document.addPicture("GIF89a and more bytes of no picture we take", 1, 1));

    const DocxReadBack readBack = readBackOf(document); // unique ids, targets and content types
    const std::vector<DocxReadBack::Picture> pictures = readBack.pictures();
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].contentType, "image/png");
    EXPECT_EQ(pictures[0].bytes, pngBytes());
    EXPECT_EQ(pictures[0].widthEmu, 5486400);
    EXPECT_EQ(pictures[0].heightEmu, 2743200);
    EXPECT_EQ(pictures[1].contentType, "image/x-wmf");
    EXPECT_EQ(pictures[1].bytes, wmfBytes());
    EXPECT_EQ(pictures[1].heightEmu, 2628000);
    // The first and third pictures have the same bytes and still get a part each.
    EXPECT_NE(pictures[0].part, pictures[2].part);
    // The picture takes one run at its bookmark, and that run leads to the part with the WMF
    // bytes. This ties place and content together, which the list of pictures alone would not.
    ASSERT_EQ(readBack.runsAfter("gbk2").size(), 1u);
    EXPECT_EQ(readBack.runsAfter("gbk2")[0].picturePart, pictures[1].part);
    const std::string xml = *readBack.package().part("word/document.xml");
    // The drawing ids count up from 1, so the third picture has id 3.
    EXPECT_NE(xml.find("wp:docPr id=\"1\""), std::string::npos);
    EXPECT_NE(xml.find("wp:docPr id=\"3\""), std::string::npos);
}

TEST(Docx, MarkupCharactersAreEscapedAndControlCharactersDropped)
{
    Docx document = opened(labelled(1, "bk1"));
    ASSERT_TRUE(document.gotoBookmark("bk1"));
    // The blank after \x1f ends the escape. Without it the d, a hexadecimal digit, would be read
    // as part of the number. The blank itself is ordinary text and has to survive while the two
    // control characters go.
    document.type("a<b>&\"c'\x01\x1f d");
    const DocxReadBack readBack = readBackOf(document);
    EXPECT_EQ(readBack.textAfter("bk1"), "a<b>&\"c' d\r\n");
    const std::string xml = *readBack.package().part("word/document.xml");
    // The read-back turns the entities into characters again, so the escaping can only be seen in
    // the XML itself.
    EXPECT_NE(xml.find("a&lt;b&gt;&amp;"), std::string::npos);
}

// XML readers may drop text that is nothing but white space unless it is marked to be kept. The
// document is opened again and saved once more, so the blank has to survive both writing and
// reading.
TEST(Docx, ABlankValueIsKept)
{
    Docx document = opened(labelled(1, "bk1"));
    ASSERT_TRUE(document.gotoBookmark("bk1"));
    document.type(" ");
    const Docx reopened = *Docx::fromBytes(document.bytes());
    EXPECT_EQ(readBackOf(reopened).textAfter("bk1"), " \r\n");
}

// The range has to run forward between two bookmarks that exist. The two refused calls come first,
// so anything they removed by mistake would be missed in the checks below.
TEST(Docx, TheRangeBetweenTwoBookmarksIsRemoved)
{
    Docx document = opened(labelled(1, "keep1") + labelled(2, "from") + labelled(3, "inside") + labelled(4, "to") +
                           labelled(5, "keep2"));
    EXPECT_FALSE(document.removeBetweenBookmarks("to", "from"));
    EXPECT_FALSE(document.removeBetweenBookmarks("from", "missing"));
    ASSERT_TRUE(document.removeBetweenBookmarks("from", "to"));
    const DocxReadBack readBack = readBackOf(document);
    std::vector<std::string> names;
    for (const DocxReadBack::Bookmark& bookmark : readBack.bookmarks())
        names.push_back(bookmark.name);
    // The bookmarks that bound the range go with it, as does the one inside.
    EXPECT_EQ(names, (std::vector<std::string>{"keep1", "keep2"}));
    // The section properties at the end of the body carry the references to header and footer, so
    // they must outlive the removal.
    EXPECT_NE(readBack.package().part("word/document.xml")->find("<w:sectPr>"), std::string::npos);
}

// Builds the document twice from nothing within one process. Ids or part names that went on
// counting from one document to the next would make the two results differ.
TEST(Docx, TheSameTypingGivesTheSameBytes)
{
    const auto build = [] {
        Docx document = opened(labelled(1, "bk1"));
        document.gotoBookmark("bk1");
        document.type("value\r\nnext");
        document.addPicture(pngBytes(), 10, 10);
        return document.bytes();
    };
    EXPECT_EQ(build(), build());
}

// Three ways to fail: bytes that are no zip, a zip without word/document.xml, and a file that does
// not exist. Each gives an empty result and no exception.
TEST(Docx, BytesThatAreNoDocumentAreRefused)
{
    EXPECT_FALSE(Docx::fromBytes("not a zip file").has_value());
    DocxPackage withoutMain;
    withoutMain.put("[Content_Types].xml", "<Types/>");
    EXPECT_FALSE(Docx::fromBytes(withoutMain.bytes()).has_value());
    EXPECT_FALSE(Docx::fromFile("/nonexistent/template.docx").has_value());
}

// Filling such a template would reach a part it cannot edit: adding a
// picture took the content types for granted, and a broken list of the main
// text's relationships was replaced, losing its header and footer.
TEST(Docx, ADocumentWhosePackagePartsDoNotParseIsRefused)
{
    for (const char* part : {"[Content_Types].xml", "word/_rels/document.xml.rels"}) {
        SCOPED_TRACE(part);
        // A new package on each pass, so just one part is broken at a time and each of the two has
        // to cause the refusal by itself.
        DocxPackage package = *DocxPackage::read(documentBytes(labelled(1, "bk1")));
        package.put(part, "<Types><unclosed");
        EXPECT_FALSE(Docx::fromBytes(package.bytes()).has_value());
    }
}

// Saves go into a temporary folder that starts empty for each test, as GoogleTest makes a new
// fixture object every time. The old file is written only by the tests that call writeOld().
class DocxSave : public ::testing::Test {
protected:
    fs::path file() const { return folder_.path() / "R-000123.docx"; }
    // Lists what is in the folder, so a temporary file left by a save shows up under any name. The
    // listing has no fixed order, which does not matter while the tests expect a single name.
    std::vector<std::string> folderNames() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }
    void writeOld() const { std::ofstream(file(), std::ios::binary) << "old document"; }

    testing::TempFolder folder_;
};

TEST_F(DocxSave, ASaveReplacesTheOldFileWhole)
{
    writeOld();
    Docx document = opened(labelled(1, "bk1"));
    // save() returns the error text, and an empty one means success.
    EXPECT_EQ(document.save(file()), "");
    EXPECT_EQ(readWholeFile(file()), document.bytes());
    EXPECT_EQ(folderNames(), std::vector<std::string>{"R-000123.docx"});
}

TEST_F(DocxSave, ASaveThatFailsHalfWayLeavesTheOldFileAndNoTemporaryFile)
{
    writeOld();
    const Docx document = opened(labelled(1, "bk1"));
    // Stands in for the function that writes the bytes: it puts the first half into the file and
    // then reports failure, as a disk that fills up during a save would. The old file can only
    // survive this if the new bytes go to another file first.
    const auto halfThenFail = [](int descriptor, std::string_view bytes) {
        AtomicFile::writeAll(descriptor, bytes.substr(0, bytes.size() / 2));
        return false;
    };
    EXPECT_NE(document.save(file(), halfThenFail), "");
    EXPECT_EQ(readWholeFile(file()), "old document");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"R-000123.docx"});
}

TEST_F(DocxSave, ASaveIntoAReadOnlyFolderFailsAndLeavesTheOldFile)
{
    // The permissions set below do not hold root back, so the save would succeed and the test
    // would fail for no fault of the code.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    writeOld();
    // Read and execute still let the folder be listed and its files opened, but no name can be
    // added or replaced. The old file itself stays writable, so a save that wrote straight into it
    // would succeed and be caught here.
    fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    const Docx document = opened(labelled(1, "bk1"));
    const std::string error = document.save(file());
    // Given back before the checks, so that the folder can be cleared away whatever they find.
    fs::permissions(folder_.path(), fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_NE(error.find(file().string()), std::string::npos);
    EXPECT_EQ(readWholeFile(file()), "old document");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"R-000123.docx"});
}

// A zip's sizes are added up before anything is unpacked: a small file
// that would unpack past the bound is refused, saying so; one below it is
// read whole.
TEST(DocxPackageBound, AZipThatUnpacksPastTheBoundIsRefusedBeforeItIsUnpacked)
{
    // The bound of 67108864 bytes is 64 MB of 1048576 bytes. So 65 MB, which is 68157440 bytes,
    // lies just above it, and 1024 MB, which is 1073741824, far above. The numbers in the messages
    // are these products.
    struct Case {
        uint32_t megabytes;
        const char* whyNot; // empty: read
    } cases[] = {
        {1, ""},
        {65, "unpacks to 68157440 bytes, more than the 67108864 a Word document may"},
        {1024, "unpacks to 1073741824 bytes, more than the 67108864 a Word document may"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.megabytes);
        const std::string bomb = testing::zipBomb("word/document.xml", c.megabytes);
        // Makes sure the zip really is small: under 2 KB for each megabyte it unpacks to, so under
        // 2 MB for the 1024 MB case.
        EXPECT_LT(bomb.size(), c.megabytes * 2048u);
        std::string whyNot;
        const std::optional<DocxPackage> package = DocxPackage::read(bomb, &whyNot);
        EXPECT_EQ(whyNot, c.whyNot);
        if (std::string(c.whyNot).empty()) {
            ASSERT_TRUE(package.has_value());
            // Written for the 1 MB case, the only one that is read: 1 << 20 zero bytes. Another
            // accepted size would need its own length here.
            EXPECT_EQ(*package->part("word/document.xml"), std::string(1u << 20, '\0'));
        } else {
            EXPECT_FALSE(package.has_value());
            // Emptied so that the message left by the first refusal cannot pass for that of the
            // second. Docx has to hand on the reason given by the package.
            whyNot.clear();
            EXPECT_FALSE(Docx::fromBytes(bomb, &whyNot).has_value());
            EXPECT_EQ(whyNot, c.whyNot);
        }
    }
}

// The bytes begin like a zip entry but break off, so the refusal cannot rest on the first bytes
// alone. The reason reads on from a file name, as those about the size do.
TEST(DocxPackageBound, BytesOfNoZipAreNoWordDocument)
{
    std::string whyNot;
    EXPECT_FALSE(DocxPackage::read("PK\x03\x04 cut short", &whyNot).has_value());
    EXPECT_EQ(whyNot, "is no Word document (it may be damaged)");
}

} // namespace
} // namespace harlo::docx
