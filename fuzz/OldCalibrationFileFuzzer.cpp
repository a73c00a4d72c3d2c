// The old system's calibration file (cal3c.dat), converted into the first
// calibration of a test database as the configuration editor converts it: a
// file either becomes one new calibration record with its header lines, or
// is refused with the reason and changes nothing.

#include "Database.h"
#include "FirstCalibration.h"
#include "FuzzSupport.h"
#include "Paths.h"
#include "Recordset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <filesystem>

namespace {

using namespace harlo;
using fuzz::fail;

db::Database* database = nullptr;

int records(db::Source source) { return db::Recordset(*database, source).recordCount(); }

QString firstHeaderLine()
{
    db::Recordset headers(*database, db::Source::HeaderFooter);
    if (headers.recordCount() == 0)
        return {};
    headers.moveLast();
    return headers.text(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    fuzz::scratchFolder();
    std::filesystem::create_directories(Paths::inProgram(Paths::DatabaseFolder));
    std::filesystem::create_directories(Paths::inSystem(Paths::OldCalibrationFile).parent_path());
    // Closed before the application ends, in the reverse order.
    static db::Database test(db::Database::testDatabaseFile(), db::DatabaseKind::Test);
    database = &test;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = Paths::inSystem(Paths::OldCalibrationFile);
    fuzz::writeFile(file, fuzz::bytesOf(data, size));
    const int calibrations = records(db::Source::Calibration);
    const QString header = firstHeaderLine();

    QString refusal;
    const QDateTime now(QDate(2026, 12, 15), QTime(7, 8, 9));
    const int result = FirstCalibration::ConvertOldCalibration(*database, file, "harlol_config", now, refusal);
    if (result == 2) {
        if (records(db::Source::Calibration) != calibrations + 1)
            fail("a converted old calibration file did not add one calibration record");
        // The next input starts from the table as it was.
        db::Recordset added(*database, db::Source::Calibration);
        added.moveLast();
        added.deleteCurrent();
        return 0;
    }
    if (result != 0)
        fail("the conversion gave " + std::to_string(result));
    if (refusal.isEmpty())
        fail("a refused old calibration file gives no reason");
    if (records(db::Source::Calibration) != calibrations || firstHeaderLine() != header)
        fail("a refused old calibration file changed the database: " + refusal.toStdString());
    return 0;
}
