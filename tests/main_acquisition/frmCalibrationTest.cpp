/*
 * Checks the calibration summary window against a database in a temporary folder: a test stores
 * no, one or two records, hands the database to the window and reads back its title, labels,
 * height and icon. The labels are told apart by index alone, captions and values sharing one
 * numbering. The prompt of the base fixture records the messages shown, so the tests can also tell
 * that none came up.
 */
#include "frmCalibration.h"

#include "AcquisitionTesting.h"
#include "CalibrationFields.h"
#include "Database.h"
#include "Recordset.h"
#include "ScreenUnits.h"
#include "TempFolder.h"

#include <QDate>
#include <QCoreApplication>
#include <QPixmap>
#include <QPointer>
#include <QTime>
#include <gtest/gtest.h>

namespace harlo {
namespace {

namespace cf = db::calibration_field;

class frmCalibrationTest : public testing::AcquisitionTest {
protected:
    // Each call adds another record with the same number 7. With "None" the three update fields
    // are not set at all, which stands for a calibration never updated.
    void addCalibration(const QString& updatedBy = "None")
    {
        db::Recordset record(database, db::Source::Calibration);
        record.addNew();
        record.setValue(cf::CalibrationNum, 7);
        record.setValue(cf::PcCard, 3054);
        record.setValue(cf::Date, "03/07/2024");
        record.setValue(cf::Time, "1:05:09 PM");
        record.setValue(cf::BaseFreq, 16000123);
        record.setValue(cf::VarrowSerial, "PACU-42");
        record.setValue(cf::SourceSerial, "SRC-7");
        record.setValue(cf::CalBy, "J. Doe");
        if (updatedBy != "None") {
            record.setValue(cf::UpdateBy, updatedBy);
            record.setValue(cf::UpdateDate, QDate(2024, 4, 1));
            record.setValue(cf::UpdateTime, QTime(9, 30, 0));
        }
        record.update();
    }
    QString text(int index) const { return window.label(index)->text(); }
    // isHidden tells the label's own state; isVisible would also depend on the window being on the
    // screen.
    bool visible(int index) const { return !window.label(index)->isHidden(); }

    // Members are destroyed in reverse order, so the database goes before the folder that holds
    // its file.
    harlo::testing::TempFolder folder;
    db::Database database {folder.path() / "test_summary.db", db::DatabaseKind::Test};
    frmCalibration window;
};

TEST_F(frmCalibrationTest, ShowsTheCurrentCalibrationInSevenRows)
{
    addCalibration();
    window.load(database, false);
    EXPECT_EQ(window.windowTitle(), "Summary information for calibration #7");
    EXPECT_EQ(text(1), "PC A/D Card ID:");
    EXPECT_EQ(text(0), "BEE");
    EXPECT_EQ(text(11), "PACU-42");
    EXPECT_EQ(text(12), "SRC-7");
    EXPECT_EQ(text(10), "16000123");
    EXPECT_EQ(text(8), "2024-03-07") << "the one date form of every window";
    EXPECT_EQ(text(9), "13:05:09");
    EXPECT_EQ(text(13), "J. Doe");
    EXPECT_EQ(window.height(), twipsToPixels(3600));
    // These six labels make up the three update rows, absent here because the record has no update
    // fields.
    for (int index : {14, 15, 16, 17, 18, 19})
        EXPECT_FALSE(visible(index)) << index;
    EXPECT_TRUE(visible(13));
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(frmCalibrationTest, AnUpdatedRecordShowsTenRows)
{
    addCalibration();
    // The second record has to win: the first has no update fields and would give seven rows.
    addCalibration("F tuning");
    window.load(database, false);
    EXPECT_EQ(window.height(), twipsToPixels(5000));
    EXPECT_EQ(text(14), "F tuning");
    EXPECT_EQ(text(16), "2024-04-01");
    EXPECT_EQ(text(15), "09:30:00");
    EXPECT_EQ(text(19), "Calibration Update Date:");
    for (int index : {14, 15, 16, 17, 18, 19})
        EXPECT_TRUE(visible(index)) << index;
}

TEST_F(frmCalibrationTest, ReplayOnlyShowsAMessageAndOpensNoTable)
{
    // The answer is laid ready first, since the message is asked for inside load.
    prompt->answer(PromptAnswer::Ok);
    window.load(database, true); // an empty table would fail to move to its last record
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Calibration Data Missing");
    EXPECT_EQ(prompt->records()[0].text, "No calibration data exists!");
    EXPECT_EQ(window.windowTitle(), "Calibration Data Summary");
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(5), "VARROW serial number:");
}

TEST_F(frmCalibrationTest, TheOemEditionShowsItsOwnLabelAndPicture)
{
    addCalibration();
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    window.load(database, false, {true, "Coupling network serial number:", QIcon(picture)});
    EXPECT_EQ(text(5), "Coupling network serial number:");
    EXPECT_FALSE(window.windowIcon().isNull());
}

TEST_F(frmCalibrationTest, TheMenuOpensTheWindowWithoutWaiting)
{
    addCalibration();
    // The QPointer turns null once the window is deleted, which the last check relies on.
    QPointer<frmCalibration> opened = frmCalibration::open(database, false);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_FALSE(opened->isModal());
    EXPECT_EQ(opened->windowTitle(), "Summary information for calibration #7");
    opened->close();
    // The deletion waits as a posted event and no event loop runs here, so it is delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull()) << "closing the window lets it go";
}

} // namespace
} // namespace harlo
