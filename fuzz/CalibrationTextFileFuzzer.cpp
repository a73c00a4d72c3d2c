// The calibration text file, read as the main program and the simulated card
// read it, and written back as the calibration program writes it. Whatever
// numbers and texts a calibration holds (its first line is made from the
// card and the clock), the written file reads back to the same numbers and
// first line; once read back, it writes and reads again unchanged.

#include "CalibrationTextFile.h"
#include "CardSerialText.h"
#include "FuzzSupport.h"
#include "SystemFile.h"

#include <ctime>
#include <optional>

namespace {

using harlo::CalibrationFileError;
using harlo::CalibrationTextFile;
using harlo::fuzz::fail;

// The first line as the calibration program makes it.
void stampAsWritten(CalibrationTextFile& file)
{
    const bool exacqCard = !file.serialQuoted;
    file.cardSerial = harlo::cardSerialText(harlo::HexToValue(file.cardSerial).value_or(0x3054), exacqCard);
    std::tm local{};
    local.tm_year = 124;
    local.tm_mon = 2;
    local.tm_mday = 14;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 9;
    file.date = harlo::calibrationDateText(local);
    file.time = harlo::calibrationTimeText(local);
}

// The numbers and the first line; the texts are compared once read back, as
// the file's rules may rewrite them on the first writing.
bool sameNumbers(const CalibrationTextFile& a, const CalibrationTextFile& b)
{
    harlo::CalibrationValues numbersA = a.values;
    harlo::CalibrationValues numbersB = b.values;
    numbersA.varrowSerial = numbersB.varrowSerial = {};
    numbersA.sourceSerial = numbersB.sourceSerial = {};
    numbersA.calBy = numbersB.calBy = {};
    return numbersA == numbersB && a.cardSerial == b.cardSerial && a.date == b.date && a.time == b.time;
}

CalibrationTextFile writtenAndReread(const CalibrationTextFile& file)
{
    const auto path = harlo::fuzz::systemFolder() / "HARLO calibration.dat";
    harlo::writeCalibrationTextFile(path, file);
    const std::optional<std::string> written = harlo::readSystemFile(path);
    if (!written || *written != file.format())
        fail("the calibration file on disk is not the text written");
    try {
        return CalibrationTextFile::parse(*written);
    } catch (const CalibrationFileError& error) {
        fail(std::string("a written calibration file does not read back: ") + error.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<CalibrationTextFile> read;
    try {
        read = CalibrationTextFile::parse(harlo::fuzz::bytesOf(data, size));
    } catch (const CalibrationFileError&) {
        return 0;
    }
    stampAsWritten(*read);
    const CalibrationTextFile once = writtenAndReread(*read);
    if (!sameNumbers(*read, once))
        fail("a written calibration file reads back to other numbers");
    const CalibrationTextFile twice = writtenAndReread(once);
    if (!sameNumbers(once, twice) || twice.values != once.values)
        fail("a calibration file read back does not write and read again unchanged");
    return 0;
}
