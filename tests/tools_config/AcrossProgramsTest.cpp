#include "CalibrationEditor.h"
#include "CalibrationFields.h"
#include "EditSession.h"
#include "IniPreparation.h"
#include "LimitEditor.h"
#include "SetupFixture.h"

namespace harlo {
namespace {

namespace cf = db::calibration_field;

// The editor's changes as the main program's next test takes them: its
// setup takes the current calibration, and the preparation fills the
// analysis settings from the setup and the limits table.
class AcrossProgramsTest : public testing::SetupTest {
protected:
    harlo_ini preparedIni()
    {
        EXPECT_TRUE(setup.SaveSetup("Temp"));
        setup.Get_limits();
        app.setup.test_input.margin = 100; // the limits as they stand
        // A 10-cycle window of 50 Hz on eleven channels.
        AcquisitionParameters acquisition;
        acquisition.WindowCycles = 10;
        acquisition.ChannelCount = 11;
        acquisition.SampleRate = 30720.0f;
        acquisition.SamplesPerWindow = 6144.0;
        acquisition.WindowSamples = 6144;
        const IniSources sources {app.setup, 0, acquisition, 50.0f, 230.0f, "Not available", {}};
        const LimitTableRows limits(*database, app.setup.limit_table);
        return prepareIni(sources, harlo_ini {}, limits).ini;
    }
};

TEST_F(AcrossProgramsTest, TheEditorsChangesReachTheNextTestsSettingsAtTheirPlaces)
{
    {
        db::Recordset calibration(*database, db::Source::Calibration);
        calibration.addNew();
        calibration.setValue(cf::CalibrationNum, 1);
        calibration.setValue(cf::ChanScale + 5, 25.0);
        calibration.update();
    }
    const EditSession session = EditSession::login(QStringLiteral("ann"), QStringLiteral("mip_gate"));
    CalibrationEditor calibration(*database, session);
    ASSERT_EQ(calibration.write(cf::ChanOffset + 5, QStringLiteral("-12")), WriteResult::Stored);
    ASSERT_EQ(calibration.write(cf::ChanCoef + 5, QStringLiteral("0.0002")), WriteResult::Stored);
    LimitEditor limits(*database, session);
    constexpr int ClassASteadyItem = 1;
    constexpr int Order3Field = 5; // the limit of order h at field h + 2
    ASSERT_EQ(limits.write(ClassASteadyItem, Order3Field, QStringLiteral("2.75")), WriteResult::Stored);

    form().OptTCat.select(0);  // harmonics
    form().OptTClass.select(0); // Class A
    const harlo_ini ini = preparedIni();

    // Channel 5 carries phase 2's high range, which the analysis reads at
    // 4 x 1 + 3.
    EXPECT_EQ(ini.chan_offset[7], -12);
    EXPECT_FLOAT_EQ(ini.chan_scale[7], 25.0f * 0.0002f) << "scale times coefficient, per A/D point";
    EXPECT_EQ(ini.chan_offset[5], 0);
    EXPECT_EQ(ini.chan_offset[4], 0);
    constexpr int Order3Value = 3; // value k of a limit row is field k + 2
    EXPECT_FLOAT_EQ(ini.steady_limits[Order3Value], 2.75f);
}

} // namespace
} // namespace harlo
