/*
 * Checks which limit record each list entry shows, which groups of boxes appear for it, and what
 * typing into a box writes to the database. Each test opens frmLimit over a LimitEditor, finds
 * boxes by object name, changes them, and reads the record back through a new Recordset or a raw
 * connection. List items and record positions differ from item 9 on, because record 9 is not
 * listed: item 9 is record 10 and item 11 is record 12. Values that a window should show on
 * opening have to be stored before it is built.
 */
#include "ConfigTesting.h"
#include "LimitEditor.h"
#include "LimitFields.h"
#include "RawConnection.h"
#include "Recordset.h"
#include "frmLimit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace harlo {
namespace {

namespace lf = db::limits::field;

// A fixed clock for the editor, so the stamped date, time and label text can be compared exactly.
const QDateTime EditTime {QDate(2026, 12, 15), QTime(9, 30, 0)};

class LimitWindowTest : public testing::ConfigTest {
protected:
    EditSession editing() { return EditSession::login(QStringLiteral("ann"), QStringLiteral("mip_gate")); }
    std::unique_ptr<LimitEditor> editor(const EditSession& session)
    {
        return std::make_unique<LimitEditor>(*database, session, [] { return EditTime; });
    }
    // A record of standard_limits by its position, as SQLite holds it.
    QVariantList rawRecord(int position)
    {
        // Positions count from 0 in rowid order, so position 9 skips nine rows and reads the
        // tenth.
        QSqlQuery query = testing::RawConnection(db::Database::testDatabaseFile())
                              .run(QStringLiteral("SELECT * FROM standard_limits ORDER BY rowid LIMIT 1 OFFSET %1")
                                       .arg(position));
        QVariantList values;
        // A position past the last row gives an empty list, so callers may index only records that
        // exist.
        if (query.next())
            for (int i = 0; i < lf::Count; ++i)
                values << query.value(i);
        return values;
    }
    QVariant stored(int position, int field)
    {
        // A new Recordset for each read takes the value from the table, not from what the window
        // or model holds.
        return db::Recordset(*database, db::Source::StandardLimits).valueAt(position, field);
    }
    // Writes past the LimitEditor, so its edit check and its user and time stamp play no part.
    // That lets a test prepare a record or act as another program.
    void store(int position, int field, const QVariant& value)
    {
        db::Recordset limits(*database, db::Source::StandardLimits);
        limits.moveTo(position);
        limits.edit();
        limits.setValue(field, value);
        limits.update();
    }
    template <typename Widget = QLineEdit>
    Widget* box(QWidget& window, const QString& name)
    {
        return testing::child<Widget>(window, name);
    }
    // Takes a list item, not a record position. Qt signals a change only when the index differs,
    // so selecting the current item does nothing.
    void select(QWidget& window, int item) { box<QComboBox>(window, QStringLiteral("cmbLimit"))->setCurrentIndex(item); }
};

TEST_F(LimitWindowTest, TheListNamesRecords0To8And10To12AndOpensOnTheLast)
{
    auto model = editor(editing());
    frmLimit window(*model, false);
    auto* list = box<QComboBox>(window, QStringLiteral("cmbLimit"));
    ASSERT_EQ(list->count(), 12);
    // The step from 8 to 10 is the point of the table: items 0 to 8 equal their record positions,
    // and later items are one behind.
    const std::array<int, 12> records {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};
    for (int item = 0; item < 12; ++item) {
        EXPECT_EQ(list->itemText(item), rawRecord(records[item]).at(lf::SetName).toString()) << item;
        EXPECT_EQ(model->recordOf(item), records[item]);
    }
    EXPECT_EQ(list->currentIndex(), 11);
    // isVisible() is false for every child of a window that is not shown, so show() must come
    // before these checks.
    window.show();
    EXPECT_TRUE(box<QGroupBox>(window, QStringLiteral("fraMisc"))->isVisible());
    EXPECT_TRUE(box<QGroupBox>(window, QStringLiteral("fraMiscH"))->isVisible());
    EXPECT_FALSE(box<QGroupBox>(window, QStringLiteral("fraMiscF"))->isVisible());
    EXPECT_FALSE(box<QGroupBox>(window, QStringLiteral("fraHarm"))->isVisible());
    testing::screenshot(window, "frmLimit-misc");
    box<QRadioButton>(window, QStringLiteral("Option1_1"))->click();
    EXPECT_TRUE(box<QGroupBox>(window, QStringLiteral("fraMiscF"))->isVisible());
    EXPECT_FALSE(box<QGroupBox>(window, QStringLiteral("fraMiscH"))->isVisible());
    EXPECT_FALSE(box(window, QStringLiteral("txtMiscF_9"))->isVisible()) << "field 34 is held, not shown";
}

TEST_F(LimitWindowTest, OnlyTheClassDSetsShowTheirMinimumPower)
{
    auto model = editor(editing());
    frmLimit window(*model, false);
    window.show();
    for (int item = 0; item <= 8; ++item) {
        select(window, item);
        // Up to item 8 the item equals the record position, so records 4 and 8 are the Class D
        // sets.
        const bool classD = item == 4 || item == 8;
        EXPECT_TRUE(box<QGroupBox>(window, QStringLiteral("fraHarm"))->isVisible());
        EXPECT_FALSE(box<QGroupBox>(window, QStringLiteral("fraFlick"))->isVisible());
        EXPECT_EQ(box(window, QStringLiteral("txtHarms_0"))->isVisible(), classD) << item;
        EXPECT_EQ(box<QLabel>(window, QStringLiteral("lblHarms_0"))->isVisible(), classD) << item;
    }
    select(window, 4);
    EXPECT_EQ(box(window, QStringLiteral("txtHarms_0"))->text(),
              QString::number(stored(4, lf::ClassDMinPowerOfSet).toFloat(), 'f', 3));
    testing::screenshot(window, "frmLimit-harmonics");
}

TEST_F(LimitWindowTest, LimitsShowWithThreeDecimalsAndStoreAsTyped)
{
    store(1, lf::HarmonicOrder2 + 1, 1.5); // order 3 of Class A
    auto model = editor(editing());
    frmLimit window(*model, false);
    select(window, 1);
    QLineEdit* order3 = box(window, QStringLiteral("txtHarms_2"));
    EXPECT_EQ(order3->text(), "1.500");
    EXPECT_EQ(box<QLabel>(window, QStringLiteral("lblContent_8"))->text(), "") << "a set never updated";
    // setText alone must store the value, without waiting for the end of editing. 1.25 is exact in
    // binary, so comparing floats with == is sound here. Box 2 writes field 5; boxes in the
    // harmonic and flicker groups write the field three above their own number.
    order3->setText(QStringLiteral("1.25"));
    EXPECT_EQ(stored(1, 5).toFloat(), 1.25f);
    EXPECT_EQ(stored(1, lf::UpdateBy).toString(), "ann");
    EXPECT_EQ(stored(1, lf::UpdateDate).toDate(), EditTime.date());
    EXPECT_EQ(stored(1, lf::UpdateTime).toTime(), EditTime.time());
    EXPECT_EQ(box<QLabel>(window, QStringLiteral("lblContent_8"))->text(), "9:30:00 AM on 12/15/2026");
    EXPECT_EQ(box<QLabel>(window, QStringLiteral("lblContent_9"))->text(), "ann");
    EXPECT_EQ(stored(2, lf::UpdateBy).toString(), "None") << "only the set shown is stamped";

    // Text that is no number leaves the stored 1.25 alone, while the box keeps the typed text for
    // the moment.
    order3->setText(QStringLiteral("abc"));
    EXPECT_EQ(stored(1, 5).toFloat(), 1.25f);
    // setText does not emit this signal, so the test does. The box then drops "abc" and shows the
    // stored value with three decimals.
    emit order3->editingFinished();
    EXPECT_EQ(order3->text(), "1.250");
}

TEST_F(LimitWindowTest, TheFlickerSetsShowTheirCoefficientsAsStored)
{
    store(10, lf::FlickerCoef, 0.0123456);
    auto model = editor(editing());
    frmLimit window(*model, false);
    window.show();
    // Item 9 is record 10, the one prepared above.
    select(window, 9);
    EXPECT_TRUE(box<QGroupBox>(window, QStringLiteral("fraFlick"))->isVisible());
    // Three decimals would show 0.012 here; coefficients keep all their digits.
    EXPECT_EQ(box(window, QStringLiteral("txtFlicker_1"))->text(), "0.0123456");
    box(window, QStringLiteral("txtFlicker_15"))->setText(QStringLiteral("0.5"));
    EXPECT_EQ(stored(10, 18).toFloat(), 0.5f);
    testing::screenshot(window, "frmLimit-flicker");
}

TEST_F(LimitWindowTest, AFlickerGroupChangeRewritesAll22FieldsOrNone)
{
    // Stored before the window opens, so the hidden box for field 34 loads 3.
    store(12, 34, 3.0);
    auto model = editor(editing());
    frmLimit window(*model, false);
    // Taken before the outside change below, so it holds what the window loaded.
    const QVariantList loaded = rawRecord(12);
    // Another program changes the held field after the window filled its boxes.
    store(12, 34, 77.0);
    // Changing one box writes the whole group from the boxes. Field 34 therefore goes from 77 back
    // to the 3 loaded earlier.
    box(window, QStringLiteral("txtMiscF_14"))->setText(QStringLiteral("0.8"));

    EXPECT_EQ(stored(12, 39).toFloat(), 0.8f);
    EXPECT_EQ(stored(12, 34).toFloat(), 3.0f) << "the held box is written too";
    // These 20 fields with 39 and 34 make up the 22 of the group; the untouched ones must come
    // back exactly as loaded.
    for (int field : {23, 24, 25, 26, 46, 45, 32, 33, 35, 36, 37, 38, 40, 41, 42, 47, 43, 44, 31, 48})
        EXPECT_EQ(stored(12, field), loaded.at(field)) << field;
    EXPECT_EQ(stored(12, lf::UpdateBy).toString(), "ann");

    // Works as a marker: if any later change wrote the group, field 34 would fall back to 3.
    store(12, 34, 77.0);
    box(window, QStringLiteral("txtMiscF_5"))->setText(QString());
    box(window, QStringLiteral("txtMiscF_14"))->setText(QStringLiteral("0.9"));
    EXPECT_EQ(stored(12, 39).toFloat(), 0.8f) << "an empty box in the group: nothing written";
    EXPECT_EQ(stored(12, 34).toFloat(), 77.0f);
    box(window, QStringLiteral("txtMiscF_5"))->setText(QStringLiteral("x"));
    EXPECT_EQ(stored(12, 39).toFloat(), 0.8f) << "a refused box in the group: nothing written";
}

TEST_F(LimitWindowTest, TheHarmonicsGroupAndStartingPhaseWriteTheirFields)
{
    auto model = editor(editing());
    frmLimit window(*model, false);
    // Boxes in this group have no fixed distance to their fields: box 20 writes field 49, but box
    // 14 writes field 16.
    box(window, QStringLiteral("txtMiscH_20"))->setText(QStringLiteral("12.5"));
    box(window, QStringLiteral("txtMiscH_14"))->setText(QStringLiteral("80"));
    box(window, QStringLiteral("txtMisc"))->setText(QStringLiteral("90"));
    EXPECT_EQ(stored(12, 49).toFloat(), 12.5f);
    EXPECT_EQ(stored(12, 16).toFloat(), 80.0f);
    EXPECT_EQ(stored(12, 52).toFloat(), 90.0f);
}

TEST_F(LimitWindowTest, TheWaveshapeRecordStaysAsItWasWhateverIsDone)
{
    const QVariantList waveshape = rawRecord(9);
    auto model = editor(editing());
    frmLimit window(*model, false);
    for (int item = 0; item < 12; ++item) {
        select(window, item);
        // Each item gets a box from the group that serves its kind of set: harmonics for 0 to 8,
        // flicker for 9 and 10, miscellaneous for 11.
        const char* name = item <= 8 ? "txtHarms_5" : item <= 10 ? "txtFlicker_5" : "txtMiscF_1";
        box(window, QString::fromLatin1(name))->setText(QStringLiteral("2"));
    }
    // These two reads prove that the loop really wrote. The second is item 10, which lands in
    // record 11 and not in record 10.
    EXPECT_EQ(stored(8, 8).toFloat(), 2.0f);
    EXPECT_EQ(stored(11, 8).toFloat(), 2.0f);
    EXPECT_EQ(rawRecord(9), waveshape);
}

TEST_F(LimitWindowTest, ViewOnlyDisablesTheValuesAndTheModelRefusesWrites)
{
    const QVariantList misc = rawRecord(12);
    auto model = editor(EditSession::login(QStringLiteral("ann"), QStringLiteral("nope")));
    frmLimit window(*model, false);
    for (const char* frame : {"fraHarm", "fraFlick", "fraMiscH", "fraMiscF"})
        EXPECT_FALSE(box<QGroupBox>(window, QString::fromLatin1(frame))->isEnabled()) << frame;
    EXPECT_FALSE(box(window, QStringLiteral("txtMisc"))->isEnabled());
    // The list stays usable, so a view-only user can still look through the sets.
    EXPECT_TRUE(box<QComboBox>(window, QStringLiteral("cmbLimit"))->isEnabled());
    // Calls the model directly, since disabled boxes alone would not prove that it refuses the
    // write itself.
    EXPECT_THROW(model->write(11, 52, QStringLiteral("5")), ViewOnlyRefusal);
    EXPECT_EQ(rawRecord(12), misc);
}

TEST_F(LimitWindowTest, TheOemEditionNamesItsProductInTheSecondSectionLabels)
{
    for (bool oem : {false, true}) {
        auto model = editor(editing());
        frmLimit window(*model, oem);
        for (const char* name : {"lblMiscH_104", "lblMiscF_125"}) {
            const QString text = box<QLabel>(window, QString::fromLatin1(name))->text();
            // Both checks together require each label to name the product of its own edition and
            // not the other one.
            EXPECT_EQ(text.contains(QStringLiteral("Mervik saves")), oem) << name;
            EXPECT_EQ(text.contains(QStringLiteral("HARLO saves")), !oem) << name;
        }
    }
}

} // namespace
} // namespace harlo
