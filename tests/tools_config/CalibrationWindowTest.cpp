/*
 * Checks the calibration editor and its window against a record in the test database. The fixture
 * stores one record whose values tell its fields apart; a test then logs in, builds an editor on
 * that session with a fixed clock, puts the window on the editor and reads the record afresh after
 * each action. A box writes as soon as its text changes, and leaving it brings back the stored
 * value if the text was refused. A wrong password still gives a session, but one that can only
 * view. The editor has to outlive the window that is put on it.
 */
#include "CalibrationEditor.h"
#include "CalibrationFields.h"
#include "CaseName.h"
#include "ConfigTesting.h"
#include "EditPassword.h"
#include "EditorLabels.h"
#include "NumberText.h"
#include "RawConnection.h"
#include "Recordset.h"
#include "Settings.h"
#include "frmMain.h"

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <fstream>
#include <tuple>

namespace harlo {
namespace {

namespace cf = db::calibration_field;

// Stands in for the clock, so that stamps can be compared exactly. An afternoon hour with
// single-digit minutes and seconds shows both the 12-hour form and the padding: 14:08:09 appears
// as 2:08:09 PM.
const QDateTime Now {QDate(2026, 12, 15), QTime(14, 8, 9)};

class CalibrationWindowTest : public testing::ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        db::Recordset calibration(*database, db::Source::Calibration);
        calibration.addNew();
        calibration.setValue(cf::CalibrationNum, 4);
        calibration.setValue(cf::PcCard, -1);
        calibration.setValue(cf::Date, QDate(2024, 3, 7));
        calibration.setValue(cf::Time, QTime(9, 5, 2));
        // With these numbers a box wired to a wrong field gives itself away: field 57 holds 1057
        // and field 68 holds 1068.
        for (int field = cf::ImpPair; field < cf::ImpPair + 16; ++field)
            calibration.setValue(field, 1000 + field); // each field's own number
        // The neighbouring channels keep 0, so an index that is off by one shows up in the offset
        // tests.
        calibration.setValue(cf::ChanOffset + 5, 17);
        calibration.setValue(cf::SystemCode, 2);
        // The value 2 matters to two tests: it ticks the external transformer's box just as 1
        // would, and it puts the transformer on the middle range, which decides which gains may be
        // 0.
        calibration.setValue(cf::ExternalCT, 2);
        calibration.setValue(cf::TovikZ, 0.75);
        calibration.setValue(cf::VarrowSerial, QStringLiteral("PACU-42"));
        calibration.update();
    }
    EditSession editing(const char* user = "ann") { return EditSession::login(QString::fromLatin1(user), QStringLiteral("mip_gate")); }
    std::unique_ptr<CalibrationEditor> editor(const EditSession& session)
    {
        // The clock is handed in as a function, so the update stamps carry the fixed time above
        // instead of the real one.
        return std::make_unique<CalibrationEditor>(*database, session, [] { return Now; });
    }
    db::Recordset record()
    {
        // A new recordset on each call reads what is stored now, not what the editor or the window
        // holds. The first record is the fixture's, even after a test has appended another.
        db::Recordset calibration(*database, db::Source::Calibration);
        calibration.moveFirst();
        return calibration;
    }
    // Every field of the record as SQLite holds it.
    QVariantList rawRecord()
    {
        // Goes past Recordset, so a conversion there cannot hide a change. Only the first row is
        // read, and its columns are taken by position up to the number of fields.
        QSqlQuery query = testing::RawConnection(db::Database::testDatabaseFile()).run("SELECT * FROM Calibration");
        QVariantList values;
        if (query.next())
            for (int i = 0; i < cf::Count; ++i)
                values << query.value(i);
        return values;
    }
    void setModel(const QString& model)
    {
        Settings::save(QStringLiteral("Norvale"), QStringLiteral("HARLO Settings"), QStringLiteral("Model"), model);
    }
    void writeDestination(const std::string& content)
    {
        // The temporary stream is closed at the end of the statement, so a window made afterwards
        // finds the whole file. Binary mode keeps the line ends as given.
        std::ofstream(Paths::inProgram(Paths::DestinationFile), std::ios::binary) << content;
    }
    template <typename Widget = QLineEdit>
    Widget* box(QWidget& window, const char* name)
    {
        return testing::child<Widget>(window, QString::fromLatin1(name));
    }
    QString caption(QWidget& window, const char* name) { return box<QLabel>(window, name)->text(); }
};

TEST_F(CalibrationWindowTest, OpeningChangesNoStoredValueInEitherMode)
{
    // Filling a box emits the same change signal as typing into it, so a window that did not tell
    // the two apart would write, or at least stamp, the record just by opening. Comparing the raw
    // fields catches a stamp and a rewritten number alike. The three sessions are an editing user,
    // a viewing one and the service user.
    const QVariantList before = rawRecord();
    for (const EditSession& session : {editing(), EditSession::login("ann", "wrong"), editing("brume")}) {
        auto model = editor(session);
        frmMain window(*model, false);
        window.show();
        EXPECT_EQ(rawRecord(), before);
    }
}

TEST_F(CalibrationWindowTest, TheWindowShowsTheRecord)
{
    auto model = editor(editing());
    frmMain window(*model, false);
    EXPECT_EQ(window.windowTitle(), "View/update calibration information");
    EXPECT_EQ(caption(window, "lblContent_0"), "4");
    EXPECT_EQ(caption(window, "lblContent_1"), "Not Tracked");
    EXPECT_EQ(caption(window, "lblContent_2"), "9:05:02 AM on 03/07/2024");
    EXPECT_EQ(caption(window, "lblContent_5"), "PACU-42");
    EXPECT_EQ(caption(window, "lblContent_4"), "") << "a field without a value shows nothing";
    EXPECT_EQ(caption(window, "lblContent_9"), "None");
    EXPECT_EQ(caption(window, "lblContent_8"), "") << "never updated: no time, no date and no lone \" on \"";
    // The fixture does not set this field or the gain below; both values are what a new record
    // starts with.
    EXPECT_EQ(box(window, "txtFreq")->text(), "16000000");
    // 10/32768 is 0.00030517578125, shown here with seven significant digits.
    EXPECT_EQ(box(window, "txtCal_2")->text(), "0.0003051758") << "10/32768 in the general form of a single";
    EXPECT_TRUE(box<QCheckBox>(window, "chkExt")->isChecked()) << "2: external on the middle range";
    EXPECT_TRUE(box<QRadioButton>(window, "optImp_2")->isChecked());
    for (const char* region : {"OptEJAC_0", "OptEJAC_1"})
        EXPECT_FALSE(box<QRadioButton>(window, region)->isChecked());
    EXPECT_EQ(box(window, "txtRL_0")->text(), "1057") << "set-up 2 with no region selected keeps the boxes";
    // The usable peaks of the low, middle and high range, the finest first.
    EXPECT_EQ(caption(window, "lblRange_0"), "<10 Amps");
    EXPECT_EQ(caption(window, "lblRange_2"), "40 - 200 Amps");
    // Three phases of four channels each. Channel c belongs to phase c / 4 + 1, and c % 4 gives
    // voltage, high, middle or low range from 0 to 3: channel 6 is phase 2 with remainder 2, the
    // middle range, and channel 11 is phase 3 with remainder 3, the low range.
    EXPECT_EQ(box<QComboBox>(window, "cmbChan")->count(), 12);
    EXPECT_EQ(box<QComboBox>(window, "cmbChan")->itemText(11), "Chan 11 - Phase 3 Low range current");
    EXPECT_EQ(box<QComboBox>(window, "cmbChan")->itemText(1), "Chan 1 - Phase 1 High range current");
    EXPECT_EQ(box<QComboBox>(window, "cmbChan")->itemText(6), "Chan 6 - Phase 2 Mid range current");
    EXPECT_EQ(box<QComboBox>(window, "cmbChan")->itemText(8), "Chan 8 - Phase 3 Voltage");
}

TEST_F(CalibrationWindowTest, ChannelFivesOffsetBoxWritesField25WithItsStamp)
{
    // The spaces around the name are meant: the stamp below must hold "ann" without them.
    auto model = editor(editing(" ann "));
    frmMain window(*model, false);
    // The calibration boxes show the channel chosen here and write to it, so the channel has to be
    // selected before the box is read or changed.
    box<QComboBox>(window, "cmbChan")->setCurrentIndex(5);
    EXPECT_EQ(box(window, "txtCal_1")->text(), "17");
    // Setting the text is enough to store it; the test never leaves the box before reading the
    // record.
    box(window, "txtCal_1")->setText(QStringLiteral("-12"));

    db::Recordset stored = record();
    EXPECT_EQ(stored.int16(cf::ChanOffset + 5), -12);
    // The channel next to it must keep its 0.
    EXPECT_EQ(stored.int16(cf::ChanOffset + 4), 0);
    EXPECT_EQ(stored.text(cf::UpdateBy), "ann");
    EXPECT_EQ(stored.value(cf::UpdateDate).toDate(), Now.date());
    EXPECT_EQ(stored.value(cf::UpdateTime).toTime(), Now.time());
    EXPECT_EQ(caption(window, "lblContent_8"), "2:08:09 PM on 12/15/2026");
    EXPECT_EQ(caption(window, "lblContent_9"), "ann");
}

// A time and a date show joined by " on "; what a record lacks is left out.
TEST(TimeOnDate, JoinsWhatTheRecordHolds)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"2:08:09 PM", "12/15/2026", "2:08:09 PM on 12/15/2026"},
        {"2:08:09 PM", "", "2:08:09 PM"},
        {"", "12/15/2026", "12/15/2026"},
        {"", "", ""},
    };
    for (const auto& [time, date, shown] : cases)
        EXPECT_EQ(timeOnDate(QString::fromLatin1(time), QString::fromLatin1(date)), QString::fromLatin1(shown))
            << time << "|" << date;
}

class RefusedTexts : public CalibrationWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedTexts, ARefusedTextKeepsTheStoredValueAndShowsItAgainOnLeaving)
{
    auto model = editor(editing());
    frmMain window(*model, false);
    box<QComboBox>(window, "cmbChan")->setCurrentIndex(5);
    QLineEdit* offset = box(window, "txtCal_1");
    offset->setText(QString::fromLatin1(GetParam()));

    EXPECT_EQ(record().int16(cf::ChanOffset + 5), 17);
    EXPECT_EQ(record().text(cf::UpdateBy), "None") << "nothing stamped";
    // The refused text stays in the box, marked by the property, so that a user can go on typing:
    // "-" may yet become "-12".
    EXPECT_EQ(offset->text(), GetParam());
    EXPECT_TRUE(offset->property("refused").toBool());
    // Emitted by hand in place of moving the focus away. Leaving the box is what puts the stored
    // value back and clears the mark.
    emit offset->editingFinished();
    EXPECT_EQ(offset->text(), "17");
    EXPECT_FALSE(offset->property("refused").toBool());
}

// "-" and "1e" are beginnings of numbers as they occur during typing, "abc" is none, and 40000 is
// a number but above 32767, the largest that the 16-bit field holds.
INSTANTIATE_TEST_SUITE_P(Offset, RefusedTexts, ::testing::Values("-", "1e", "abc", "40000"),
                         [](const auto& info) { return "Text_" + testing::valueName(info.param); });

// A gain that would read 0 or less whatever the signal is refused where it
// is typed, naming its channel; a phase the calibration leaves out (every
// gain 0) may hold 0. The fixture's external transformer sits on the middle
// range, so of phase 1 the voltage and channel 2 are measured.
struct GainCase {
    // From 0 to 11, which is also the index in the channel list.
    int channel;
    const char* text;
    bool refused;
    // Part of the tool tip expected on a refusal; it is empty and not looked at where the text is
    // accepted.
    const char* named; // in the refusal
};

class TypedGains : public CalibrationWindowTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(TypedGains, AGainThatCannotMeasureIsRefusedNamingItsChannel)
{
    const GainCase c = GetParam();
    {
        // The block ends the recordset before the editor opens the record, so the window starts
        // from the gains stored here.
        db::Recordset calibration = record();
        calibration.edit();
        // Four gains of 0 together are what marks phase 3 as left out, which is why channel 9 may
        // then take a 0. The gains of phases 1 and 2 keep a new record's value, so these phases
        // count as measured.
        for (int channel = 8; channel < 12; ++channel) // phase 3 not calibrated
            calibration.setValue(cf::ChanCoef + channel, 0.0);
        calibration.update();
    }
    const float before = record().single(cf::ChanCoef + c.channel);
    auto model = editor(editing());
    frmMain window(*model, false);
    box<QComboBox>(window, "cmbChan")->setCurrentIndex(c.channel);
    QLineEdit* gain = box(window, "txtCal_2");
    gain->setText(QString::fromLatin1(c.text));

    EXPECT_EQ(gain->property("refused").toBool(), c.refused);
    if (c.refused) {
        EXPECT_EQ(record().single(cf::ChanCoef + c.channel), before);
        EXPECT_EQ(record().text(cf::UpdateBy), "None") << "nothing stamped";
        EXPECT_THAT(gain->toolTip().toStdString(), ::testing::HasSubstr(c.named));
        // Leaving the box must not store the refused gain either.
        emit gain->editingFinished();
        EXPECT_EQ(record().single(cf::ChanCoef + c.channel), before);
    } else {
        // What is stored is the nearest single. For the accepted "1e-300" on channel 1 that is 0,
        // because the number lies far below the smallest single.
        EXPECT_EQ(record().single(cf::ChanCoef + c.channel), toSingle(c.text).value());
    }
}

// A 0 depends on whether the channel is measured, but a negative gain is refused either way. The
// sign is judged on the number as typed: "-1e-300" is refused on channel 1, where 0 is allowed,
// although as a single it would have no size left.
INSTANTIATE_TEST_SUITE_P(
    Gains, TypedGains,
    ::testing::Values(GainCase {0, "0", true, "channel 0 (phase 1 voltage) is 0"},
                      GainCase {2, "-0.0003", true, "channel 2 (phase 1 mid range current) is -0.0003, below 0"},
                      GainCase {6, "0", true, "channel 6 (phase 2 mid range current) is 0"},
                      GainCase {2, "0.0004", false, ""},
                      GainCase {2, "1e-300", true,
                                "channel 2 (phase 1 mid range current) is 1E-300, which the record's single precision "
                                "holds as 0, though the calibration measures that channel"},
                      GainCase {1, "-1e-300", true, "channel 1 (phase 1 high range current) is -1E-300, below 0"},
                      GainCase {1, "1e-300", false, ""}, // taken as the 0 of a range not measured
                      GainCase {1, "0", false, ""}, // an external transformer: the high range is not measured
                      GainCase {9, "0", false, ""},
                      GainCase {9, "-1", true, "channel 9 (phase 3 high range current) is -1, below 0"}),
    [](const ::testing::TestParamInfo<GainCase>& info) {
        // Google Test needs a different name for each case, and several channels share the text
        // "0", so the channel is part of the name.
        return "Channel" + std::to_string(info.param.channel) + "_" + testing::valueName(info.param.text);
    });

TEST_F(CalibrationWindowTest, AnEmptiedBoxWritesNothing)
{
    auto model = editor(editing());
    frmMain window(*model, false);
    // An empty box is not taken as 0; the frequency keeps its value and comes back on leaving.
    box(window, "txtFreq")->setText(QString());
    EXPECT_EQ(record().int32(cf::BaseFreq), 16000000);
    EXPECT_EQ(record().text(cf::UpdateBy), "None");
    emit box(window, "txtFreq")->editingFinished();
    EXPECT_EQ(box(window, "txtFreq")->text(), "16000000");
}

TEST_F(CalibrationWindowTest, TheImpedanceBoxesWriteTheRegionShown)
{
    auto model = editor(editing());
    frmMain window(*model, false);
    box(window, "txtRL_0")->setText(QStringLiteral("410"));
    EXPECT_EQ(record().single(57), 410.0f) << "no region selected: European";

    // The boxes now show the other region's fields. Its first pair lies two fields after the
    // European one, at 59 and 60, and its second pair eight fields further on, at 67 and 68. The
    // fifth box shows the 0.75 that the fixture stored in TovikZ.
    box<QRadioButton>(window, "OptEJAC_1")->click();
    EXPECT_EQ(box(window, "txtRL_0")->text(), "1059");
    EXPECT_EQ(box(window, "txtRL_1")->text(), "1060");
    EXPECT_EQ(box(window, "txtRL_2")->text(), "1067");
    EXPECT_EQ(box(window, "txtRL_3")->text(), "1068");
    EXPECT_EQ(box(window, "txtRL_4")->text(), "0.75");
    EXPECT_EQ(record().single(59), 1059.0f) << "showing a region writes nothing";
    box(window, "txtRL_3")->setText(QStringLiteral("231"));
    EXPECT_EQ(record().single(68), 231.0f);
    // The field before the one written must keep the fixture's number.
    EXPECT_EQ(record().single(67), 1067.0f);
}

struct PresetCase {
    const char* region; // nothing: no region option selected
    int setUp;
    std::array<float, 4> fields57585566; // R1, L1, R3, L3 of the region written
    // R1 of the region; the other three lie at 1, 8 and 9 after it.
    int firstField;
};

class Presets : public CalibrationWindowTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(Presets, ASetUpStoresItselfAndItsPresetsEachWithAStamp)
{
    const PresetCase& c = GetParam();
    auto model = editor(editing());
    frmMain window(*model, false);
    // The region has to be chosen first, because it decides which fields the set-up's presets go
    // to and which values they have.
    if (c.region)
        box<QRadioButton>(window, c.region)->click();
    box<QRadioButton>(window, QStringLiteral("optImp_%1").arg(c.setUp).toLatin1().constData())->click();

    db::Recordset stored = record();
    EXPECT_EQ(stored.int16(cf::SystemCode), c.setUp);
    // For a first field of 57 these are 57, 58, 65 and 66; for 59 they are 59, 60, 67 and 68.
    const std::array<int, 4> fields {c.firstField, c.firstField + 1, c.firstField + 8, c.firstField + 9};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stored.single(fields[i]), c.fields57585566[i]) << "field " << fields[i];
    EXPECT_EQ(stored.text(cf::UpdateBy), "ann");
}

// Values from 1057 to 1066 are the fixture's own and mean that no preset was written. So set-up 1
// stores presets only when a region is selected, set-up 3 writes 200 to the European fields even
// without one, and set-up 4 leaves the fields alone although a region is selected.
INSTANTIATE_TEST_SUITE_P(
    SetUp, Presets,
    ::testing::Values(PresetCase{"OptEJAC_0", 1, {400, 796, 240, 477}, 57},
                      PresetCase{"OptEJAC_1", 0, {400, 370, 190, 230}, 59},
                      PresetCase{nullptr, 1, {1057, 1058, 1065, 1066}, 57},
                      PresetCase{nullptr, 3, {200, 200, 200, 200}, 57},
                      PresetCase{"OptEJAC_0", 4, {1057, 1058, 1065, 1066}, 57}),
    [](const ::testing::TestParamInfo<PresetCase>& info) {
        return std::string(info.param.region ? info.param.region : "NoRegion") + "_SetUp" +
               std::to_string(info.param.setUp);
    });

TEST_F(CalibrationWindowTest, TheExternalTransformerBoxStoresZeroOrOne)
{
    auto model = editor(editing());
    frmMain window(*model, false);
    auto* external = box<QCheckBox>(window, "chkExt");
    // The record starts at 2, so the box is ticked and the first click clears it to 0. Ticking it
    // again stores 1, not the earlier 2: the box cannot bring the middle range back.
    external->click();
    EXPECT_EQ(record().int16(cf::ExternalCT), 0);
    external->click();
    EXPECT_EQ(record().int16(cf::ExternalCT), 1);
}

TEST_F(CalibrationWindowTest, ViewOnlyDisablesTheBoxesAndTheModelRefusesWrites)
{
    const QVariantList before = rawRecord();
    auto model = editor(EditSession::login("ann", "wrong"));
    frmMain window(*model, false);
    // One box from each of several groups, not a full list.
    for (const char* name : {"txtCal_0", "txtFreq", "txtRL_0", "txtLMH_2"})
        EXPECT_FALSE(box(window, name)->isEnabled()) << name;
    EXPECT_FALSE(box<QGroupBox>(window, "Frame3")->isEnabled());
    // Choosing a channel only changes what is shown, so a viewer needs it to look at the other
    // channels.
    EXPECT_TRUE(box<QComboBox>(window, "cmbChan")->isEnabled());
    box<QRadioButton>(window, "OptEJAC_1")->click();
    // The refusal comes from the model itself, for a text and for a number, so it does not rest on
    // the boxes being disabled.
    EXPECT_THROW(model->write(cf::ChanOffset + 5, QStringLiteral("3")), ViewOnlyRefusal);
    EXPECT_THROW(model->write(cf::ExternalCT, 1), ViewOnlyRefusal);
    EXPECT_EQ(rawRecord(), before);
}

TEST_F(CalibrationWindowTest, TheModelRefusesWhatItsFieldCannotTake)
{
    auto model = editor(editing());
    // The serial number takes up to 50 characters: 51 are refused as a whole rather than cut
    // short.
    EXPECT_EQ(model->write(cf::VarrowSerial, QString(51, QLatin1Char('x'))), CalibrationEditor::Write::Refused);
    EXPECT_EQ(model->write(cf::VarrowSerial, QString(50, QLatin1Char('x'))), CalibrationEditor::Write::Stored);
    // Written as a number but far above 2147483647, the largest that the 32-bit field holds.
    EXPECT_EQ(model->write(cf::BaseFreq, QStringLiteral("1.5e10")), CalibrationEditor::Write::Refused);
    EXPECT_EQ(record().int32(cf::BaseFreq), 16000000);
}

TEST_F(CalibrationWindowTest, WritesGoToTheRecordOpenedEvenAfterAnotherIsAppended)
{
    // The editor is opened while the fixture's record is the only one. The record appended next
    // becomes the last, so a write that looked up the latest record again would land in the wrong
    // place.
    auto model = editor(editing());
    {
        db::Recordset calibration(*database, db::Source::Calibration);
        calibration.addNew();
        calibration.setValue(cf::CalibrationNum, 5);
        calibration.update();
    }
    ASSERT_EQ(model->write(cf::BaseFreq, QStringLiteral("16000400")), CalibrationEditor::Write::Stored);
    EXPECT_EQ(record().int32(cf::BaseFreq), 16000400);
    db::Recordset calibration(*database, db::Source::Calibration);
    calibration.moveLast();
    // The appended record still holds the frequency a new record starts with and has no stamp.
    EXPECT_EQ(calibration.int32(cf::BaseFreq), 16000000);
    EXPECT_EQ(calibration.text(cf::UpdateBy), "None");
}

struct SimulationCase {
    const char* user;
    bool canEdit;
    // Depends on the user name alone, whereas being enabled depends on the password alone.
    bool shown;
};

class SimulationBoxes : public CalibrationWindowTest, public ::testing::WithParamInterface<SimulationCase> {};

TEST_P(SimulationBoxes, OnlyTheServiceUserSeesThemAndOnlyWithEditRights)
{
    const SimulationCase& c = GetParam();
    auto model = editor(EditSession::login(QString::fromLatin1(c.user), c.canEdit ? "mip_gate" : "wrong"));
    frmMain window(*model, false);
    // Without this neither box would count as visible, whoever the user is.
    window.show();
    for (const char* name : {"chkSaveSimu", "chkPlaySimu"}) {
        EXPECT_EQ(box<QCheckBox>(window, name)->isVisible(), c.shown) << name;
        EXPECT_EQ(box<QCheckBox>(window, name)->isEnabled(), c.canEdit) << name;
    }
}

// The two spellings show that the case of the service user's name does not matter. For "ann" the
// boxes are expected to be enabled although they are hidden, since the two states are set
// independently.
INSTANTIATE_TEST_SUITE_P(Simulation, SimulationBoxes,
                         ::testing::Values(SimulationCase{"BRUME", true, true}, SimulationCase{"brume", false, true},
                                           SimulationCase{"ann", true, false}),
                         [](const ::testing::TestParamInfo<SimulationCase>& info) {
                             return std::string(info.param.user) + (info.param.canEdit ? "_Editing" : "_Viewing");
                         });

TEST_F(CalibrationWindowTest, TheServiceUsersBoxesStoreTheSimulationPermissions)
{
    auto model = editor(editing("brume"));
    frmMain window(*model, false);
    box<QCheckBox>(window, "chkPlaySimu")->click();
    EXPECT_EQ(record().int16(cf::OperParam2), 1);
    // Each permission has its own field, so the box for playing must leave the one for saving at 0
    // until that is clicked too.
    EXPECT_EQ(record().int16(cf::OperParam1), 0);
    box<QCheckBox>(window, "chkSaveSimu")->click();
    EXPECT_EQ(record().int16(cf::OperParam1), 1);
}

TEST_F(CalibrationWindowTest, OnlyTheExactModelVidoHidesTheTwoFrames)
{
    for (const char* model : {"VIDO", "vido", "RADU"}) {
        // Set before the window is made, and a new editor and window follow for each model, so the
        // frames are judged under the setting of this turn.
        setModel(QString::fromLatin1(model));
        auto calibration = editor(editing());
        frmMain window(*calibration, false);
        window.show();
        // The comparison respects case, so "vido" must leave the frames visible just as an
        // unrelated model does.
        const bool hidden = std::string(model) == "VIDO";
        EXPECT_EQ(box<QGroupBox>(window, "Frame3")->isVisible(), !hidden) << model;
        EXPECT_EQ(box<QGroupBox>(window, "Frame2")->isVisible(), !hidden) << model;
        if (hidden)
            testing::screenshot(window, "frmMain-VIDO");
    }
}

// Each caption is what follows the equals sign, with its leading space but without the line end,
// so "= No source" gives " No source". The last line differs from an earlier key only in its
// capital K; the caption must stay " External network", which shows that keys are matched by case.
const std::string Destination = "Tambrel\r\n"
                                "kerrow_serial_number = Unit number:\r\n"
                                "kerrow_scale = <b>Scale</b>\r\n"
                                "kerrow_source = No source\r\n"
                                "kerrow_ext_ina = External network\r\n"
                                "kerrow_ina_incl = Network inside\r\n"
                                "kerrow_prog_sour = Programmable source\r\n"
                                "kerrow_tovik_sour = Second source\r\n"
                                "Kerrow_ext_ina = not this one\r\n";

TEST_F(CalibrationWindowTest, TheDestinationFileRelabelsTheOemEdition)
{
    writeDestination(Destination);
    auto model = editor(editing("brume"));
    frmMain window(*model, true);
    window.show();
    EXPECT_EQ(caption(window, "lblCaption_5"), " Unit number:");
    EXPECT_EQ(caption(window, "lblRange_5"), " <b>Scale</b>");
    // A QLabel by default looks for markup and would render the tags in bold. As plain text the
    // file's words appear exactly as written.
    EXPECT_EQ(box<QLabel>(window, "lblRange_5")->textFormat(), Qt::PlainText);
    EXPECT_EQ(box<QRadioButton>(window, "optImp_0")->text(), " No source");
    EXPECT_EQ(box<QRadioButton>(window, "optImp_1")->text(), " External network");
    EXPECT_EQ(box<QRadioButton>(window, "optImp_2")->text(), " Network inside");
    EXPECT_EQ(box<QRadioButton>(window, "optImp_3")->text(), " Programmable source");
    EXPECT_EQ(box<QRadioButton>(window, "optImp_4")->text(), " Second source");
    // The file has no entry for this box, and its caption is the same under both editions.
    EXPECT_EQ(box<QCheckBox>(window, "chkPlaySimu")->text(), "Allow run HARLO in simulation mode");
    testing::screenshot(window, "frmMain-OEM");
}

TEST_F(CalibrationWindowTest, TheOwnBrandKeepsItsFourCaptionsAndTheSimulationCaption)
{
    writeDestination(Destination);
    auto model = editor(editing("brume"));
    // The same file is in place as for the OEM edition; only the flag differs.
    frmMain window(*model, false);
    window.show();
    EXPECT_EQ(caption(window, "lblCaption_5"), "VARROW serial number:");
    // Three captions come from the file in this edition too: this one and those of optImp_1 and
    // optImp_4, recognisable by their leading space. The serial number label and optImp_0, 2 and 3
    // ignore their entries.
    EXPECT_EQ(caption(window, "lblRange_5"), " <b>Scale</b>");
    EXPECT_EQ(box<QRadioButton>(window, "optImp_0")->text(), "No QX power source");
    EXPECT_EQ(box<QRadioButton>(window, "optImp_1")->text(), " External network");
    EXPECT_EQ(box<QRadioButton>(window, "optImp_2")->text(), "LUMET included in the VARROW");
    EXPECT_EQ(box<QRadioButton>(window, "optImp_3")->text(), "AC Source with Programmable Impedence");
    EXPECT_EQ(box<QRadioButton>(window, "optImp_4")->text(), " Second source");
    EXPECT_EQ(box<QCheckBox>(window, "chkPlaySimu")->text(), "Allow run HARLO in simulation mode");
    testing::screenshot(window, "frmMain-own");
}

} // namespace
} // namespace harlo
