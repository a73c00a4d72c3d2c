#pragma once

#include "PrepareReport.h"
#include "ReportContext.h"

#include <filesystem>
#include <memory>

namespace harlo {

struct AppState;
class ReportTestWindow;
struct RunState;
namespace db {
class Database;
}

// Gathers the report context of the test in hand from the program's state,
// the records the analysis left of it and the test database.
class ReportSources {
public:
    // After a run that measured the fixed reference values the test in hand
    // is the one kept before it (its records, verdict, data file and
    // times). Throws ReportError when no test was kept, or naming the table
    // that cannot be read: the miscellaneous record of standard_limits
    // (harmonics tests) or of the limits table the setup names (flicker
    // tests).
    static std::unique_ptr<ReportContext> gather(const AppState& app, const RunState& run, db::Database& database);

    // The report input file of the test in the program folder's
    // report_files, whole or not at all.
    static ReportResult write(const AppState& app, RunState& run, db::Database* database);

    // The same, with the test's chart pictures drawn first from the test
    // window the report was asked for from, which draws them from the test's
    // records; a picture that cannot be written stops the report before its
    // input file.
    static ReportResult prepare(const AppState& app, RunState& run, db::Database* database,
                                ReportTestWindow& window);
};

} // namespace harlo
