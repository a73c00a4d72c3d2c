#pragma once

#include "ReportContext.h"
#include "Text.h"

#include <memory>
#include <string_view>

namespace harlo::testing {

// A report context of zero-filled records with the fields a case needs set
// by name: a test of test number 123 on 2026-12-14 from 09:30:00 to
// 09:40:00, completed and passed, single-phase unless the case says.
inline std::unique_ptr<ReportContext> reportContext(int16_t testCategory, int16_t loadType, bool live = true)
{
    using namespace std::chrono;
    auto context = std::make_unique<ReportContext>();
    context->customerLine1 = "Norvale Test Lab";
    context->customerLine2 = "Bench 2";
    context->footer = "Norvale HARLOL V2.40.3";
    context->TestMode = live ? 2 : 1;
    context->TestStatus = 6;
    context->testNumber = 123;
    context->testDate = year_month_day(year(2026), month(12), day(14));
    context->testStartTime = hours(9) + minutes(30);
    context->testEndTime = hours(9) + minutes(40);
    context->dataFile = live ? "/home/op/.local/share/harlo/data_files/HARLOL_H-000123.harlo_data"
                             : "C:\\HARLO\\data_files\\HARLOL_H-000120.harlo_data";
    ReportRecords& r = context->records;
    r.version = live ? harlo_version{2, 40, 3, 1, 0} : harlo_version{2, 21, 0, 1, 0};
    r.setup.test_cat = testCategory;
    r.setup.load_type = loadType;
    r.ini.load_type = loadType;
    putFixedField(r.setup.test_input.EUT, "  Lamp driver 12 W  ");
    putFixedField(r.setup.test_input.testby, "J. Smith");
    putFixedField(r.setup.test_input.comment, "Routine check");
    putFixedField(r.setup.test_input.customer, "Acme Lighting");
    r.setup.test_input.margin = 5;
    r.setup.test_input.duration = 2.5f;
    // The library numbers every harmonic record by its order.
    for (int p = 0; p < HARLO_PHASES; ++p)
        for (int k = 0; k < HARLO_ORDERS; ++k) {
            r.stats.phase[p].largest_rows[k].order = static_cast<int16_t>(k + 1);
            r.stats.phase[p].order_rows[k].order = static_cast<int16_t>(k + 1);
        }
    return context;
}

// The HIGH of the nine parameters of a phase, in their order.
inline void setHighs(ReportContext& context, int p, const std::array<float, 9>& highs)
{
    for (int i = 0; i < 9; ++i)
        context.records.stats.phase[p].value_stats[i].max_value = highs[i];
}

inline harlo_order_row& harmonicRecord(ReportContext& context, int p, int k)
{
    return context.records.stats.phase[p].largest_rows[k];
}

} // namespace harlo::testing
