#include "CalibrationEditor.h"
#include "CalibrationFields.h"
#include "CalibrationImport.h"
#include "Database.h"
#include "Form2.h"
#include "Recordset.h"
#include "SourceFixture.h"
#include "WholeFile.h"
#include "clsSourceControl.h"
#include "frmMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>

namespace harlo {
namespace {

namespace cf = db::calibration_field;

// The impedance the editor stores is the number the source is sent: the
// source control passes the stored values on unchanged, in the text a
// source has always been sent.
class PresetSourceTest : public testing::SourceFixture {
protected:
    PresetSourceTest()
    {
        std::memset(&setup, 0, sizeof setup);
        db::Recordset calibration(database, db::Source::Calibration);
        calibration.addNew();
        calibration.setValue(cf::CalibrationNum, 1);
        calibration.update();
    }

    // The main program's copy of the current record's set-up and first pair.
    void takeCalibration()
    {
        db::Recordset calibration(database, db::Source::Calibration);
        calibration.moveLast();
        setup.cal.System_code = calibration.int16(cf::SystemCode);
        setup.cal.Imp_pair[0] = {calibration.single(cf::ImpPair), calibration.single(cf::ImpPair + 1)};
    }

    // What the source receives when a flicker test under computer control
    // sets up its impedance (European limits: the first pair).
    QStringList flickerTestsImpedanceSetUp()
    {
        setup.Interface_method = 2;
        setup.test_cat = HARLO_TEST_FLICKER;
        SourceControlInputs inputs;
        inputs.setup = &setup;
        inputs.SourceVoltage = 230;
        inputs.SourceFrequency = 50;
        inputs.CurrentLimit = 10;
        clsSourceControl facade(panel, state, link, inputs);
        EXPECT_EQ(facade.check_source(), 2);
        const size_t from = mark();
        float r = 0;
        float x = 0;
        facade.set_source_impedence(r, x);
        return received(from);
    }

    db::Database database {db::Database::testDatabaseFile(), db::DatabaseKind::Test};
    setup_struct setup {};
};

TEST_F(PresetSourceTest, TheProgrammableSourcesPresetReachesTheSourceAsStored)
{
    CalibrationEditor editor(database, EditSession::login(QStringLiteral("ann"), QStringLiteral("mip_gate")));
    {
        frmMain window(editor, false);
        window.findChild<QRadioButton*>(QStringLiteral("optImp_3"))->click();
        window.findChild<QLineEdit*>(QStringLiteral("txtRL_1"))->setText(QStringLiteral("250"));
    }
    takeCalibration();
    ASSERT_EQ(setup.cal.System_code, 3);

    const QStringList sent = flickerTestsImpedanceSetUp();
    EXPECT_TRUE(sent.contains(QStringLiteral("outp:imp:real 200"))) << sent.join(" | ").toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("outp:imp:reac 250"))) << sent.join(" | ").toStdString();
}

// The main program's start on the simulated card, as far as its calibration
// goes: simulation chosen, no flag files.
class SimulationStart : public CalibrationImportHost {
public:
    int32_t SelectRunMode(std::optional<int32_t>) override { return 0; }
    bool RealAD() const override { return false; }
    void setReplayOnly() override {}
    void CreateFlagFile(int16_t, const std::filesystem::path&) override {}
};

// The README's paragraph that a sentence begins.
QString readmeParagraph(const QString& beginning)
{
    const QString readme = QString::fromStdString(readWholeFile(HARLO_README).value_or(""));
    const qsizetype start = readme.indexOf(beginning);
    return readme.mid(start, readme.indexOf(QStringLiteral("\n\n"), start) - start).simplified();
}

// The README's way to a flicker test on the network, followed as written:
// the main program has imported the demonstration's calibration; in the
// editor a user name and the edit-lock password, "View/Update calibration
// information", "External LUMET exists", close; the main program starts
// again on the same calibration file, and its next flicker test engages the
// network.
TEST_F(PresetSourceTest, TheReadmesWayToTheFlickerNetworkEngagesItInTheNextFlickerTest)
{
    const QString open = QStringLiteral("View/Update calibration information");
    const QString setUp = QStringLiteral("External LUMET exists");
    const QString steps = readmeParagraph(QStringLiteral("With an operator, the same test runs from the windows:"));
    for (const QString& step : {QStringLiteral("`build/bin/harlol_config`"), QStringLiteral("edit-lock password"),
                                QStringLiteral("press \"%1\"").arg(open), QStringLiteral("choose \"%1\"").arg(setUp)})
        EXPECT_TRUE(steps.contains(step)) << step.toStdString() << "\n" << steps.toStdString();

    const std::filesystem::path demo =
        std::filesystem::path(HARLO_README).parent_path() / "scripts" / "demo" / "HARLO calibration.dat";
    const std::filesystem::path system = folder.path() / "system";
    std::filesystem::create_directories(system);
    std::filesystem::copy_file(demo, system / "HARLO calibration.dat");
    const auto startMainProgram = [&] {
        CardDrivers drivers = CardDrivers::allAbsent();
        CardState card {DaqmxCard, 1, 1, 0, "Dev1", 0};
        SimulationStart start;
        CalibrationState calibrationState;
        CalibrationImport(drivers, card, database, start, calibrationState)
            .LoadCalibration(system / "HARLOZARNL calibration.dat");
    };
    startMainProgram();
    takeCalibration();
    ASSERT_EQ(setup.cal.System_code, 0) << "the demonstration's calibration has no network";

    Form2 login(1);
    login.findChild<QLineEdit*>(QStringLiteral("txtName_0"))->setText(QStringLiteral("ann"));
    login.findChild<QLineEdit*>(QStringLiteral("txtName_1"))->setText(QStringLiteral("mip_gate"));
    for (QPushButton* button : login.findChildren<QPushButton*>()) {
        if (button->text() == open)
            button->click();
    }
    ASSERT_TRUE(login.session() && login.session()->canEdit());
    {
        CalibrationEditor editor(database, *login.session());
        frmMain window(editor, false);
        QRadioButton* choice = nullptr;
        for (QRadioButton* option : window.findChildren<QRadioButton*>()) {
            if (option->text() == setUp)
                choice = option;
        }
        ASSERT_NE(choice, nullptr) << setUp.toStdString();
        choice->click();
        window.close();
    }
    startMainProgram();
    EXPECT_EQ(db::Recordset(database, db::Source::Calibration).recordCount(), 2)
        << "the unchanged file is the stored calibration, not a new one";
    takeCalibration();
    ASSERT_EQ(setup.cal.System_code, 1);

    const QStringList sent = flickerTestsImpedanceSetUp();
    EXPECT_TRUE(sent.contains(QStringLiteral("outp:lumet eng"))) << sent.join(" | ").toStdString();
}

} // namespace
} // namespace harlo
