// The status window and the result summary grids on a test run of the
// simulated card: the grids show the results tables the run wrote, the end
// of the test refreshes an open status window. Screenshots are left beside
// the test executable.

#include "LiveRunFixture.h"
#include "RawConnection.h"
#include "ResultWindows.h"
#include "ResultsTables.h"
#include "SummaryGridWindow.h"
#include "frmAdditionalInfo.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <cmath>

namespace harlo::testing {
namespace {

using Column = std::pair<const char*, const char*>; // caption, field

// Reads the text the model offers for display, so the comparisons check the formatting and not
// only the stored value.
QString cell(const QTableView& grid, int row, int column)
{
    return grid.model()->index(row, column).data().toString();
}

// Headers come from the model, in model order, so a grid without rows still yields its full list.
QStringList captions(const QTableView& grid)
{
    QStringList list;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        list << grid.model()->headerData(c, Qt::Horizontal).toString();
    return list;
}

// A number shown with exactly `decimals` decimals that rounds the value.
void expectRounded(const QString& text, double value, int decimals, const std::string& where)
{
    // The pattern gets the count of decimals: with 3 it takes "2.300" and "-0.125" but rejects
    // "2.3", ".500" and "1e-3".
    const QRegularExpression form(QStringLiteral("^-?[0-9]+\\.[0-9]{%1}$").arg(decimals));
    EXPECT_TRUE(form.match(text).hasMatch()) << where << ": " << text.toStdString();
    // Half a unit of the last shown digit is allowed: with 3 decimals 0.0005, plus 1e-6 for binary
    // fractions that fall on a rounding edge. Text that is no number converts to 0, so the pattern
    // above is what reports it when the value itself is near 0.
    EXPECT_LE(std::abs(text.toDouble() - value), 0.5 * std::pow(10.0, -decimals) + 1e-6)
        << where << ": " << text.toStdString() << " for " << value;
}

// The folder macro is joined to the rest at compile time, so it has to be a string literal. The
// name becomes the file name, and a second picture of the same name replaces the first.
void savePicture(QWidget& window, const char* name)
{
    const QString path = QStringLiteral(HARLO_DISPLAY_TEST_PICTURES "/%1.png").arg(QLatin1String(name));
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
}

// Counts hidden windows too: a closed window that still exists adds to the count, so a result of 1
// after reopening shows that no second window was made.
int topLevelCount(const char* name)
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->objectName() == QLatin1String(name) ? 1 : 0;
    return count;
}

// Joins the windows under test to a live run: they read the run's database through the path in
// `app`, and the run's host tells them when to refresh. Tests run first and open windows
// afterwards, or open one before to see what the run changes in it.
class ResultWindowsTest : public LiveRunTest {
protected:
    void SetUp() override
    {
        LiveRunTest::SetUp();
        app.TestDbPath = db::Database::testDatabaseFile();
        // The callback looks up `run` at each call instead of keeping its state, so a status
        // window shows the run as it is at that moment.
        results = std::make_unique<ResultWindows>(app, [this] { return statusFacts(app, &run->runState(), &setupState); });
        // This is the only link from a run to the status window; without it the end of a test
        // would not reach an open window.
        host.onRefreshStatusWindow = [this] { results->refreshStatusWindow(); };
    }
    void TearDown() override
    {
        // The windows go first: their facts callback uses `run` and `setupState`, which the base
        // fixture holds, and must not outlive them.
        results.reset();
        LiveRunTest::TearDown();
    }

    // Takes the path of a menu choice: the grid to show and the name of its record source. The
    // window belongs to `results`, so the reference must not be used once `results` is reset.
    SummaryGridWindow& open(SummaryGrid grid, const char* source)
    {
        results->showSummaryGrid(grid, source);
        return *results->summaryGrid(grid);
    }

    // The rows of a results table as the record set reads them.
    std::vector<std::map<std::string, QVariant>> records(db::Source table)
    {
        // Row order is that of the record set. The tests compare grid row r with element r, so the
        // grid has to keep the same order.
        std::vector<std::map<std::string, QVariant>> all;
        db::Recordset set(*database, table);
        for (set.moveFirst(); !set.eof(); set.moveNext()) {
            std::map<std::string, QVariant> row;
            // Names are put in lower case so that lookups don't depend on how the definition
            // spells them. The tests read with at(), which throws for an unknown name and so fails
            // the test instead of comparing with an empty value.
            for (const db::Column& column : set.definition().columns)
                row[column.name.toLower().toStdString()] = set.value(column.name);
            all.push_back(row);
        }
        return all;
    }

    // Held by pointer so that TearDown can destroy the windows at a chosen moment, before the base
    // fixture's parts.
    std::unique_ptr<ResultWindows> results;
};

// Compares each grid row with the table row the run wrote, then checks the 3rd harmonic against
// known figures, so that a table and grid that agree on a wrong value are still noticed there.
TEST_F(ResultWindowsTest, TheCurrentHarmonicsOfASteadyStateTestShowInTheFirstGrid)
{
    acceptSetup(0, 0.05f);
    runLiveTest();
    // The setup form offers no steady-state test; a stored setup may carry
    // one, and the window reads the category as it loads.
    app.setup.test_cat = 0;
    // Opened only after the category is set, since the window picks its grid while loading; a
    // later change would leave the other grid in view.
    SummaryGridWindow& window = open(SummaryGrid::CurrentHarmonics, "Harmonics Data");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle().toStdString(), "Result Summary");
    ASSERT_EQ(window.gridCount(), 2u);
    const QTableView& grid = *window.grid(0);
    EXPECT_EQ(grid.objectName(), "DBGrid1");
    EXPECT_FALSE(grid.isHidden());
    EXPECT_TRUE(window.grid(1)->isHidden());
    EXPECT_EQ(captions(grid), (QStringList{"Phase", "Harm #", "Value", "SS limit", "% of SS limit", "Tran. limit",
                                           "% time > SS limit", "Result"}));

    const auto rows = records(db::Source::Harmonics);
    // An assertion that stops the test: the loop below indexes both sides by the same r, so a
    // differing count must not get that far.
    ASSERT_EQ(grid.model()->rowCount(), int(rows.size()));
    ASSERT_EQ(rows.size(), 39u) << "orders 2 to 40 of one phase";
    bool third = false;
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto& row = rows[std::size_t(r)];
        const std::string where = "row " + std::to_string(r);
        EXPECT_EQ(cell(grid, r, 0), row.at("phase").toString()) << where;
        EXPECT_EQ(cell(grid, r, 1), QString::number(row.at("harm_no").toInt())) << where;
        // Decimals differ by column: the value, both limits and the percentage of the limit have
        // three, the percentage of time two.
        expectRounded(cell(grid, r, 2), row.at("aharm").toDouble(), 3, where);
        expectRounded(cell(grid, r, 3), row.at("limit1").toDouble(), 3, where);
        expectRounded(cell(grid, r, 4), row.at("pct_limit").toDouble(), 3, where);
        expectRounded(cell(grid, r, 5), row.at("limit2").toDouble(), 3, where);
        expectRounded(cell(grid, r, 6), row.at("pct_over1").toDouble(), 2, where);
        EXPECT_EQ(cell(grid, r, 7), row.at("pf_all").toString()) << where;
        if (row.at("harm_no").toInt() == 3) {
            // The load's 1.2 A of the 3rd harmonic against Class A's 2.30 A.
            third = true;
            // The tolerance is 1 % of 1.2 A, so 1.188 to 1.212 passes. The limit below is compared
            // as text because it is a fixed figure, trailing zeros included.
            EXPECT_NEAR(cell(grid, r, 2).toDouble(), 1.2, 0.012);
            EXPECT_EQ(cell(grid, r, 3), "2.300");
        }
    }
    // Without this flag the checks on the 3rd harmonic would be skipped silently if no row had
    // that order.
    EXPECT_TRUE(third);
    // Editing is ruled out twice: the model doesn't offer the cell as editable, and the view
    // starts no editor.
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    savePicture(window, "frmHarmSum_steady_state");
}

// The counterpart of the steady-state test: the same table, shown through the other grid with its
// own captions and column order.
TEST_F(ResultWindowsTest, AHarmonicsTestWithTransitoryLimitsShowsTheSecondGrid)
{
    acceptSetup(1, 0.05f);
    runLiveTest();
    SummaryGridWindow& window = open(SummaryGrid::CurrentHarmonics, "Harmonics Data");
    EXPECT_TRUE(window.grid(0)->isHidden());
    const QTableView& grid = *window.grid(1);
    EXPECT_EQ(grid.objectName(), "DBGrid2");
    EXPECT_FALSE(grid.isHidden());
    EXPECT_EQ(captions(grid), (QStringList{"Phase", "Harm #", "Value", "SS limit", "% time > SS limit", "Tran. limit",
                                           "% of Tran. limit", "Result"}));
    const auto rows = records(db::Source::Harmonics);
    ASSERT_EQ(grid.model()->rowCount(), int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const std::string where = "row " + std::to_string(r);
        // The two percentages trade places against the first grid, while the decimals stay with
        // the column position: pct_over1 is now column 4 with three decimals, and pct_limit column
        // 6 with two.
        expectRounded(cell(grid, r, 4), rows[std::size_t(r)].at("pct_over1").toDouble(), 3, where);
        expectRounded(cell(grid, r, 6), rows[std::size_t(r)].at("pct_limit").toDouble(), 2, where);
    }
    savePicture(window, "frmHarmSum_transitory");
}

// One run feeds both windows, which stay open side by side, each with its own record source.
TEST_F(ResultWindowsTest, TheVoltageHarmonicsAndTheParametersShowTheirTables)
{
    acceptSetup(0, 0.05f);
    runLiveTest();

    SummaryGridWindow& voltages = open(SummaryGrid::VoltageHarmonics, "Voltage Harmonics");
    const QTableView& vgrid = *voltages.grid(0);
    EXPECT_FALSE(vgrid.isHidden());
    EXPECT_EQ(captions(vgrid),
              (QStringList{"Phase", "Harm No.", "Harmonics", "Limit", "% of limit", "source qual code"}));
    // Voltage results lie in the same table as the current harmonics, one row per order, so the
    // voltage grid has as many rows as the current grid but reads vharm, limitv and pct_v.
    const auto harmonics = records(db::Source::Harmonics);
    ASSERT_EQ(vgrid.model()->rowCount(), int(harmonics.size()));
    for (int r = 0; r < int(harmonics.size()); ++r) {
        const auto& row = harmonics[std::size_t(r)];
        const std::string where = "row " + std::to_string(r);
        EXPECT_EQ(cell(vgrid, r, 1), QString::number(row.at("harm_no").toInt())) << where;
        expectRounded(cell(vgrid, r, 2), row.at("vharm").toDouble(), 3, where);
        expectRounded(cell(vgrid, r, 3), row.at("limitv").toDouble(), 3, where);
        expectRounded(cell(vgrid, r, 4), row.at("pct_v").toDouble(), 3, where);
        EXPECT_EQ(cell(vgrid, r, 5), QString::number(row.at("source_qual").toInt())) << where;
    }
    savePicture(voltages, "frmVHarmSum");

    SummaryGridWindow& parameters = open(SummaryGrid::Parameters, "rms_summary");
    const QTableView& pgrid = *parameters.grid(0);
    EXPECT_EQ(captions(pgrid), (QStringList{"Phase", "Parameter", "Mean Val", "Std_dev", "High Val", "High_time",
                                            "High_buffer", "Low Val", "Low_time", "Low_buffer"}));
    const auto statistics = records(db::Source::RmsSummary);
    ASSERT_EQ(pgrid.model()->rowCount(), int(statistics.size()));
    ASSERT_EQ(statistics.size(), 9u) << "nine parameters of one phase";
    for (int r = 0; r < int(statistics.size()); ++r) {
        const auto& row = statistics[std::size_t(r)];
        const std::string where = "row " + std::to_string(r);
        EXPECT_EQ(cell(pgrid, r, 1), row.at("parameter").toString()) << where;
        expectRounded(cell(pgrid, r, 2), row.at("mean").toDouble(), 3, where);
        // The standard deviation has four decimals where the other figures have three.
        expectRounded(cell(pgrid, r, 3), row.at("std_dev").toDouble(), 4, where);
        expectRounded(cell(pgrid, r, 4), row.at("high").toDouble(), 3, where);
        EXPECT_EQ(cell(pgrid, r, 5), row.at("high_time").toTime().toString("HH:mm:ss")) << where;
        EXPECT_EQ(cell(pgrid, r, 6), QString::number(row.at("high_buffer").toInt())) << where;
        expectRounded(cell(pgrid, r, 7), row.at("low").toDouble(), 3, where);
        // Trimming lets the name match even when the table holds it padded with blanks. The mean
        // must then lie within 1 % of the load's RMS current.
        if (row.at("parameter").toString().trimmed() == "I_rms") {
            EXPECT_NEAR(cell(pgrid, r, 2).toDouble(), LoadRms, LoadRms * 0.01);
        }
    }
    savePicture(parameters, "frmParamSum");
}

// A harmonics test whose supply never came, after a test that left its
// rows: the grids show their columns and no row, neither the test before it
// nor a supply of 0 V at 0 Hz.
class NoSupplyResultWindowsTest : public ResultWindowsTest {
protected:
    // Only the voltage is zero; frequency and current stay set, so it is the absent supply that
    // keeps the test from getting a window.
    void writeSimCard() override { writeSimCardSignal("frequency = 50\nvoltage = 0\ncurrent = 5\n"); }
};

TEST_F(NoSupplyResultWindowsTest, ATestWithoutAWindowShowsNoRow)
{
    // make_unique clears the whole structure, so only the values set here differ from zero. The 50
    // marks rows that would be easy to recognise if they were still shown afterwards.
    auto earlier = std::make_unique<harlo_stats>();
    for (harlo_stats_entry& entry : earlier->phase[0].value_stats)
        entry.mean = entry.max_value = entry.min_value = 50.0f;
    ResultsTables tables(*database);
    // Rows must really be there before the run; otherwise the empty grids below would prove
    // nothing about clearing them.
    ASSERT_EQ(tables.save_harmonics_summary(*earlier, 0).result, TableWrite::Result::Written);
    acceptSetup(1, 0.05f);
    // The answer is queued before the run because the message appears while the run is going on,
    // when the test can no longer step in.
    prompt->answer(PromptAnswer::Ok);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 7) << "no supply, no window";

    const std::pair<SummaryGrid, const char*> windows[] = {{SummaryGrid::CurrentHarmonics, "Harmonics Data"},
                                                           {SummaryGrid::VoltageHarmonics, "Voltage Harmonics"},
                                                           {SummaryGrid::Parameters, "rms_summary"}};
    for (const auto& [kind, source] : windows) {
        SummaryGridWindow& window = open(kind, source);
        // Hidden grids are skipped, so the count is needed: a window with both grids hidden would
        // otherwise pass without one check.
        int shown = 0;
        for (std::size_t g = 0; g < window.gridCount(); ++g) {
            const QTableView& grid = *window.grid(g);
            if (grid.isHidden())
                continue;
            ++shown;
            EXPECT_GT(grid.model()->columnCount(), 0) << source << " grid " << g;
            EXPECT_EQ(grid.model()->rowCount(), 0) << source << " grid " << g;
        }
        EXPECT_EQ(shown, 1) << source;
    }
    savePicture(*results->summaryGrid(SummaryGrid::Parameters), "frmParamSum_no_window");
}

// Completes the choice by category: 0 shows the first grid, 1 the second, and 2 neither, though
// the window itself still opens. No run is needed, as the choice doesn't depend on rows.
TEST_F(ResultWindowsTest, AFlickerSetupShowsNoGrid)
{
    app.setup.test_cat = 2;
    const std::pair<SummaryGrid, const char*> windows[] = {{SummaryGrid::CurrentHarmonics, "Harmonics Data"},
                                                           {SummaryGrid::VoltageHarmonics, "Voltage Harmonics"},
                                                           {SummaryGrid::Parameters, "rms_summary"}};
    for (const auto& [kind, source] : windows) {
        SummaryGridWindow& window = open(kind, source);
        EXPECT_TRUE(window.isVisible()) << source;
        for (std::size_t g = 0; g < window.gridCount(); ++g)
            EXPECT_TRUE(window.grid(g)->isHidden()) << source << " grid " << g;
    }
}

// The grid keeps the records of its last reading: a later change of the
// table shows only when the menu item is chosen again, in the same window.
TEST_F(ResultWindowsTest, OpeningAgainReadsAnewIntoTheOneWindow)
{
    acceptSetup(0, 0.05f);
    runLiveTest();
    SummaryGridWindow& first = open(SummaryGrid::Parameters, "rms_summary");
    ASSERT_EQ(first.grid(0)->model()->rowCount(), 9);
    {
        // The block ends the record set's life before the grid is read again, so the deletion is
        // finished by then. One of nine rows goes, hence the 8 below.
        db::Recordset statistics(*database, db::Source::RmsSummary);
        statistics.moveLast();
        statistics.deleteCurrent();
    }
    EXPECT_EQ(first.grid(0)->model()->rowCount(), 9) << "no refresh by itself";

    SummaryGridWindow& second = open(SummaryGrid::Parameters, "rms_summary");
    // Comparing addresses shows that the same window object was filled again, so `first` is still
    // valid and shows the new rows as well.
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(topLevelCount("frmParamSum"), 1);
    EXPECT_EQ(second.grid(0)->model()->rowCount(), 8);
}

// The test category is read when the window loads: an open window keeps its
// grid across a change of setup, a window opened again after its close
// takes the new one.
TEST_F(ResultWindowsTest, TheGridShownIsChosenWhenTheWindowLoads)
{
    // A pointer and not a reference, because it is set again after each opening. No test is run:
    // only the category decides which grid appears.
    SummaryGridWindow* window = &open(SummaryGrid::CurrentHarmonics, "Harmonics Data");
    EXPECT_FALSE(window->grid(0)->isHidden());

    app.setup.test_cat = 1;
    window = &open(SummaryGrid::CurrentHarmonics, "Harmonics Data");
    EXPECT_FALSE(window->grid(0)->isHidden()) << "still open: the choice of its load";
    EXPECT_TRUE(window->grid(1)->isHidden());

    // Closing ends the load, so the next opening chooses afresh from category 1. The count at the
    // end shows that this still leaves a single window.
    window->close();
    window = &open(SummaryGrid::CurrentHarmonics, "Harmonics Data");
    EXPECT_TRUE(window->grid(0)->isHidden());
    EXPECT_FALSE(window->grid(1)->isHidden());
    EXPECT_EQ(topLevelCount("frmHarmSum"), 1);
}

TEST_F(ResultWindowsTest, TheEndOfATestNeitherOpensNorUpdatesAClosedStatusWindow)
{
    acceptSetup(0, 0.05f);
    runLiveTest();
    // Nobody has opened the status window yet, so the refresh at the end of the run found none and
    // must not have created one.
    EXPECT_EQ(results->statusWindow(), nullptr);
    EXPECT_FALSE(app.StatusWindowOpen);

    // Opened and closed before the next test: it keeps what it showed.
    acceptSetup(0, 0.05f);
    // Opened after the setup is accepted but before the start, which is why it says it is waiting.
    // That line is the mark to look for after the run.
    results->show_status_window();
    frmAdditionalInfo* window = results->statusWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->lblInfo[2]->text().toStdString(), "Status: Waiting to start testing");
    // Closing only hides the window; the pointer is used again after the run, so the object has to
    // survive its close.
    window->close();
    runLiveTest();
    EXPECT_EQ(app.TestStatus, 6);
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(window->lblInfo[2]->text().toStdString(), "Status: Waiting to start testing");
}

TEST_F(ResultWindowsTest, AnOpenStatusWindowShowsTheEndOfTheTestAtOnce)
{
    acceptSetup(0, 0.05f);
    run->Start();
    // Four steps of 250 ms move the test's clock on by one second. The clock advances before each
    // tick so that the tick sees the new time; this is enough to reach status 5, a test in
    // progress.
    for (int tick = 0; tick < 4; ++tick) {
        clock.advance(250);
        run->AD_timer_tick();
    }
    ASSERT_EQ(app.TestStatus, 5);
    results->show_status_window();
    frmAdditionalInfo& window = *results->statusWindow();
    EXPECT_TRUE(app.StatusWindowOpen);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.lblInfo[0]->text(), QStringLiteral("Test #: %1").arg(app.CurrentTestNum));
    EXPECT_EQ(window.lblInfo[2]->text().toStdString(), "Status: Test in progress");
    EXPECT_EQ(window.lblInfo[3]->text().toStdString(), "Power source: Not available");
    const QRegularExpression startLine(QStringLiteral("^Start time: ([0-9]{2}):([0-9]{2}):([0-9]{2})$"));
    const QRegularExpressionMatch start = startLine.match(window.lblInfo[4]->text());
    ASSERT_TRUE(start.hasMatch()) << window.lblInfo[4]->text().toStdString();
    // Turns the shown time back into seconds since midnight: 01:02:03 gives 3600 + 120 + 3 = 3723,
    // the unit in which the start time is kept.
    EXPECT_EQ(start.captured(1).toInt() * 3600 + start.captured(2).toInt() * 60 + start.captured(3).toInt(),
              app.TestStartTime.count());
    EXPECT_TRUE(window.lblInfo[5]->text().startsWith("Projected end time: "));
    savePicture(window, "frmAdditionalInfo_during_test");

    // Opening it again brings the same window forward.
    results->show_status_window();
    EXPECT_EQ(results->statusWindow(), &window);
    EXPECT_EQ(topLevelCount("frmAdditionalInfo"), 1);

    // The window isn't opened again after this, so the new lines can only have come through the
    // host's refresh callback.
    ticksToTheEnd();
    EXPECT_EQ(app.TestStatus, 6);
    EXPECT_EQ(window.lblInfo[2]->text().toStdString(), "Status: Test completed");
    // Splits seconds since midnight into padded fields: 3723 gives 3723 / 3600 = 1, 62 % 60 = 2
    // and 3723 % 60 = 3, shown as 01:02:03.
    const int end = int(run->runState().TestEndTime.count());
    EXPECT_EQ(window.lblInfo[5]->text(), QStringLiteral("End time: %1:%2:%3")
                                             .arg(end / 3600, 2, 10, QLatin1Char('0'))
                                             .arg(end / 60 % 60, 2, 10, QLatin1Char('0'))
                                             .arg(end % 60, 2, 10, QLatin1Char('0')));
    savePicture(window, "frmAdditionalInfo_after_test");
    window.close();
    EXPECT_FALSE(app.StatusWindowOpen);
}

// A test database that is not what the windows expect: the window opens with
// its captions and no rows, one message names the record source and the
// reason, and the file stays as it was.
struct BrokenDatabase {
    // Serves as test name and as part of the picture's file name, so it must be unique and hold
    // only letters, digits and underscores.
    const char* name;
    // Must leave the file written and closed when it returns, since its bytes are read straight
    // afterwards for the later comparison.
    std::function<void(const fs::path& file)> make;
};

// GoogleTest finds this by its name and prints the case's name in place of the raw bytes of the
// structure.
void PrintTo(const BrokenDatabase& c, std::ostream* out) { *out << c.name; }

// Binary mode keeps line ends as they are on disk, so equal strings mean equal files. A file that
// cannot be opened gives an empty string.
std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Needs no simulated card and no run, only a folder for the file and a prompt that answers by
// script.
class BrokenTestDatabase : public ::testing::TestWithParam<BrokenDatabase> {
protected:
    void SetUp() override
    {
        auto scripted = std::make_unique<ScriptedPrompt>();
        // The plain pointer is taken before the move, because install() takes over ownership and
        // leaves `scripted` empty.
        prompt = scripted.get();
        Prompt::install(std::move(scripted));
    }
    // Puts a fresh prompt in place so that no answers or records carry over to the next test;
    // `prompt` must not be used after this.
    void TearDown() override { Prompt::install(std::make_unique<ScriptedPrompt>()); }

    TempFolder folder;
    ScriptedPrompt* prompt = nullptr;
};

TEST_P(BrokenTestDatabase, GivesAMessageAndAnEmptyGrid)
{
    const fs::path file = folder.path() / "test_summary.db";
    GetParam().make(file);
    const std::string before = bytesOf(file);

    AppState app;
    app.TestDbPath = file;
    {
        // The inner block destroys the windows before the bytes are compared, so a change made on
        // closing the database would be noticed too.
        ResultWindows results(app, [] { return TestStatusFacts{}; });
        prompt->answer(PromptAnswer::Ok);
        results.showSummaryGrid(SummaryGrid::CurrentHarmonics, "Harmonics Data");
        SummaryGridWindow& window = *results.summaryGrid(SummaryGrid::CurrentHarmonics);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.grid(0)->model()->rowCount(), 0);
        EXPECT_EQ(captions(*window.grid(0)).size(), 8);
        ASSERT_EQ(prompt->records().size(), 1u);
        const QString text = prompt->records().front().text;
        EXPECT_TRUE(text.startsWith("The records of \"Harmonics Data\" cannot be read: ")) << text.toStdString();
        // Longer than the fixed beginning means that a reason follows, whatever its wording, which
        // depends on the kind of broken file.
        EXPECT_GT(text.size(), QStringLiteral("The records of \"Harmonics Data\" cannot be read: ").size());
        savePicture(window, (std::string("frmHarmSum_") + GetParam().name).c_str());
    }
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_TRUE(prompt->allAnswersUsed());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenTestDatabase,
    ::testing::Values(
        // A test database of another program: its own harmonics table and no
        // stored queries. It is read as it is, never rebuilt.
        BrokenDatabase{"without_the_views",
                       [](const fs::path& file) {
                           RawConnection raw(file);
                           // SQLite stores this journal mode in the file itself, so a reader that
                           // switched it back would change the bytes and fail the comparison.
                           raw.run("PRAGMA journal_mode=WAL");
                           // The table's name is the expected one but its columns are not: harm
                           // and amps stand where the grid's source has harm_no and aharm.
                           raw.run("CREATE TABLE Harmonics (phase TEXT, harm INTEGER, amps REAL)");
                           raw.run("INSERT INTO Harmonics VALUES ('A', 3, 1.2)");
                       }},
        BrokenDatabase{"not_a_database",
                       [](const fs::path& file) { std::ofstream(file) << "Harmonics Data\r\nA,3,1.2\r\n"; }}),
    [](const ::testing::TestParamInfo<BrokenDatabase>& info) { return std::string(info.param.name); });

// Only the window's own record source is read; a name from anywhere else is
// refused before it reaches the database.
TEST_F(BrokenTestDatabase, AnotherRecordSourceIsRefused)
{
    const fs::path file = folder.path() / "test_summary.db";
    { db::Database complete(file, db::DatabaseKind::Test); }
    // Taken once the block above has closed the new database, so the comparison at the end covers
    // only what the windows do. The test has no parameter and must not call GetParam().
    const std::string before = bytesOf(file);
    AppState app;
    app.TestDbPath = file;
    ResultWindows results(app, [] { return TestStatusFacts{}; });
    // The first name is one the current harmonics window accepts, so the refusal depends on the
    // window asked. The second carries SQL that would drop a table, and the file would then no
    // longer match its earlier bytes.
    for (const char* name : {"Harmonics Data", "Harmonics\"; DROP TABLE Harmonics; --", "Setup"}) {
        prompt->answer(PromptAnswer::Ok);
        results.showSummaryGrid(SummaryGrid::Parameters, name);
        // Stops the test when there is no message, because back() on an empty list is undefined.
        ASSERT_FALSE(prompt->records().empty()) << name;
        EXPECT_EQ(prompt->records().back().text,
                  QStringLiteral("The result summary of \"rms_summary\" cannot show \"%1\".").arg(name));
        // No definition means that no record set was opened for the refused name.
        EXPECT_EQ(results.summaryGrid(SummaryGrid::Parameters)->DataCntrl().definition(), nullptr) << name;
    }
    EXPECT_EQ(bytesOf(file), before);
}

} // namespace
} // namespace harlo::testing
