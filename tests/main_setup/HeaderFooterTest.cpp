/*
 * Checks the editor for the two header lines kept in a database table. The editor shows the last
 * record when it opens and writes its lines back when it closes, adding a record if the table is
 * empty. Each test sets the table's content first, opens the editor through the setup, and after
 * closing reads the table again, so that the result is what was stored and not what the editor
 * still holds.
 */
#include "SubsystemFixture.h"

namespace harlo::testing {
namespace {

class HeaderFooterTest : public SubsystemTest {
protected:
    // Replaces the table's records by records with these lines.
    void setRecords(std::initializer_list<std::pair<const char*, const char*>> records)
    {
        db::Recordset table(*database, db::Source::HeaderFooter);
        // Deleting does not move the cursor on, so the loop steps to the next record itself.
        for (table.moveFirst(); !table.eof(); table.moveNext())
            table.deleteCurrent();
        for (const auto& [line1, line2] : records) {
            table.addNew();
            table.setValue("header1", line1);
            table.setValue("header2", line2);
            table.update();
        }
    }

    std::vector<std::pair<QString, QString>> records()
    {
        // A recordset of its own reads the stored rows; columns 0 and 1 are header1 and header2.
        db::Recordset table(*database, db::Source::HeaderFooter);
        std::vector<std::pair<QString, QString>> lines;
        for (int row = 0; row < table.recordCount(); ++row)
            lines.emplace_back(table.valueAt(row, 0).toString(), table.valueAt(row, 1).toString());
        return lines;
    }

    HeaderFooterModel& open()
    {
        setup.showHeaderFooterEditor();
        return *setup.forms.headerFooter();
    }
};

TEST_F(HeaderFooterTest, ShowsAndRewritesTheLastRecord)
{
    setRecords({{"Lab 1", "Line 2"}});
    HeaderFooterModel& editor = open();
    EXPECT_EQ(editor.txtHeader[0].text(), "Lab 1");
    EXPECT_EQ(editor.txtHeader[1].text(), "Line 2");
    editor.txtHeader[1].setText("Room 4");
    ASSERT_TRUE(setup.forms.closeHeaderFooter());
    const std::vector<std::pair<QString, QString>> expected{{"Lab 1", "Room 4"}};
    EXPECT_EQ(records(), expected);
    EXPECT_TRUE(views.called("close frmHeaderFooter"));
}

TEST_F(HeaderFooterTest, OnlyTheLastOfSeveralRecordsCounts)
{
    setRecords({{"a", "b"}, {"c", "d"}, {"Lab 3", "Line 3"}});
    HeaderFooterModel& editor = open();
    EXPECT_EQ(editor.txtHeader[0].text(), "Lab 3");
    editor.txtHeader[0].setText("Lab 9");
    ASSERT_TRUE(setup.forms.closeHeaderFooter());
    const std::vector<std::pair<QString, QString>> expected{{"a", "b"}, {"c", "d"}, {"Lab 9", "Line 3"}};
    EXPECT_EQ(records(), expected);
}

TEST_F(HeaderFooterTest, EmptyTableShowsEmptyLinesAndGetsARecordOnClose)
{
    // There is no record to rewrite, so closing has to add one, with the untouched second line
    // stored as empty text.
    setRecords({});
    HeaderFooterModel& editor = open();
    EXPECT_EQ(editor.txtHeader[0].text(), "");
    EXPECT_EQ(editor.txtHeader[1].text(), "");
    editor.txtHeader[0].setText("Norvale Labs");
    ASSERT_TRUE(setup.forms.closeHeaderFooter());
    const std::vector<std::pair<QString, QString>> expected{{"Norvale Labs", ""}};
    EXPECT_EQ(records(), expected);
}

} // namespace
} // namespace harlo::testing
