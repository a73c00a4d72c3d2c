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
    // The card, chosen in cardtype.txt as the lab's card selection writes it.
    void useCard(SimCardConfig config)
    {
        writeCardType(cardWordOf(config.family) + "\r\n");
        cards = simulated(config, sineSignal(1.0));
    }
    // The simulated Exacq card that the README has the tool tried on, set
    // up as the README does.
    void useDemonstrationCard()
    {
        std::filesystem::copy_file(HARLO_DEMO_DIR "/simcard-exacq.ini", program.path() / Paths::SimCardFile);
        writeCardType("EXACQ\r\n");
        installExacqDriver();
        cards = SimulatedCards::load(program.path(), system.path(), clock);
    }
    static std::string cardWordOf(SimFamily family)
    {
        switch (family) {
        case SimFamily::Exacq: return "EXACQ";
        case SimFamily::Daqmx: return "MNI";
        default: return "NI";
        }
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
