// A report template (.docx: a zip of XML parts) filled as the report
// builders fill one: text in the header and footer, then at every bookmark
// text in bold and underlined, a field and a picture, and at last the
// paragraphs between the first and the last bookmark removed. The document
// must then read back, and without faults when the template had none.
//
// An input that starts as a zip file is the whole template. Any other input
// is the main text (word/document.xml) of a shipped template, so that the
// mutations reach the XML past the zip's checksums.

#include "Docx.h"
#include "DocxPackage.h"
#include "DocxReadBack.h"
#include "FuzzSupport.h"
#include "WholeFile.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using harlo::docx::Docx;
using harlo::docx::DocxPackage;
using harlo::docx::DocxReadBack;
using harlo::docx::Story;
using harlo::fuzz::fail;

using namespace std::string_view_literals;

// A 1 x 1 grey PNG, its zero bytes included.
constexpr std::string_view Picture = "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x00\x00"
                                     "\x00\x00\x3a\x7e\x9b\x55\x00\x00\x00\x0aIDAT\x78\x9c\x63\x68\x00\x00\x00\x82\x00"
                                     "\x81\x77\xcd\x72\xb6\x00\x00\x00\x00IEND\xae\x42\x60\x82"sv;
constexpr int64_t PictureWidthEmu = 5486400;
constexpr int64_t PictureHeightEmu = 3200400;
// A template has a few dozen bookmarks; more only repeat the work.
constexpr std::size_t MostBookmarksFilled = 64;

std::optional<DocxPackage> shippedTemplate;

std::string templateOf(std::string_view input)
{
    if (input.starts_with("PK\x03\x04") || !shippedTemplate)
        return std::string(input);
    DocxPackage package = *shippedTemplate;
    package.put("word/document.xml", std::string(input));
    return package.bytes();
}

void fill(Docx& document, const std::vector<DocxReadBack::Bookmark>& bookmarks)
{
    if (document.seek(Story::Header))
        document.type("Test report\t");
    if (document.seek(Story::Footer)) {
        document.type("Page ");
        document.addField("PAGE", "1");
    }
    for (std::size_t b = 0; b < std::min(bookmarks.size(), MostBookmarksFilled); ++b) {
        if (!document.gotoBookmark(bookmarks[b].name))
            continue;
        document.type("230.0 V\t50 Hz\r\n");
        document.setBold(true);
        document.type("Pass");
        document.setBold(false);
        document.setUnderline(true);
        document.type(" \xc3\xa9t\xc3\xa9");
        document.setUnderline(false);
        document.addField("DATE \\@ \"yyyy-MM-dd\"", "2026-01-01");
        if (!document.addPicture(Picture, PictureWidthEmu, PictureHeightEmu) && document.gotoBookmark(bookmarks[b].name))
            fail("a PNG picture is refused at the bookmark " + bookmarks[b].name);
    }
    if (bookmarks.size() >= 2)
        document.removeBetweenBookmarks(bookmarks.front().name, bookmarks.back().name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const std::optional<std::string> bytes =
            harlo::readWholeFile(std::string(HARLO_REPORT_TEMPLATES_DIR) + "/HARLOZARNL_H3000000.docx"))
        shippedTemplate = DocxPackage::read(*bytes);
    if (!shippedTemplate)
        fail("the shipped template HARLOZARNL_H3000000.docx is missing from " HARLO_REPORT_TEMPLATES_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes = templateOf(harlo::fuzz::bytesOf(data, size));
    std::optional<Docx> document = Docx::fromBytes(bytes);
    if (!document)
        return 0;
    const std::optional<DocxReadBack> before = DocxReadBack::fromBytes(bytes);
    if (!before)
        fail("a template that opens does not read back");
    fill(*document, before->bookmarks());

    const std::string written = document->bytes();
    const std::optional<DocxReadBack> after = DocxReadBack::fromBytes(written);
    if (!after || !Docx::fromBytes(written))
        fail("the filled document does not read back");
    const std::vector<std::string> faults = after->faults();
    if (before->faults().empty() && !faults.empty())
        fail("filling a sound template made a fault: " + faults.front());
    return 0;
}
