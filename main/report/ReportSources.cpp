#include "ReportSources.h"

#include "AppState.h"
#include "Database.h"
#include "DatabaseError.h"
#include "LimitFields.h"
#include "MiscLimits.h"
#include "Paths.h"
#include "ProgramInfo.h"
#include "RecordFields.h"
#include "Recordset.h"
#include "ReportError.h"
#include "ReportPictures.h"
#include "RunState.h"
#include "Schema.h"
#include "TestInHand.h"
#include "TestWindowServices.h"

#include <utility>

namespace harlo {

namespace lf = db::limits::field;

namespace {

std::string footer()
{
    return std::string(ProgramInfo::CompanyName) + " " + ProgramInfo::ProductName + " V" +
           std::to_string(ProgramInfo::Major) + "." + std::to_string(ProgramInfo::Minor) + "." +
           std::to_string(ProgramInfo::Revision);
}

// The two customer lines of the last record of header_footer; empty lines
// when the table is empty.
void readCustomerLines(db::Database& database, ReportContext& context)
{
    db::Recordset table(database, db::Source::HeaderFooter);
    if (table.recordCount() == 0)
        return;
    table.moveLast();
    context.customerLine1 = table.text(QStringLiteral("header1")).toStdString();
    context.customerLine2 = table.text(QStringLiteral("header2")).toStdString();
}

// The flicker limits of the miscellaneous record of the limits table the
// setup names, without the margin.
FlickerLimits readFlickerLimits(db::Database& database, int16_t limitTable)
{
    const std::optional<db::Source> source = db::limitsTable(limitTable);
    if (!source)
        throw ReportError("The setup names limits table " + std::to_string(limitTable) + ", which does not exist.");
    db::Recordset table(database, *source);
    if (table.recordCount() == 0)
        throw db::DatabaseError(db::DatabaseError::Kind::NoCurrentRecord,
                                QStringLiteral("Table %1 holds no record.").arg(table.definition().name));
    table.moveLast();
    return {table.single(lf::DmaxLimit), table.single(lf::DcLimit), table.single(lf::PstLimit),
            table.single(lf::PltLimit)};
}

// A run that measured the fixed reference values is no test: once its
// records are the run's, the report is that of the test kept before it, or
// none at all, so that no test's report is written over with a measuring
// run's records.
const TestInHand* keptTest(const AppState& app, const RunState& run)
{
    if (!TestInHand::measuringRunInHand(app))
        return nullptr;
    const TestInHand* kept = TestInHand::keptBeside(run);
    if (!kept)
        throw ReportError("The report cannot be made: " + std::string(OnlyMeasuredText) + ".");
    return kept;
}

void copyRecords(const AppState& app, const TestInHand& test, const AnalysisRecords& analysis,
                 ReportRecords& records)
{
    records.version = app.version;
    records.setup = app.setup;
    records.ini = test.ini;
    records.harmonicVar = test.harmonicVar;
    records.input = analysis.input;
    records.output = analysis.output;
    records.stats = analysis.stats;
    records.outputF = analysis.output_f;
}

// The test window draws its charts from the run's records: the kept test's
// stand in their place while it draws them for the report.
class KeptRecordsInPlace {
public:
    explicit KeptRecordsInPlace(RunState& run) : run_(run), kept_(TestInHand::keptBeside(run) != nullptr)
    {
        if (kept_)
            std::swap(run_.records, run_.LastTest->records);
    }
    ~KeptRecordsInPlace()
    {
        if (kept_)
            std::swap(run_.records, run_.LastTest->records);
    }
    KeptRecordsInPlace(const KeptRecordsInPlace&) = delete;
    KeptRecordsInPlace& operator=(const KeptRecordsInPlace&) = delete;

private:
    RunState& run_;
    bool kept_;
};

void exportPictures(const AppState& app, RunState& run, const ReportRecords& records, ReportTestWindow& window,
                    const std::filesystem::path& folder)
{
    const KeptRecordsInPlace inPlace(run);
    ReportPictures::exportTest(window,
                               records.setup.test_cat < 2 ? ReportPictures::Kind::Harmonics
                                                          : ReportPictures::Kind::Flicker,
                               records.setup.load_type < 1 ? 1 : 3, report_fields::chartFlag(records.outputF), folder,
                               app.CurrentTestNum);
}

// The input file, and the pictures first when a window is given.
ReportResult make(const AppState& app, RunState& run, db::Database* database, ReportTestWindow* window)
{
    const std::filesystem::path folder = Paths::inProgram(Paths::ReportFolder);
    try {
        if (!database)
            throw ReportError("The report cannot be made: the test database is not open.");
        const std::unique_ptr<ReportContext> context = ReportSources::gather(app, run, *database);
        if (window)
            exportPictures(app, run, context->records, *window, folder);
        return PrepareReport::write(*context, folder);
    } catch (const ReportError& failure) {
        return {false, folder / PrepareReport::fileName(app.CurrentTestNum, app.TestMode), failure.what()};
    }
}

} // namespace

std::unique_ptr<ReportContext> ReportSources::gather(const AppState& app, const RunState& run, db::Database& database)
{
    const TestInHand* kept = keptTest(app, run);
    const TestInHand live = TestInHand::of(app, run);
    const TestInHand& test = kept ? *kept : live;
    auto context = std::make_unique<ReportContext>();
    context->footer = footer();
    copyRecords(app, test, kept ? *kept->records : *run.records, context->records);
    context->D_VSD_Fixed = app.D_VSD_Fixed;
    context->Air_Conditioner = app.Air_Conditioner;
    context->IgnoreBelow5W = app.defaults.IgnoreBelow5W;
    context->TestMode = app.TestMode;
    context->TestStatus = test.TestStatus;
    context->testNumber = app.CurrentTestNum;
    context->testDate = test.TestDate;
    context->testStartTime = app.TestStartTime;
    context->testEndTime = test.TestEndTime;
    context->OverallResult = test.OverallResult;
    context->SourceQual = test.SourceQual;
    // A live test's file as the run named it; a replay's as opened.
    context->dataFile = test.DataFileName;
    context->inrushTest = run.InrushTest == 1;
    context->dmax24Test = run.Dmax24Test == 1;
    try {
        readCustomerLines(database, *context);
        if (app.setup.test_cat < HARLO_TEST_FLICKER)
            context->classDMinPower = readMiscLimits(database).classDMinPower;
        else
            context->flickerLimits = readFlickerLimits(database, app.setup.limit_table);
    } catch (const db::DatabaseError& error) {
        throw ReportError("The report cannot be made: " + error.text().toStdString());
    }
    return context;
}

ReportResult ReportSources::write(const AppState& app, RunState& run, db::Database* database)
{
    return make(app, run, database, nullptr);
}

ReportResult ReportSources::prepare(const AppState& app, RunState& run, db::Database* database,
                                    ReportTestWindow& window)
{
    return make(app, run, database, &window);
}

} // namespace harlo
