#include "TestNumberWindow.h"

#include "AD_Process.h"
#include "DatabaseError.h"
#include "NumberText.h"
#include "Recordset.h"

#include <cmath>

namespace harlo {
namespace {

std::optional<int32_t> wholeTestNumber(const QString& text)
{
    const std::optional<double> number = parseNumber(text.toStdString());
    if (!number || *number != std::floor(*number) || *number < 0.0 || *number > AD_Process::HighestTestNumber)
        return std::nullopt;
    return static_cast<int32_t>(*number);
}

} // namespace

void TestNumberWindow::openForIni(int32_t highestDataFileNumber)
{
    testLabel = AskedByIniText;
    numBox = QString::number(highestDataFileNumber);
    // Opened again while it waits, it still asks of the tests since it first
    // asked.
    if (state_.TestNumberPending == 0) {
        try {
            recordsAtOpen_ = summaryRecords();
        } catch (const db::DatabaseError&) {
            // Unread, the table counts as empty: its first record is a test's.
            recordsAtOpen_ = 0;
        }
    }
    state_.TestNumberPending = 1;
}

int TestNumberWindow::summaryRecords()
{
    return db::Recordset(testDb_, db::Source::TestSummary).recordCount();
}

std::optional<QString> TestNumberWindow::setTestNumber()
{
    const std::optional<int32_t> number = wholeTestNumber(numBox);
    if (!number)
        return QStringLiteral("Please enter a whole number from 0 to %1.").arg(AD_Process::HighestTestNumber);
    try {
        db::Recordset summary(testDb_, db::Source::TestSummary);
        if (summary.recordCount() > recordsAtOpen_) {
            // A test begun since the window asked keeps its number, as its
            // data file does, in every record and message of its end: the
            // answer numbers the tests prepared after it.
            state_.AnsweredTestNumber = *number;
        } else if (summary.recordCount() > 0) {
            summary.moveLast();
            summary.edit();
            summary.setValue("test_num", *number);
            summary.update();
        } else {
            currentTestNum_ = *number;
        }
    } catch (const db::DatabaseError& error) {
        return QStringLiteral("The test number could not be stored: %1").arg(error.text());
    }
    state_.TestNumberAsked = 1;
    state_.TestNumberPending = 0;
    return std::nullopt;
}

} // namespace harlo
