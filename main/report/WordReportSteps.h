#pragma once

#include "ReportSteps.h"

namespace harlo {

struct AppState;
struct RunState;
namespace db {
class Database;
}

// The report window's steps in the program: the input file and chart
// pictures of the test in hand (the one whose window asked for the
// report), then its document from the builder inside the program.
class WordReportSteps final : public ReportSteps {
public:
    WordReportSteps(const AppState& app, RunState& run, db::Database* database);

    ReportResult prepare(int32_t testNumber, ReportTestWindow& window) override;
    BuildOutcome build(const std::filesystem::path& inputFile) override;

private:
    const AppState& app_;
    RunState& run_;
    db::Database* database_;
};

} // namespace harlo
