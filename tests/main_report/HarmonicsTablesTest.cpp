/*
 * Checks the tab-separated text rows that HarmonicsTables writes for the harmonics report, and the
 * status word that closes many of them. One parameterised test calls harmonic_status directly with
 * numbers at its boundaries. The fixture tests fill the records of a ReportContext, let rowsOf
 * build a phase and the tables on them, and compare rows or single cells with literal text.
 * Records start at the fundamental, so index k is order k + 1, while the 39-row tables start at
 * order 2, so row i is order i + 2.
 */
#include "HarmonicsTables.h"
#include "CaseName.h"
#include "IecHarmonicLimits.h"
#include "ReportError.h"
#include "ReportFixture.h"
#include "ReportText.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

using testing::harmonicRecord;
using testing::reportContext;

// The status cell of a present-edition row at its boundaries.
struct StatusCase {
    int k;
    float average;
    int16_t averageFlag;
    float maximum;
    int16_t maximumFlag;
    float rule200;
    const char* status;
};

// High takes precedence over the flags: it is expected at 100.0 % although no flag is set, and at
// 150.0 % although one is. Both ends belong to the band, so 99.9 falls back to the flags and gives
// Pass, and 150.1 gives Fail. High also needs an odd order, tested at 21 and 39, a maximum below
// 100 % and no 200 % rule.
const StatusCase StatusCases[] = {
    {20, 120.0f, 1, 90.0f, 0, 0.0f, "High"},  // order 21, average 100 to 150 %, maximum below 100 %
    {19, 120.0f, 1, 90.0f, 0, 0.0f, "Fail"},  // order 20 goes by its flags
    {19, 120.0f, 0, 90.0f, 0, 0.0f, "Pass"},
    {38, 120.0f, 1, 90.0f, 0, 0.0f, "High"},  // order 39
    {21, 120.0f, 1, 90.0f, 0, 0.0f, "Fail"},  // order 22 is even
    {20, 150.0f, 1, 90.0f, 0, 0.0f, "High"},
    {20, 150.1f, 1, 90.0f, 0, 0.0f, "Fail"},
    {20, 100.0f, 0, 90.0f, 0, 0.0f, "High"},
    {20, 99.9f, 0, 90.0f, 0, 0.0f, "Pass"},
    {20, 120.0f, 1, 100.0f, 1, 0.0f, "Fail"}, // the maximum reached its limit
    {20, 120.0f, 1, 90.0f, 0, 1.0f, "Fail"},  // the 200 % rule was applied
    {20, 120.0f, 1, 90.0f, 0, 0.4f, "High"},  // a flag that rounds to 0
    {5, 50.0f, 2, 50.0f, 3, 0.0f, "Fail"},    // the highest sum a result has
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of StatusCase; otherwise a failure would show the struct as raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << "k " << c.k << ", average " << c.average << " %, maximum " << c.maximum << " %";
}

class HarmonicStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(HarmonicStatusTest, WordOfTheRow)
{
    const StatusCase& c = GetParam();
    EXPECT_EQ(HarmonicsTables::harmonic_status(c.k, c.average, c.averageFlag, c.maximum, c.maximumFlag, c.rule200),
              c.status);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, HarmonicStatusTest, ::testing::ValuesIn(StatusCases),
                         [](const ::testing::TestParamInfo<StatusCase>& info) {
                             const StatusCase& c = info.param;
                             // Test names must be unique and hold only letters, digits and
                             // underscores. All six inputs go into the name because some cases
                             // differ in a single one: the two for order 20 differ in the
                             // average's flag alone.
                             return "k" + std::to_string(c.k) + "_average" + testing::numberName(c.average) +
                                    "_flag" + std::to_string(c.averageFlag) + "_maximum" +
                                    testing::numberName(c.maximum) + "_flag" + std::to_string(c.maximumFlag) +
                                    "_rule200_" + testing::numberName(c.rule200);
                         });

TEST(HarmonicsTablesTest, AFlagSumNoResultHasIsAnError)
{
    EXPECT_THROW(HarmonicsTables::harmonic_status(5, 0, 3, 0, 3, 0), ReportError);
    EXPECT_THROW(HarmonicsTables::harmonic_status(5, 0, -1, 0, 0, 0), ReportError);
}

class TablesFixture : public ::testing::Test {
protected:
    std::unique_ptr<ReportContext> context = reportContext(1, 0);
    // Bound to the object that context points to, so it must stay declared after context: members
    // are initialised in order of declaration.
    ReportRecords& r = context->records;

    // Takes the table writer as a pointer to member, so one helper serves all the tables. The
    // phase and the tables are rebuilt on each call, which lets a test change a record and call
    // again. ifundMax is the current from which the Class C tables turn percentages into amperes.
    std::vector<std::string> rowsOf(void (HarmonicsTables::*writer)(std::vector<std::string>&) const,
                                    float ifundMax = 0, int p = 0)
    {
        const HarmonicsPhase phase(*context, p);
        const HarmonicsTables tables(phase, ifundMax);
        std::vector<std::string> rows;
        (tables.*writer)(rows);
        return rows;
    }
    // Gives the text after the last tab. A row that ends in a tab gives an empty string, so the
    // Class C rows, whose last cell is empty, have to be compared whole.
    static std::string statusOf(const std::string& row) { return row.substr(row.rfind('\t') + 1); }
};

TEST_F(TablesFixture, ClassCRoundingAndCells)
{
    r.ini.class_code = HARLO_CLASS_C_25W;
    struct Case {
        float h3;
        const char* row;
    };
    // K 0.2 A: the value is P x K / 100, the limit K x L / 100, then P in
    // percent of L; P passes while it rounds to at most L on three decimals.
    const Case cases[] = {{86.0f, "\t3\t0.172\t0.172\t100.0\tPass\t"},
                          {86.0004f, "\t3\t0.172\t0.172\t100.0\tPass\t"},
                          {86.0006f, "\t3\t0.172\t0.172\t100.0\tFail\t"}};
    r.output.share_order5[0] = 50.0f;
    for (const Case& c : cases) {
        // All three shares print as 0.172 and 100.0, so the status alone tells them apart: 86.0004
        // rounds to 86.000 and passes, 86.0006 rounds to 86.001 and fails.
        r.output.share_order3[0] = c.h3;
        const auto rows = rowsOf(&HarmonicsTables::write_classc_h3h5_table, 0.2f);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], c.row);
        // The fifth harmonic's current has one decimal.
        EXPECT_EQ(rows[1], "\t5\t0.1\t0.122\t82.0\tPass\t");
    }
}

TEST_F(TablesFixture, ClassCTableWithoutFundamentalGoesByPercentAlone)
{
    r.output.share_order2[0] = 5.0f;
    r.output.share_order3[0] = 35.01f;
    r.output.share_order11[0] = 19.0f;
    const auto rows = rowsOf(&HarmonicsTables::write_classc_table, 0.0f);
    const std::vector<std::string> expected = {
        "\t2\t0.000\t0.000\t100.0\tPass\t", "\t3\t0.000\t0.000\t100.0\tFail\t", "\t5\t0.000\t0.000\t0.0\tPass\t",
        "\t7\t0.000\t0.000\t0.0\tPass\t",   "\t9\t0.000\t0.000\t0.0\tPass\t",   "\t11\t0.000\t0.000\t95.0\tPass\t"};
    EXPECT_EQ(rows, expected);
}

TEST_F(TablesFixture, SteadyStateRows)
{
    harlo_order_row& order2 = harmonicRecord(*context, 0, 1);
    order2.i_max = 0.1234f; // no limit: no further cells
    harlo_order_row& order3 = harmonicRecord(*context, 0, 2);
    // The initialisers go by position, so these numbers depend on the member order of
    // harlo_order_row, and a member inserted there could shift them without a compile error. Here
    // 0.5 A is 21.74 % of the 2.3 A limit, and the 1 after it is the fail flag; order 4 has a 2 in
    // that place, which leaves its status cell empty.
    order3 = {3, 0, 0, 0, 0, 0, 0, 0.5f, 2.3f, 0, 21.74f, 1, 0, 0, 0, 0};
    harlo_order_row& order4 = harmonicRecord(*context, 0, 3);
    order4 = {4, 0, 0, 0, 0, 0, 0, 0.1f, 0.43f, 0, 23.26f, 2, 0, 0, 0, 0};
    const auto rows = rowsOf(&HarmonicsTables::write_steady_current_table);
    ASSERT_EQ(rows.size(), 39u);
    EXPECT_EQ(rows[0], "\t2\t\t0.123");
    EXPECT_EQ(rows[1], "\t3\t\t0.500\t2.300\t21.74\tFail");
    EXPECT_EQ(rows[2], "\t4\t\t0.100\t0.430\t23.26\t");
    EXPECT_EQ(rows[38], "\t40\t\t0.000");
}

TEST_F(TablesFixture, EveryCodeButTenAndTwelveGetsThe1998Layout)
{
    harlo_order_row& h = harmonicRecord(*context, 0, 2);
    h = {3, 0, 0, 0, 0, 0, 0, 2.4f, 2.3f, 3.45f, 69.57f, 0, 0, 0, 0, 0};
    // The row draws on two records of order 3: the maximum and the limits come from h, while the
    // 0.1 cell is this record's 0.06 rounded, and the Fail comes from its flag.
    harlo_order_row& o = r.stats.phase[0].order_rows[2];
    o.i_avg_pct = 0.06f;
    o.i_avg_fail = 1;
    for (const int16_t code : {16, 20, 8}) {
        r.setup.window_cycles = code;
        const auto rows = rowsOf(&HarmonicsTables::write_current_table);
        ASSERT_EQ(rows.size(), 39u) << code;
        EXPECT_EQ(rows[1], "\t3\t2.400\t2.300\t0.1\t3.450\t69.6\tFail") << code;
        EXPECT_EQ(rows[0], "\t2\t0.000\t0.000\tN/A\t0.000\tN/A\tPass") << code;
    }
}

TEST_F(TablesFixture, PresentEditionRow)
{
    r.setup.window_cycles = 10;
    // The average of order 21 is read from window_avg and not from the order's record. It is 123 %
    // of the 0.1 A limit, and with the maximum at 66.7 % the row is High in spite of the average's
    // flag.
    r.harmonicVar.window_avg[0][20] = 0.123f;
    harlo_order_row& h = harmonicRecord(*context, 0, 20);
    h = {21, 0, 0, 0, 0, 0, 0, 0.1f, 0.1f, 0.15f, 66.7f, 0, 0, 123.0f, 1, 0};
    const auto rows = rowsOf(&HarmonicsTables::write_current_table);
    EXPECT_EQ(rows[19], "\t21\t0.123\t0.100\t123.0\t0.100\t0.150\t66.7\tHigh");
}

TEST_F(TablesFixture, ClassDOutsideItsRangeInEveryRowUnlessPohcWasUsed)
{
    r.setup.window_cycles = 12;
    r.setup.test_class = 3;
    r.ini.class_code = HARLO_CLASS_D;
    r.ini.misc[HARLO_MISC_CLASS_D_MAX_POWER] = 600.0f;
    context->classDMinPower = 75.0f;
    harmonicRecord(*context, 0, 3).i_max_fail = 1;
    // Within 10 % of the rated power in force, the rated power is judged:
    // one a measuring run found may lie outside the range.
    struct Case {
        float kW;
        int16_t within10;
        float ratedW;
        float pohc;
        const char* word;
    };
    // The measured power is in kW, the range is 75 to 600 W. The first two cases go by the
    // measured power: 50 W is too low, 700 W too high. In the third, 70 W would be too low, but
    // the flag brings in the rated 75 W, which is on the edge and passes. The fourth has 50 W
    // again, and the use of POHC switches the range words off.
    const Case cases[] = {{0.05f, 0, 0.0f, 0.0f, "N/L"},   {0.7f, 0, 0.0f, 0.0f, "Not-D"},
                          {0.07f, 1, 75.0f, 0.0f, "Pass"}, {0.05f, 0, 0.0f, 1.0f, "Pass"},
                          {0.2f, 0, 0.0f, 0.0f, "Pass"},   {1.13f, 1, 1132.6f, 0.0f, "Not-D"},
                          {0.06f, 1, 60.0f, 0.0f, "N/L"}};
    for (const Case& c : cases) {
        r.stats.phase[0].value_stats[7].max_value = c.kW;
        r.output.reference_code = c.within10;
        r.ini.fixed_value1[0] = c.ratedW;
        r.harmonicVar.condition_a = c.pohc;
        const auto rows = rowsOf(&HarmonicsTables::write_current_table);
        EXPECT_EQ(statusOf(rows[0]), c.word) << c.kW;
        // The constant word stands whatever the flags; harmonic_status
        // gives Fail where one is set.
        EXPECT_EQ(statusOf(rows[2]), std::string(c.word) == "Pass" ? "Fail" : c.word) << c.kW;
    }
    // The 1998 edition has no Class D range words.
    r.setup.window_cycles = 16;
    // The same 50 W without the within-10 % flag gave N/L above, so the Pass comes from the
    // edition. The last case left that flag set, hence the reset.
    r.stats.phase[0].value_stats[7].max_value = 0.05f;
    r.output.reference_code = 0;
    r.harmonicVar.condition_a = 0;
    EXPECT_EQ(statusOf(rowsOf(&HarmonicsTables::write_current_table)[0]), "Pass");
}

TEST_F(TablesFixture, ClassC25WRowsByBlockSize)
{
    r.setup.window_cycles = 10;
    r.ini.class_code = HARLO_CLASS_C_25W;
    r.output.c25_option_result[0] = 1.0f;
    harmonicRecord(*context, 0, 2).i_max_fail = 1;
    struct Case {
        int32_t samples;
        bool na;
    };
    // With route 1, N/A is expected at 2041, 4096 and 6000 samples and another word at 2048, 6001
    // and 6144, so the cases sit close on both sides of two boundaries.
    const Case cases[] = {{4096, true}, {6144, false}, {6001, false}, {2048, false}, {2041, true}, {6000, true}};
    for (const Case& c : cases) {
        r.input.samples = c.samples;
        const auto rows = rowsOf(&HarmonicsTables::write_current_table);
        for (const std::string& row : rows)
            EXPECT_EQ(statusOf(row) == "N/A", c.na) << c.samples << row;
    }
    // 4096 samples gave N/A with route 1. With route 2 the flag of order 3 shows again, so N/A
    // depends on the route as well as on the block size.
    r.input.samples = 4096;
    r.output.c25_option_result[0] = 2.0f;
    EXPECT_EQ(statusOf(rowsOf(&HarmonicsTables::write_current_table)[1]), "Fail");
}

TEST_F(TablesFixture, VoltageQualityWords)
{
    for (int k = 1; k <= 4; ++k)
        harmonicRecord(*context, 0, k).v_state = static_cast<int16_t>(k - 1);
    harmonicRecord(*context, 0, 1) = {2, 0, 1.234f, 2.3f, 53.65f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    r.stats.phase[0].order_rows[1].v_limit = 2.3f;
    auto rows = rowsOf(&HarmonicsTables::write_voltage_table);
    EXPECT_EQ(rows[0], "\t2\t1.234\t2.300\t53.65\tOK");
    EXPECT_EQ(statusOf(rows[1]), "Marg.");
    EXPECT_EQ(statusOf(rows[2]), "Dist.");
    EXPECT_EQ(statusOf(rows[3]), "");
    r.setup.volt_comp = 1;
    rows = rowsOf(&HarmonicsTables::write_voltage_table);
    EXPECT_EQ(statusOf(rows[1]), "Comp.");
}

// Every row of every table names its order by its place, also where the
// analysis left a record's order unset (0): a clean supply never lets the
// voltage of orders 6, 12, 18, ... grow, and the record keeps its 0.
TEST_F(TablesFixture, EveryRowNamesItsOrderWhateverTheRecordHolds)
{
    for (int p = 0; p < HARLO_PHASES; ++p)
        for (int k = 0; k < HARLO_ORDERS; ++k)
            r.stats.phase[p].largest_rows[k].order = r.stats.phase[p].order_rows[k].order = 0;
    r.ini.class_code = HARLO_CLASS_C_25W;
    const auto orderOf = [](const std::string& row) { return row.substr(1, row.find('\t', 1) - 1); };
    using Writer = void (HarmonicsTables::*)(std::vector<std::string>&) const;
    for (const Writer writer : {&HarmonicsTables::write_steady_current_table, &HarmonicsTables::write_current_table,
                                &HarmonicsTables::write_voltage_table}) {
        for (const int16_t code : {10, 16}) {
            r.setup.window_cycles = code;
            const auto rows = rowsOf(writer);
            ASSERT_EQ(rows.size(), 39u);
            for (std::size_t row = 0; row < rows.size(); ++row)
                EXPECT_EQ(orderOf(rows[row]), std::to_string(row + 2)) << rows[row];
        }
    }
    std::vector<std::string> orders;
    for (const Writer writer : {&HarmonicsTables::write_classc_h3h5_table, &HarmonicsTables::write_classc_table})
        for (const std::string& row : rowsOf(writer, 0.2f))
            orders.push_back(orderOf(row));
    EXPECT_EQ(orders, (std::vector<std::string>{"3", "5", "2", "3", "5", "7", "9", "11"}));
}

// The voltage page of a test on a clean 230.4 V supply: the analysis
// numbers a harmonic record only when its voltage grows, so the even orders'
// records stay empty, while the over-limit records hold every order's limit
// of the last window, from the limit set (IEC 61000-3-2 Annex A). Every row
// shows its order's limit whatever the voltage measured.
TEST_F(TablesFixture, EveryVoltageRowShowsItsOrdersLimitFromTheLimitSet)
{
    constexpr double Supply = 230.4;
    for (int p = 0; p < HARLO_PHASES; ++p) {
        for (int k = 1; k < HARLO_ORDERS; ++k) {
            const int order = k + 1;
            const float limit = float(Supply * iec::supplyVoltageLimit(order) / 100.0);
            r.stats.phase[p].order_rows[k] = harlo_order_row{};
            r.stats.phase[p].order_rows[k].order = int16_t(order);
            r.stats.phase[p].order_rows[k].v_limit = limit;
            harlo_order_row& highest = harmonicRecord(*context, p, k);
            highest = harlo_order_row{};
            // Odd orders alone get a number and a value. The even ones stay all zero, limit
            // included, so the limit in their rows has to come from order_rows.
            if (order % 2 == 1) {
                highest.order = int16_t(order);
                highest.v_value = 0.05f;
                highest.v_limit = limit;
                highest.v_pct = 5.0f / limit;
            }
        }
    }
    for (int p = 0; p < HARLO_PHASES; ++p) {
        const auto rows = rowsOf(&HarmonicsTables::write_voltage_table, 0, p);
        ASSERT_EQ(rows.size(), 39u);
        for (int order = 2; order <= 40; ++order) {
            const std::string& row = rows[std::size_t(order - 2)];
            // Computed by the same expression and cast to float as above, so that both round to
            // the same three decimals.
            const float limit = float(Supply * iec::supplyVoltageLimit(order) / 100.0);
            const std::string value = order % 2 == 1 ? "0.050" : "0.000";
            const std::string percent = order % 2 == 1 ? report_text::fixed(5.0f / limit, "0.00") : "0.00";
            EXPECT_EQ(row, "\t" + std::to_string(order) + "\t" + value + "\t" + report_text::fixed(limit, "0.000") +
                               "\t" + percent + "\tOK")
                << "phase " << p << ", order " << order;
        }
    }
}

} // namespace
} // namespace harlo
