#include "CalibrationEditor.h"
#include "CalibrationFields.h"
#include "Database.h"
#include "Recordset.h"
#include "SourceFixture.h"
#include "clsSourceControl.h"
#include "frmMain.h"

#include <QLineEdit>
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

    setup.Interface_method = 2;
    setup.test_cat = HARLO_TEST_FLICKER; // European limits: the first pair
    SourceControlInputs inputs;
    inputs.setup = &setup;
    inputs.SourceVoltage = 230;
    inputs.SourceFrequency = 50;
    inputs.CurrentLimit = 10;
    clsSourceControl facade(panel, state, link, inputs);
    ASSERT_EQ(facade.check_source(), 2);
    const size_t from = mark();
    float r = 0;
    float x = 0;
    facade.set_source_impedence(r, x);

    EXPECT_TRUE(received(from).contains(QStringLiteral("outp:imp:real 200"))) << received(from).join(" | ").toStdString();
    EXPECT_TRUE(received(from).contains(QStringLiteral("outp:imp:reac 250"))) << received(from).join(" | ").toStdString();
}

} // namespace
} // namespace harlo
