/*
 * Brings the run's calibration up to date at start-up: a calibration file is read, compared with
 * the installed card, stored as a new record when it differs from the last one, and turned into
 * the values in CalibrationState. LoadCalibration drives it: importFile does the normal work, and
 * the errors caught there lead to useStoredCalibration, which falls back on the last record of the
 * table. Both ways end in WriteSimuDataFlag and setThreePhaseSystem, which read the record that is
 * then current. The card detection must have filled CardState first, because the card code decides
 * which serial is compared and how.
 */
#include "CalibrationImport.h"

#include "AcquisitionMessages.h"
#include "CalibrationFields.h"
#include "CalibrationImportFile.h"
#include "CardSerialText.h"
#include "DatabaseError.h"
#include "DateTimeText.h"
#include "DriverUnavailable.h"
#include "ExacqSerial.h"
#include "Paths.h"
#include "ProgramEnd.h"
#include "Recordset.h"
#include "SystemFile.h"

#include <cmath>

namespace harlo {
namespace {

namespace cf = db::calibration_field;

constexpr int16_t FirstNiDevice = 1;

// Rounds to the nearest MHz, so a clock stored as 19999600 Hz still gives 20 and matches the exact
// comparisons in WriteSimuDataFlag.
int16_t megahertz(int32_t hertz)
{
    return static_cast<int16_t>(std::nearbyint(hertz / 1000000.0));
}

std::string shownText(const QVariant& value)
{
    return dateOrTimeText(value).value_or(value.toString()).toStdString();
}

} // namespace

std::filesystem::path CalibrationState::simulationFolder() const
{
    // An empty SimuDataDir means that WriteSimuDataFlag has chosen no folder, which is also the
    // case whenever a real card is used.
    return SimuDataDir.empty() ? Paths::inProgram(Paths::SimuDataFolder) : SimuDataDir;
}

bool CalibrationImport::exacqFamily() const { return isExacqFamily(card_.CardCode); }

std::string CalibrationImport::exacqSerialText()
{
    ExacqBoardInfo info;
    drivers_.exacq->XDA_Board_GetInfo(card_.ExacqBoard, info, static_cast<int32_t>(info.bytes.size()));
    return harlo::exacqSerialText(info);
}

int32_t CalibrationImport::dataqSerial()
{
    Dataq& dataq = *drivers_.dataq;
    DataqInfo info;
    dataq.di_open();
    dataq.di_info32(info);
    dataq.di_close();
    return info.serial();
}

// Returns only when the operator goes on; the answer No ends the program. Both texts must already
// be in the same form, as they are shown side by side.
void CalibrationImport::askOnMismatch(const std::string& fileCard, const std::string& computerCard)
{
    const std::string text = "The calibration data is for A/D card #" + fileCard
                             + "\nbut the A/D card in this computer is #" + computerCard
                             + "\nDo you want to continue?  The tests may be invalid.";
    if (showAcquisitionMessage("A/D card mismatch", text, PromptButtons::YesNo) == PromptAnswer::No)
        ProgramEnd::now(ExitFailed);
}

void CalibrationImport::LoadCalibration(const std::filesystem::path& file)
{
    // The scope ends this recordset before importFile or useStoredCalibration opens its own on the
    // same table. For an empty table lastOperParam2 stays without a value, which SelectRunMode
    // must tell apart from a stored 0.
    card_.NiDevice = FirstNiDevice;
    std::optional<int32_t> lastOperParam2;
    {
        db::Recordset calibration(testDb_, db::Source::Calibration);
        if (calibration.recordCount() > 0) {
            calibration.moveLast();
            lastOperParam2 = calibration.int16(cf::OperParam2);
        }
    }
    int32_t computerCard = host_.SelectRunMode(lastOperParam2);
    // Without real acquisition the detected card no longer counts. Clearing the code here, before
    // the first family test, keeps the steps below from asking a card for its serial and makes
    // setThreePhaseSystem leave its value alone.
    if (!host_.RealAD())
        card_.CardCode = NoCard;
    const std::string exacqSerial = exacqFamily() ? exacqSerialText() : std::string();

    const std::filesystem::path source = CalibrationImportFile::source(file);
    const std::string named = "The calibration file " + source.string();
    try {
        // The DATAQ serial read here replaces the one from SelectRunMode. The read stands inside
        // the try so that an absent driver leads to the stored calibration instead of ending the
        // import.
        if (card_.CardCode == DataqCard)
            computerCard = dataqSerial();
        importFile(source, computerCard, exacqSerial);
    } catch (const CalibrationFileError& error) {
        // The same error type covers a missing file and a file that was refused; whether the name
        // exists decides which of the two the operator is told.
        if (!nameTaken(source))
            useStoredCalibration(computerCard, "There is no calibration file: neither " + file.string() + " nor "
                                                   + source.string() + " is there.");
        else
            useStoredCalibration(computerCard, named + " is refused: " + error.what() + ".");
    } catch (const db::DatabaseError& error) {
        useStoredCalibration(computerCard, named + " cannot be stored: " + error.text().toStdString() + ".");
    } catch (const DriverUnavailable& error) {
        useStoredCalibration(computerCard, named + " cannot be checked against the card: " + error.what() + ".");
    }
}

void CalibrationImport::importFile(const std::filesystem::path& file, int32_t computerCard,
                                   const std::string& exacqSerial)
{
    const CalibrationImportFile calibration = CalibrationImportFile::read(file, exacqFamily());
    // Exacq serials are compared as text, the others as numbers. A computerCard of 0 means that no
    // serial is known, as in simulation, and then nothing is asked. The question comes before the
    // table is opened, so a No leaves no new record behind.
    if (exacqFamily()) {
        if (calibration.serialAsRead != exacqSerial)
            askOnMismatch(calibration.serialAsRead, exacqSerial);
    } else if (calibration.cardNumber != computerCard && computerCard > 0) {
        askOnMismatch(hexText(calibration.cardNumber), hexText(computerCard));
    }

    db::Recordset record(testDb_, db::Source::Calibration);
    int32_t number = 1;
    // Only the last record is compared. Starting again with the same file therefore reuses its
    // number, while a return to an older calibration is stored once more under a new number. An
    // empty table starts at 1; after a last record 7 the new one is 8.
    if (record.recordCount() > 0) {
        record.moveLast();
        if (calibration.isStoredIn(record)) {
            state_.CalibrateNum = record.int16(cf::CalibrationNum);
            deriveFromCurrent(record);
            return;
        }
        number = record.int16(cf::CalibrationNum) + 1;
    }
    record.addNew();
    record.setValue(cf::CalibrationNum, number);
    calibration.setFields(record);
    record.update();
    // deriveFromCurrent reads whichever record is current, so the recordset has to stand on the
    // new one first.
    record.moveLast();
    state_.CalibrateNum = static_cast<int16_t>(number);
    deriveFromCurrent(record);
}

// The current record gives the three-phase choice and the simulation folder.
void CalibrationImport::deriveFromCurrent(const db::Recordset& current)
{
    setThreePhaseSystem(current);
    WriteSimuDataFlag(megahertz(current.int32(cf::BaseFreq)));
}

// Only the NI-DAQ card takes the choice from the calibration: a sixth channel coefficient other
// than 0 means three-phase. For four other codes the card itself settles it, and the remaining
// codes keep the value already in the state.
void CalibrationImport::setThreePhaseSystem(const db::Recordset& current)
{
    switch (card_.CardCode) {
    case NiDaqCard: state_.ThreePhaseSystem = current.single(cf::ChanCoef + 5) != 0.0f; break;
    case ExacqCard:
    case DaqmxCard: state_.ThreePhaseSystem = false; break;
    case ExacqThreePhaseCard:
    case DaqmxFastCard: state_.ThreePhaseSystem = true; break;
    default: break;
    }
}

// The operator learns why the file was not taken and, when a calibration is
// stored, that the tests go on with it.
void CalibrationImport::useStoredCalibration(int32_t computerCard, const std::string& why)
{
    db::Recordset record(testDb_, db::Source::Calibration);
    std::string text = "Please install A/D card's calibration file in the root directory\n\n" + why;
    if (record.recordCount() > 0) {
        record.moveLast();
        text += "\nThe tests use the stored calibration #" + std::to_string(record.int16(cf::CalibrationNum)) + " of "
                + shownText(record.value(cf::Date)) + " " + shownText(record.value(cf::Time)) + ".";
    }
    showAcquisitionMessage("Missing calibration data", text, PromptButtons::Ok, PromptIcon::Information);
    // With an empty table there is nothing to derive, so the method leaves CalibrationState as it
    // was and only switches the program to replay.
    if (record.recordCount() == 0) {
        showAcquisitionMessage("Calibration data missing",
                               "No calibration data exists.  Program can only be used for replay. If you have an "
                               "existing\ncalibration from HARLO 1.x, please run config.exe first then run this "
                               "program.",
                               PromptButtons::Ok);
        host_.setReplayOnly();
        return;
    }
    record.moveLast();
    WriteSimuDataFlag(megahertz(record.int32(cf::BaseFreq)));
    // Asks only when both serials are known. An Exacq card arrives here with the serial 0 from the
    // detection, so its stored calibration is taken without a question.
    const int32_t stored = record.int32(cf::PcCard);
    if (stored != computerCard && stored > 0 && computerCard > 0)
        askOnMismatch(hexText(stored), hexText(computerCard));
    state_.CalibrateNum = record.int16(cf::CalibrationNum);
    setThreePhaseSystem(record);
}

// With a real card the clock is ignored and only the DATAQ card gets the flag file. In simulation
// the clock decides both the folder and the flag: 16 creates it, 20 deletes it, and any other
// value leaves both untouched.
void CalibrationImport::WriteSimuDataFlag(int16_t megahertz)
{
    const std::filesystem::path flag = Paths::inSystem(Paths::AverageFlag);
    if (host_.RealAD()) {
        host_.CreateFlagFile(card_.CardCode == DataqCard ? 1 : 0, flag);
        return;
    }
    if (megahertz == 16) {
        state_.SimuDataDir = Paths::inProgram(Paths::SimuDataFolder);
        host_.CreateFlagFile(1, flag);
    } else if (megahertz == 20) {
        state_.SimuDataDir = Paths::inProgram(Paths::SimuDataPciFolder);
        host_.CreateFlagFile(0, flag);
    }
}

} // namespace harlo
