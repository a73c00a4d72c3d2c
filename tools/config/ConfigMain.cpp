/*
 * Carries out the steps of the start that may have to speak to the operator. firstCalibration
 * looks for a record, tries the text file only on an empty table and the old file only when the
 * first attempt gave 0, then asks whether to go on. The result number both picks the question and
 * goes back to the caller. An opening error is told here and becomes a null pointer, while a
 * DatabaseError in firstCalibration passes through to the caller, for whom tellStopped words it.
 */
#include "ConfigMain.h"

#include "CalibrationImportFile.h"
#include "Database.h"
#include "DatabaseError.h"
#include "FirstCalibration.h"
#include "Paths.h"
#include "Prompt.h"
#include "Recordset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <array>

namespace harlo {
namespace {

// The two texts become the two lines of one message. Plain literals let the table below be
// constexpr.
struct Question {
    const char* title;
    const char* first;
    const char* second;
};

// By the result of the first calibration: none, imported, converted.
constexpr std::array<Question, 3> Questions {{
    {"Conversion failed",
     "No calibration data found.  You must perform a calibration before viewing/editing calibration information.",
     "Would you like to review the limit information?"},
    {"Calibration data loaded", "The calibration information has been loaded into database.",
     "Would you like to review the calibration information?"},
    {"Conversion completed", "The existing calibration information has been converted for HARLO 3.0.",
     "Would you like to review the calibration information?"},
}};

// The messages of the start name the program as it was started.
QString title() { return QCoreApplication::applicationName(); }

// A calibration file that is there but is not taken, named with the reason,
// so that "No calibration data found" does not stand alone.
void tellNotStored(const QString& whatHappened, const std::filesystem::path& file, const QString& refusal)
{
    // The loaders leave the refusal empty when they took the file or found none, and neither case
    // needs a warning here.
    if (refusal.isEmpty())
        return;
    // The path is filled in before the refusal is appended, so a percent sign in the reason is not
    // taken for a placeholder.
    Prompt::instance().message(title(),
                               whatHappened.arg(QString::fromStdString(file.string()))
                                   + QStringLiteral(", and nothing is stored: ") + refusal,
                               PromptButtons::Ok, PromptIcon::Warning);
}

} // namespace

std::filesystem::path ConfigMain::databaseFile(const std::filesystem::path& backupDir)
{
    if (!backupDir.empty())
        Prompt::instance().message(title(), QStringLiteral("Backup directory is ") + QString::fromStdString(backupDir));
    return db::Database::testDatabaseFile(backupDir);
}

std::unique_ptr<db::Database> ConfigMain::openDatabase(const std::filesystem::path& file)
{
    try {
        return std::make_unique<db::Database>(file, db::DatabaseKind::Test);
    } catch (const db::DatabaseError& error) {
        // Both values go into one arg call, which replaces them in a single pass; chained calls
        // would also replace a "%2" that happened to stand in the path.
        Prompt::instance().message(title(),
                                   QStringLiteral("The database %1 cannot be opened: %2")
                                       .arg(QString::fromStdString(file.string()), error.cause()),
                                   PromptButtons::Ok, PromptIcon::Critical);
        return nullptr;
    }
}

void ConfigMain::tellStopped(const db::Database& database, const db::DatabaseError& error)
{
    const QString file = QString::fromStdString(database.file().string());
    // A lock ends when the other program is done, so it gets the advice to start again; other
    // errors show their own text.
    const QString text =
        error.isLocked()
            ? QStringLiteral("The database %1 is locked: another program is writing to it. Nothing is stored; "
                             "start %2 again once that program is done.")
                  .arg(file, title())
            : QStringLiteral("The database %1 cannot be read: %2").arg(file, error.text());
    Prompt::instance().message(title(), text, PromptButtons::Ok, PromptIcon::Critical);
}

std::optional<int> ConfigMain::firstCalibration(db::Database& database, const QString& programName)
{
    // An existing record gives 1 without a message or question. This temporary recordset is gone
    // before the loaders open their own.
    if (db::Recordset(database, db::Source::Calibration).recordCount() > 0)
        return 1;
    const std::filesystem::path textFile = Paths::inSystem(Paths::CalibrationImportFile);
    QString refusal;
    int result = FirstCalibration::LoadCalibrationTextFile(database, textFile, refusal);
    // Told before the second attempt, because ConvertOldCalibration clears the same refusal when
    // it begins.
    tellNotStored(QStringLiteral("The calibration text file %1 is not imported"),
                  CalibrationImportFile::source(textFile), refusal);
    if (result == 0) {
        const std::filesystem::path oldFile = Paths::inSystem(Paths::OldCalibrationFile);
        result = FirstCalibration::ConvertOldCalibration(database, oldFile, programName,
                                                         QDateTime::currentDateTime(), refusal);
        tellNotStored(QStringLiteral("The old calibration file %1 is not converted"), oldFile, refusal);
    }
    // The table's order must follow the loaders' results: 0 nothing stored, 1 imported, 2
    // converted.
    const Question& question = Questions.at(result);
    const QString text = QString::fromLatin1(question.first) + QStringLiteral("\r\n") + QString::fromLatin1(question.second);
    // The question comes after the record is stored. Answering No ends this start but keeps the
    // record, so the next start finds it and does not ask again.
    if (Prompt::instance().message(QString::fromLatin1(question.title), text, PromptButtons::YesNo,
                                   PromptIcon::Question)
        == PromptAnswer::No)
        return std::nullopt;
    return result;
}

} // namespace harlo
