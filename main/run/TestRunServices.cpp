#include "TestRun.h"

#include "AD.h"
#include "AppState.h"
#include "DatabaseError.h"
#include "HarmonicsPhase.h"
#include "MiscLimits.h"
#include "Recordset.h"
#include "RunError.h"
#include "SetupState.h"
#include "SourceState.h"
#include "clsSetup.h"

#include <QDate>
#include <algorithm>
#include <QTime>

// The services that the test run's state machine, end of test and replay
// loops call, over the card, the analysis, the source and the test database.

namespace harlo {
namespace {

QDate toQDate(const std::chrono::year_month_day& date)
{
    if (!date.ok())
        return {};
    return QDate(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())));
}

QTime toQTime(std::chrono::seconds sinceMidnight)
{
    const auto seconds = int((sinceMidnight.count() % 86400 + 86400) % 86400);
    return QTime(0, 0).addSecs(seconds);
}

// The report takes the lowest Class D power from standard_limits, whichever
// limits table the setup names; so does the word kept with the record. A
// table that cannot be read leaves the analysis's own value.
float reportsClassDMinPower(const AppState& app)
{
    if (app.TestDb) {
        try {
            return readMiscLimits(*app.TestDb).classDMinPower;
        } catch (const db::DatabaseError&) {
        }
    }
    return app.ini.misc[HARLO_MISC_CLASS_D_MIN_POWER];
}

// What the report of a Class D test that was not aborted says in place of Pass or
// Fail when a phase's power (its highest, or the rated one while it stands)
// lies outside the Class D range.
QString reportVerdict(const AppState& app, const AnalysisRecords& records)
{
    constexpr int16_t ClassD = 3;
    if (app.setup.test_cat >= 2 || app.setup.test_class != ClassD || app.TestStatus == AppState::TestAborted)
        return {};
    return QString::fromStdString(
        classDReportVerdict(app.ini, records.stats, records.output, reportsClassDMinPower(app)));
}

} // namespace

// ---- The source.

void TestRun::renew()
{
    SourceControlInputs inputs;
    inputs.setup = &parts_.app.setup;
    inputs.SourceVoltage = runState_.SourceVoltage;
    inputs.SourceFrequency = runState_.SourceFrequency;
    inputs.CurrentLimit = parts_.app.objDiskIO.getDef("current");
    inputs.HarmImpIncl = parts_.setupState.HarmImpedanceIncluded;
    inputs.relay = parts_.relay;
    source_ = std::make_unique<clsSourceControl>(parts_.sourcePanel, parts_.sourceState, parts_.sourceLink, inputs);
}

bool TestRun::PowerIsOn() { return parts_.sourceState.PowerIsOn; }

int32_t TestRun::check_source()
{
    // The nominal output is known only now, after "Ini" worked it out.
    renew();
    return source_->check_source();
}

int16_t TestRun::check_power_on() { return source_->check_power_on(); }

int16_t TestRun::turn_power_on(bool on) { return source_->turn_power_on(on ? clsSourceControl::True : 0); }

void TestRun::set_front_panel(int16_t lock) { source_->set_front_panel(lock); }

void TestRun::set_source_impedence()
{
    float resistance = 0;
    float reactance = 0;
    source_->set_source_impedence(resistance, reactance);
}

// A facade made while the source is already under control skips the
// source check and so never learns the name; the source is the one
// identified before.
std::string TestRun::source_name()
{
    if (!source_->source_name.isEmpty())
        return source_->source_name.toStdString();
    if (parts_.sourceState.PowerIsOn && !parts_.sourceState.PowerSourceName.isEmpty())
        return parts_.sourceState.PowerSourceName.toStdString();
    return clsSourceControl::NotAvailable.toStdString();
}

// A link gone matters only to a setup whose source is under control.
bool TestRun::linkLost() { return parts_.app.setup.Interface_method > 0 && parts_.sourceLink.LinkLost; }

std::string TestRun::linkLostMessage()
{
    return linkLost() ? parts_.sourceLink.LinkLostMessage.toStdString() : std::string();
}

// ---- The card.

void TestRun::Prepare()
{
    preparationProblem_.reset();
    try {
        const AcquisitionSetup setup = AcquisitionSetup::from(parts_.app.setup, 0);
        parts_.ad.Prepare(setup, parts_.calibration.simulationFolder());
    } catch (const AcquisitionSetupError& error) {
        preparationProblem_ = error.what();
    } catch (const db::DatabaseError& error) {
        preparationProblem_ = error.what();
    }
    if (preparationProblem_)
        tellPreparation("The card cannot be prepared for this test: " + *preparationProblem_);
}

void TestRun::AD_Stop()
{
    parts_.ad.AD_Stop(*this);
    window().AD_timer.Enabled = false;
}

int32_t TestRun::cardCode() { return parts_.ad.cardCode(); }

void TestRun::setRelayLevel(int level)
{
    if (parts_.relay)
        parts_.relay->setLevel(level);
}

int32_t TestRun::backlog() { return parts_.ad.queue.backlog(); }
void TestRun::dropBacklog() { parts_.ad.queue.BlocksProcessed = parts_.ad.queue.BlocksQueued; }
void TestRun::resetCounters() { parts_.ad.queue.restart(); }
void TestRun::delayNextTick(int32_t milliseconds) { parts_.ad.queue.next_tick += milliseconds; }

// ---- The analysis.

void TestRun::ini_prepare()
{
    if (preparationProblem_)
        return;
    try {
        process_.ini_prepare(parts_.ad.parameters());
        toldPreparation_.reset();
    } catch (const RunError& error) {
        preparationProblem_ = error.what();
        tellPreparation(std::string("The analysis cannot be prepared for this test: ") + error.what());
    }
}

void TestRun::tellPreparation(const std::string& text)
{
    if (toldPreparation_ == text)
        return;
    toldPreparation_ = text;
    tell(text);
}

bool TestRun::initializing(int32_t classCode)
{
    if (preparationProblem_) {
        tell("The test cannot start: " + *preparationProblem_);
        return false;
    }
    try {
        process_.initializing(classCode, parts_.ad.parameters());
        if (parts_.analysisOpened)
            parts_.analysisOpened(parts_.app.setup, parts_.app.ini);
        return true;
    } catch (const RunError& error) {
        tell(error.what());
        return false;
    }
}

bool TestRun::FixedAccepted() { return process_.FixedAccepted; }
void TestRun::setFixedAccepted(bool accepted) { process_.FixedAccepted = accepted; }

// ---- The analysis library.

// A live test's session is the analysis's own; a replay's was opened by the
// choice of the stored test.
int32_t TestRun::harlo_termination()
{
    if (context_.live())
        return process_.termination();
    return replayLibrary_.harlo_termination();
}

int32_t TestRun::harlo_replay(AnalysisRecords& records) { return replayLibrary_.harlo_replay(records); }

int32_t TestRun::harlo_flicker_replay(AnalysisRecords& records)
{
    return replayLibrary_.harlo_flicker_replay(records);
}

// ---- The display.

// The program's chart controller sets up the window's charts.
void TestRun::Plot_ini() { parts_.host.Plot_ini(); }

void TestRun::show_class() { process_.show_class(); }

// ---- The test database.

void TestRun::Get_limits() { parts_.setup.Get_limits(); }

void TestRun::SaveSetup() { parts_.setup.SaveSetup("Database"); }

// The highest test number of any record: a record out of order (a
// negative number edited into the last one) must not turn the numbering
// back onto numbers that tests already have.
bool TestRun::lastTestNumber(int32_t& number)
{
    if (parts_.app.TestDb == nullptr)
        return false;
    try {
        db::Recordset summary(*parts_.app.TestDb, db::Source::TestSummary);
        if (summary.recordCount() == 0)
            return false;
        const int field = summary.definition().ordinal(QStringLiteral("test_num")).value();
        number = summary.valueAt(0, field).toInt();
        for (int row = 1; row < summary.recordCount(); ++row)
            number = std::max(number, summary.valueAt(row, field).toInt());
        return true;
    } catch (const db::DatabaseError& error) {
        tell(std::string("The last test number cannot be read: ") + error.what());
        return false;
    }
}

TestSummaryValues TestRun::summaryValues() const
{
    const AppState& app = parts_.app;
    TestSummaryValues v;
    v.CurrentTestNum = app.CurrentTestNum;
    v.TestDate = toQDate(runState_.TestDate);
    v.TestStartTime = toQTime(app.TestStartTime);
    v.PowerSourceName = QString::fromStdString(runState_.PowerSourceName);
    v.TestSetupNum = parts_.setupState.CurrentSetupNum;
    v.CalibrateNum = parts_.calibration.CalibrateNum;
    v.FixCode = runState_.FixCode;
    for (std::size_t p = 0; p < 3; ++p) {
        v.FixValue1[p] = app.ini.fixed_value1[p];
        v.FixValue2[p] = app.ini.fixed_value2[p];
    }
    v.TestEndTime = toQTime(runState_.TestEndTime);
    v.TestStatus = app.TestStatus;
    v.OverallResult = runState_.OverallResult;
    v.SourceQual = runState_.SourceQual;
    v.ResultNote = QString::fromStdString(runState_.ResultNote);
    v.ReportVerdict = reportVerdict(app, *runState_.records);
    return v;
}

// A results table that cannot be written loses nothing of the test's data
// file; the operator is told which table and why, and an unattended run
// that goes on has not done its work.
void TestRun::reportTableWrite(const WrittenTables& tables, const TableWrite& write)
{
    for (const QString& note : write.notes)
        parts_.host.addMonitorLine(std::string(tables.name) + ": " + note.toStdString());
    if (write.result != TableWrite::Result::Failed)
        return;
    if (!parts_.app.Interactive)
        runState_.ResultsNotWritten = true;
    tell(std::string(tables.name) + (tables.several ? " were" : " was") + " not written: " +
         write.problem.toStdString());
}

void TestRun::save_test_summary(const char* action)
{
    reportTableWrite({"Test_summary", false}, tables_.save_test_summary(action, summaryValues(), parts_.app.setup));
}

void TestRun::save_harmonics_summary()
{
    reportTableWrite(TheResultsTables,
                     tables_.save_harmonics_summary(runState_.records->stats, parts_.app.setup.load_type));
}

void TestRun::clear_harmonics_summary() { reportTableWrite(TheResultsTables, tables_.clear_harmonics_summary()); }

void TestRun::save_flicker_summary() { reportTableWrite(TheResultsTables, tables_.save_flicker_summary()); }

// ---- What the acquisition shows.

std::string TestRun::statusText(int panel) const { return parts_.host.statusText(panel); }
void TestRun::setStatusText(int panel, const std::string& text) { parts_.host.setStatusText(panel, text); }
void TestRun::setStatusVisible(int panel, bool visible) { parts_.host.setStatusVisible(panel, visible); }
void TestRun::showSavingWarning(int16_t saveCode) { parts_.host.showSavingWarning(saveCode); }
void TestRun::unloadSavingWarning() { parts_.host.unloadSavingWarning(); }
void TestRun::setMonitorText(int index, const std::string& text) { parts_.host.setMonitorText(index, text); }
void TestRun::addMonitorLine(const std::string& line) { parts_.host.addMonitorLine(line); }
void TestRun::showMonitor() { parts_.host.showMonitor(); }

void TestRun::resetRecall(bool harmonics)
{
    parts_.app.RecallSize = RecallRings::Length;
    parts_.app.RecallType = -1;
    runState_.recall.reset(harmonics);
}

} // namespace harlo
