#include "CalibrationImport.h"

#include "AcquisitionMessages.h"
#include "CalibrationFields.h"
#include "CalibrationTextFile.h"
#include "CardSerialText.h"
#include "DatabaseError.h"
#include "DriverUnavailable.h"
#include "ExacqSerial.h"
#include "FieldValue.h"
#include "Paths.h"
#include "ProgramEnd.h"
#include "Recordset.h"
#include "SystemFile.h"

#include <QDate>
#include <QTime>
#include <cctype>
#include <cmath>

namespace harlo {
namespace {

namespace cf = db::calibration_field;

// Anything that sends the import to its failure path.
class ImportFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int16_t FirstNiDevice = 1;

std::string firstLineOf(const std::string& content)
{
    return content.substr(0, content.find_first_of("\r\n"));
}

// The calibration's card number: hexadecimal digits, or for the old files
// without quotes a decimal number. Exacq serials are decimal digits read as
// hexadecimal, so that the calibration window shows the same digits again.
int32_t fileCardNumber(const CalibrationTextFile& file, bool exacq)
{
    if (!file.serialQuoted)
        return std::stoi(file.cardSerial);
    const std::string& text = file.cardSerial;
    if (exacq && std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    const std::optional<int32_t> value = HexToValue(text);
    if (!value)
        throw ImportFailed("the card serial \"" + text + "\" is not hexadecimal");
    return *value;
}

// The field value a text of the file gives the field, as the table would
// take it; throws DatabaseError for a text that is no date or time.
QVariant asField(int ordinal, const std::string& text)
{
    const db::SourceDefinition& table = db::definition(db::Source::Calibration);
    return db::toFieldValue(table.columns.at(ordinal), QString::fromStdString(text));
}

int16_t megahertz(int32_t hertz)
{
    return static_cast<int16_t>(std::nearbyint(hertz / 1000000.0));
}

void setValues(db::Recordset& record, const CalibrationValues& v)
{
    for (int n = 0; n < cf::Channels; ++n) {
        record.setValue(cf::ChanScale + n, v.chanScale[n]);
        record.setValue(cf::ChanOffset + n, v.chanOffset[n]);
        record.setValue(cf::ChanCoef + n, v.chanCoef[n]);
        record.setValue(cf::ImpPair + n, v.impPair[n]);
    }
    for (int n = 0; n < 3; ++n)
        record.setValue(cf::MaxRange + n, v.maxRange[n]);
    record.setValue(cf::BaseFreq, v.baseFreq);
    record.setValue(cf::SystemCode, v.systemCode);
    record.setValue(cf::ExternalCT, v.externalCT);
    record.setValue(cf::VarrowSerial, QString::fromStdString(v.varrowSerial));
    record.setValue(cf::SourceSerial, QString::fromStdString(v.sourceSerial));
    record.setValue(cf::CalBy, QString::fromStdString(v.calBy));
}

} // namespace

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

void CalibrationImport::askOnMismatch(const std::string& fileCard, const std::string& computerCard)
{
    const std::string text = "The calibration data is for A/D card #" + fileCard
                             + "\nbut the A/D card in this computer is #" + computerCard
                             + "\nDo you want to continue?  The tests may be invalid.";
    if (showAcquisitionMessage("A/D card mismatch", text, PromptButtons::YesNo) == PromptAnswer::No)
        ProgramEnd::now(1);
}

void CalibrationImport::LoadCalibration(const std::filesystem::path& file)
{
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
    if (!host_.RealAD())
        card_.CardCode = NoCard;
    const std::string exacqSerial = exacqFamily() ? exacqSerialText() : std::string();

    std::filesystem::path source = file;
    if (!isRegularFileNoFollow(source))
        source = file.parent_path() / Paths::CalibrationOutputFile;
    try {
        if (card_.CardCode == DataqCard)
            computerCard = dataqSerial();
        importFile(source, computerCard, exacqSerial);
    } catch (const ImportFailed&) {
        useStoredCalibration(computerCard);
    } catch (const CalibrationFileError&) {
        useStoredCalibration(computerCard);
    } catch (const db::DatabaseError&) {
        useStoredCalibration(computerCard);
    } catch (const DriverUnavailable&) {
        useStoredCalibration(computerCard);
    }
}

void CalibrationImport::importFile(const std::filesystem::path& file, int32_t computerCard,
                                   const std::string& exacqSerial)
{
    // Only a file of this user (or root) is trusted: it changes every
    // measurement.
    const std::optional<std::string> content = readOwnedSystemFile(file);
    if (!content)
        throw ImportFailed("the calibration file cannot be read");
    const CalibrationTextFile calibration = CalibrationTextFile::parse(*content);
    const int32_t fileCard = fileCardNumber(calibration, exacqFamily());

    if (exacqFamily()) {
        const std::string asRead = calibration.serialQuoted ? calibration.cardSerial : firstLineOf(*content);
        if (asRead != exacqSerial)
            askOnMismatch(asRead, exacqSerial);
    } else if (fileCard != computerCard && computerCard > 0) {
        askOnMismatch(hexText(fileCard), hexText(computerCard));
    }

    const QVariant date = asField(cf::Date, calibration.date);
    const QVariant time = asField(cf::Time, calibration.time);
    db::Recordset record(testDb_, db::Source::Calibration);
    int32_t number = 1;
    if (record.recordCount() > 0) {
        record.moveLast();
        if (record.value(cf::Date) == date && record.int32(cf::PcCard) == fileCard && record.value(cf::Time) == time) {
            state_.CalibrateNum = record.int16(cf::CalibrationNum);
            deriveFromCurrent(record);
            return;
        }
        number = record.int16(cf::CalibrationNum) + 1;
    }
    record.addNew();
    record.setValue(cf::CalibrationNum, number);
    record.setValue(cf::PcCard, fileCard);
    record.setValue(cf::Date, date);
    record.setValue(cf::Time, time);
    setValues(record, calibration.values);
    record.update();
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

void CalibrationImport::useStoredCalibration(int32_t computerCard)
{
    showAcquisitionMessage("Missing calibration data", "Please install A/D card's calibration file in the root directory",
                           PromptButtons::Ok, PromptIcon::Information);
    db::Recordset record(testDb_, db::Source::Calibration);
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
    const int32_t stored = record.int32(cf::PcCard);
    if (stored != computerCard && stored > 0 && computerCard > 0)
        askOnMismatch(hexText(stored), hexText(computerCard));
    state_.CalibrateNum = record.int16(cf::CalibrationNum);
    setThreePhaseSystem(record);
}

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
