/*
 * Turns a calibration text file into what one database record stores. read has
 * CalibrationTextFile::parse split and check the bytes, then derives the card number and converts
 * date and time as their columns take them. isStoredIn compares, and setFields stores, those same
 * converted values, so both work on one form of the data.
 */
#include "CalibrationImportFile.h"

#include "CalibrationFields.h"
#include "CalibrationValueFields.h"
#include "CardSerialText.h"
#include "FieldValue.h"
#include "Paths.h"
#include "Recordset.h"
#include "SystemFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace harlo {
namespace {

namespace cf = db::calibration_field;

std::string firstLineOf(const std::string& content)
{
    return content.substr(0, content.find_first_of("\r\n"));
}

// The text comes from parse, which has already put an unquoted serial through a 32-bit number.
// from_chars stops at the first character it cannot use, so the end test is what refuses "12a"
// instead of taking it as 12.
int32_t decimalCardNumber(const std::string& text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw CalibrationFileError("the card serial \"" + text + "\" is not a number");
    return value;
}

// Exacq serials are decimal digits read as hexadecimal, so that the
// calibration window shows the same digits again.
int32_t cardNumberOf(const CalibrationTextFile& file, bool exacqCard)
{
    const std::string& text = file.cardSerial;
    if (!file.serialQuoted)
        return decimalCardNumber(text);
    // This must come before the hexadecimal reading, which would take "ABC" as 2748. An empty text
    // also counts as having no digit.
    if (exacqCard && std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    const std::optional<int32_t> value = HexToValue(text);
    if (!value)
        throw CalibrationFileError("the card serial \"" + text + "\" is not hexadecimal");
    return *value;
}

QVariant asField(int ordinal, const std::string& text)
{
    const db::SourceDefinition& table = db::definition(db::Source::Calibration);
    return db::toFieldValue(table.columns.at(ordinal), QString::fromStdString(text));
}

} // namespace

std::filesystem::path CalibrationImportFile::source(const std::filesystem::path& importFile)
{
    if (nameTaken(importFile))
        return importFile;
    return importFile.parent_path() / Paths::CalibrationOutputFile;
}

CalibrationImportFile CalibrationImportFile::read(const std::filesystem::path& file, bool exacqCard)
{
    std::string refusal;
    const std::optional<std::string> content = readOwnedSystemFile(file, refusal);
    // An empty refusal is taken to mean that nothing was there to read.
    if (!content)
        throw CalibrationFileError(refusal.empty() ? "there is no such file" : refusal);
    CalibrationImportFile result;
    result.text = CalibrationTextFile::parse(*content);
    result.cardNumber = cardNumberOf(result.text, exacqCard);
    // parse has rewritten an unquoted serial as a plain number, so the whole first line is shown
    // instead, in the file's own bytes.
    result.serialAsRead = result.text.serialQuoted ? result.text.cardSerial : firstLineOf(*content);
    result.date = asField(cf::Date, result.text.date);
    result.time = asField(cf::Time, result.text.time);
    return result;
}

bool CalibrationImportFile::isStoredIn(const db::Recordset& record) const
{
    return record.value(cf::Date) == date && record.int32(cf::PcCard) == cardNumber && record.value(cf::Time) == time;
}

void CalibrationImportFile::setFields(db::Recordset& record) const
{
    record.setValue(cf::PcCard, cardNumber);
    record.setValue(cf::Date, date);
    record.setValue(cf::Time, time);
    setCalibrationValueFields(record, text.values);
}

} // namespace harlo
