#pragma once

#include "CardDrivers.h"
#include "CardState.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace harlo {
namespace db {
class Database;
class Recordset;
}

// What the calibration import needs of the program's start-up: the run-mode
// choice (real acquisition or simulation) and its flag files.
class CalibrationImportHost {
public:
    virtual ~CalibrationImportHost() = default;
    // lastOperParam2: field oper_param2 of the last Calibration record,
    // nothing for an empty table. The card serial when real acquisition is
    // chosen, else 0; may end the program.
    virtual int32_t SelectRunMode(std::optional<int32_t> lastOperParam2) = 0;
    virtual bool RealAD() const = 0;
    // No calibration at all: SimuMode 2, "REPLAY ONLY".
    virtual void setReplayOnly() = 0;
    // Creates (1) or deletes (0) a flag file; the defaults file's DC removal
    // method may replace the choice.
    virtual void CreateFlagFile(int16_t flag, const std::filesystem::path& path) = 0;
};

// What the import derives from the current calibration for the whole run.
struct CalibrationState {
    int16_t CalibrateNum = 0;
    bool ThreePhaseSystem = false;
    std::filesystem::path SimuDataDir;

    // Where a test without a card reads its recorded samples: the folder
    // that the calibration's base clock chose, else the plain SimuData
    // folder (a clock of neither 16 nor 20 MHz chooses none).
    std::filesystem::path simulationFolder() const;
};

// Imports the calibration text file into table Calibration at start-up,
// checks that it belongs to this computer's card, and derives the values of
// the run from the current calibration. Without a file it can take the last
// stored calibration holds, and the operator is told why and which one;
// without either the program can only replay.
class CalibrationImport {
public:
    CalibrationImport(CardDrivers& drivers, CardState& card, db::Database& testDb, CalibrationImportHost& host,
                      CalibrationState& state)
        : drivers_(drivers), card_(card), testDb_(testDb), host_(host), state_(state)
    {
    }

    // `file` is the name the importers read; when it is missing, the file
    // under the name the calibration program writes, in the same folder.
    void LoadCalibration(const std::filesystem::path& file);
    void WriteSimuDataFlag(int16_t megahertz);

private:
    void importFile(const std::filesystem::path& file, int32_t computerCard, const std::string& exacqSerial);
    // `why`: the file not taken and the reason, for the operator.
    void useStoredCalibration(int32_t computerCard, const std::string& why);
    void deriveFromCurrent(const db::Recordset& current);
    void setThreePhaseSystem(const db::Recordset& current);
    void askOnMismatch(const std::string& fileCard, const std::string& computerCard);
    std::string exacqSerialText();
    int32_t dataqSerial();
    bool exacqFamily() const;

    CardDrivers& drivers_;
    CardState& card_;
    db::Database& testDb_;
    CalibrationImportHost& host_;
    CalibrationState& state_;
};

} // namespace harlo
