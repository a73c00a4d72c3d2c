#pragma once

#include "CardsTesting.h"
#include "Database.h"
#include "FrequencyTuning.h"
#include "Recordset.h"

#include <optional>

namespace harlo::testing {

// A simulated card of a family with a 50 Hz sine on channel 0, the test
// database of the program folder, and the tuning tool's rules over both.
class TuningTest : public CardsTest {
protected:
    void SetUp() override
    {
        CardsTest::SetUp();
        std::filesystem::create_directories(Paths::inProgram(Paths::DatabaseFolder));
    }
    void useCard(SimCardConfig config)
    {
        cards = simulated(config, sineSignal(1.0));
    }
    std::unique_ptr<FrequencyTuning> tuning(bool calMode = false)
    {
        return std::make_unique<FrequencyTuning>(cards.drivers, calMode, clock);
    }
    // A calibration record as the import leaves it.
    void addCalibration(int32_t baseFreq)
    {
        db::Database database(db::Database::testDatabaseFile(), db::DatabaseKind::Test);
        db::Recordset calibration(database, db::Source::Calibration);
        calibration.addNew();
        calibration.setValue("calibration_num", calibration.recordCount() + 1);
        calibration.setValue("BaseFreq", baseFreq);
        calibration.update();
    }

    SimulatedCards cards {CardDrivers::allAbsent(), nullptr};
};

} // namespace harlo::testing
