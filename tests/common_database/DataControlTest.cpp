/*
 * Checks a table model that shows one record source of a database file, chosen by setDatabase and
 * setRecordSource and loaded by refresh. The rows are those read at the last refresh, so changes
 * made through another connection stay unseen until the next one. Edits to the calibration file go
 * straight to the database, while the harmonics grid refuses them. Each test compares the model
 * with the file through a separate Recordset or checks the error that refresh throws.
 */
#include "DataControl.h"
#include "DatabaseError.h"
#include "DatabaseFixture.h"

#include <QSignalSpy>

namespace harlo::db {
namespace {

using testing::DatabaseTest;

TEST_F(DatabaseTest, TheDataControlShowsARecordSourceNamedAsTheWindowsNameIt)
{
    {
        Database database(testFile(), DatabaseKind::Test);
        Recordset harmonics(database, Source::Harmonics);
        for (const char* phase : {"A", "B"}) {
            harmonics.addNew();
            harmonics.setValue("phase", phase);
            harmonics.setValue("Harm_no", 3);
            harmonics.setValue("aharm", 0.25);
            harmonics.update();
        }
    }
    DataControl control;
    control.setDatabase(testFile(), DatabaseKind::Test);
    control.setRecordSource("harmonics data");
    control.refresh();
    ASSERT_EQ(control.rowCount(), 2);
    ASSERT_EQ(control.columnCount(), 8);
    EXPECT_EQ(control.headerData(0, Qt::Horizontal), QVariant("Phase"));
    EXPECT_EQ(control.headerData(2, Qt::Horizontal), QVariant("aharm"));
    EXPECT_EQ(control.data(control.index(1, 0)), QVariant("B"));
    EXPECT_EQ(control.data(control.index(0, 2)), QVariant(0.25f));
    EXPECT_FALSE(control.flags(control.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(control.setData(control.index(0, 2), 1.0));

    // Refresh reads the records anew.
    {
        Database database(testFile(), DatabaseKind::Test);
        Recordset harmonics(database, Source::Harmonics);
        // The first record is current after opening, so this removes phase A without any move.
        harmonics.deleteCurrent();
    }
    EXPECT_EQ(control.rowCount(), 2);
    control.refresh();
    EXPECT_EQ(control.rowCount(), 1);
}

TEST_F(DatabaseTest, AnEditInTheGridIsWrittenThroughOrRefusedWithItsReason)
{
    DataControl control;
    control.setDatabase(calibrationFile(), DatabaseKind::Calibration);
    control.setRecordSource("Equipment list");
    control.refresh();
    ASSERT_EQ(control.rowCount(), 0);
    // Row 0 is the end of an empty grid, so the first insertion is an append. The same call is
    // refused next, because row 0 now lies before an existing record.
    ASSERT_TRUE(control.insertRows(0, 1));
    EXPECT_FALSE(control.insertRows(0, 1)) << "records are only appended";
    ASSERT_EQ(control.rowCount(), 1);
    EXPECT_TRUE(control.setData(control.index(0, 0), 1));
    EXPECT_TRUE(control.setData(control.index(0, 1), "Power analyser"));

    QSignalSpy refused(&control, &DataControl::writeRefused);
    EXPECT_FALSE(control.setData(control.index(0, 0), "first"));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_TRUE(refused.at(0).at(0).toString().contains("Item_num"));

    // A second connection reads the file while the control is still open, which shows that the
    // edits were stored and not just held in the grid. Item 1 also proves that the refused text
    // did not replace the number.
    Database database(calibrationFile(), DatabaseKind::Calibration);
    Recordset equipment(database, Source::EquipmentList);
    ASSERT_EQ(equipment.recordCount(), 1);
    EXPECT_EQ(equipment.int16(0), 1);
    EXPECT_EQ(equipment.text(1), "Power analyser");
}

TEST_F(DatabaseTest, AnUnknownRecordSourceIsAnErrorAndShowsNothing)
{
    DataControl control;
    control.setDatabase(testFile(), DatabaseKind::Test);
    control.setRecordSource("Harmonic Data");
    try {
        control.refresh();
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::UnknownSource);
        EXPECT_TRUE(error.text().contains("Harmonic Data"));
    }
    // A failed refresh throws, yet must leave a usable empty model with no rows and no definition.
    EXPECT_EQ(control.rowCount(), 0);
    EXPECT_EQ(control.definition(), nullptr);
}

} // namespace
} // namespace harlo::db
