/*
 * Opens the report templates produced by the build and checks that each can take the reports that
 * choose it. The fixture reads one template per parameter and collects its bookmark names, and the
 * parameterised tests compare those names with the keys that the layout code would fill, check the
 * document's structure and look for the right brand. A plain test at the end pins the list of ids
 * and the file names.
 */
#include "DocxReadBack.h"
#include "ReportTemplates.h"

#include <gtest/gtest.h>

#include <set>

namespace harlo::report {
namespace {

namespace fs = std::filesystem;
using docx::DocxReadBack;

struct TemplateCase {
    std::string id;
    bool oem = false;
};

// Crosses each template id with both brands, so eleven ids give 22 cases, and each TEST_P below
// runs once per case.
std::vector<TemplateCase> everyTemplate()
{
    std::vector<TemplateCase> cases;
    for (const ReportTemplate& description : ReportTemplates::all())
        for (bool oem : {false, true})
            cases.push_back({std::string(description.id), oem});
    return cases;
}

// The check of the templates the build wrote, as the program folder gets
// them.
class TemplateCheck : public ::testing::TestWithParam<TemplateCase> {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so the tests may dereference
    // readBack_ without checking it again.
    void SetUp() override
    {
        file_ = fs::path(HARLO_REPORT_TEMPLATES_DIR) / ReportTemplates::fileName(GetParam().oem, GetParam().id);
        std::optional<DocxReadBack> readBack = DocxReadBack::fromFile(file_);
        ASSERT_TRUE(readBack.has_value()) << file_;
        readBack_.emplace(std::move(*readBack));
        // The set folds repeated names into one. The later comparison of its size with the
        // bookmark count relies on this to find a name used twice.
        for (const DocxReadBack::Bookmark& bookmark : readBack_->bookmarks())
            names_.insert(bookmark.name);
    }
    const ReportTemplate& description() const { return ReportTemplates::byId(GetParam().id); }

    fs::path file_;
    std::optional<DocxReadBack> readBack_;
    std::set<std::string> names_;
};

TEST_P(TemplateCheck, CarriesABookmarkForEveryKeyOfTheTestsThatPickIt)
{
    const ReportTemplate& t = description();
    // With no shapes the loops below would check nothing and the test would still pass.
    ASSERT_FALSE(t.blockShapes().empty());
    for (int phase = 0; phase < t.phaseCount; ++phase) {
        const std::string letter = ReportLayout::phaseLetter(t.phaseCount, phase);
        // A template serves several block shapes, so it must carry the keys of each of them, even
        // where one report fills only some.
        for (const std::vector<LineForm>& shape : t.blockShapes()) {
            for (const LineForm& line : shape) {
                // Table rows have no bookmark of their own and are left out.
                if (line.kind == LineForm::Kind::Key) {
                    EXPECT_TRUE(names_.count(ReportLayout::key(letter, line.bookmark)))
                        << ReportLayout::key(letter, line.bookmark);
                }
            }
        }
        // The count is compared both ways: a template with pictures needs both bookmarks, and one
        // without must have neither.
        for (int picture : {1, 2})
            EXPECT_EQ(names_.count(ReportTemplates::pictureBookmark(letter, picture)), t.pictures ? 1u : 0u);
        // Flicker templates have no voltage page, so the marks around it are asked for only in the
        // others.
        if (!t.flicker) {
            EXPECT_TRUE(names_.count(ReportTemplates::voltagePageStart(letter)));
            EXPECT_TRUE(names_.count(ReportTemplates::voltagePageEnd(letter)));
        }
    }
    // No bookmark of another phase count.
    const std::string foreign = t.phaseCount == 1 ? "bka1" : "bk1";
    EXPECT_FALSE(names_.count(foreign));
}

TEST_P(TemplateCheck, HasADefaultHeaderAndFooterUniqueIdsAndWordBookmarkNames)
{
    // The header and footer must exist but hold no words, which reads back as a bare line end.
    EXPECT_EQ(readBack_->storyText(docx::Story::Header), "\r\n");
    EXPECT_EQ(readBack_->storyText(docx::Story::Footer), "\r\n");
    EXPECT_EQ(readBack_->faults(), std::vector<std::string>{});
    EXPECT_EQ(readBack_->bookmarks().size(), names_.size()) << "a bookmark name used twice";
    for (const std::string& name : names_) {
        // Word allows at most 40 characters in a bookmark name and no spaces in it.
        EXPECT_LE(name.size(), 40u) << name;
        EXPECT_EQ(name.find_first_of(" \t"), std::string::npos) << name;
    }
}

TEST_P(TemplateCheck, NamesItsBrandOnTheFirstPage)
{
    const std::string text = *readBack_->storyText(docx::Story::Main);
    const std::string_view brand = GetParam().oem ? ReportTemplates::OemBrand : ReportTemplates::OwnBrand;
    const std::string_view other = GetParam().oem ? ReportTemplates::OwnBrand : ReportTemplates::OemBrand;
    // The space after the brand makes it a whole word, so a longer word that merely begins with
    // the brand does not pass.
    EXPECT_TRUE(text.starts_with(std::string(brand) + " ")) << text.substr(0, 40);
    EXPECT_EQ(text.find(other), std::string::npos);
}

// GoogleTest needs unique case names made of letters, digits and underscores. The brand prefix
// keeps the two cases of one id apart.
INSTANTIATE_TEST_SUITE_P(Shipped, TemplateCheck, ::testing::ValuesIn(everyTemplate()), [](const auto& info) {
    return (info.param.oem ? "KALTO_" : "HARLOZARNL_") + info.param.id;
});

TEST(ReportTemplates, ElevenIdsInTwoBrands)
{
    EXPECT_EQ(ReportTemplates::all().size(), 11u);
    EXPECT_EQ(ReportTemplates::fileName(true, "HA141000"), "KALTO_HA141000.docx");
    EXPECT_EQ(ReportTemplates::fileName(false, "F3300000"), "HARLOZARNL_F3300000.docx");
    // An unknown id gives a description with an empty id, so callers can tell a miss from a hit by
    // that field.
    EXPECT_TRUE(ReportTemplates::byId("HA999999").id.empty());
}

} // namespace
} // namespace harlo::report
