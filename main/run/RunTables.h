#pragma once

#include <cstdint>

namespace harlo {

// The test database and the stored setup as the test run uses them.
class RunTables {
public:
    virtual ~RunTables() = default;
    // The limit-evaluation integers of the setup record.
    virtual void Get_limits() = 0;
    // Stores the setup in table Setup ("Database").
    virtual void SaveSetup() = 0;
    // test_num of the last Test_summary record; false when the table is
    // empty.
    virtual bool lastTestNumber(int32_t& number) = 0;
    // "Start" begins the test's record, "End" completes it.
    virtual void save_test_summary(const char* action) = 0;
    virtual void save_harmonics_summary() = 0;
    // A harmonics test or replay that analysed no window: no row in the
    // results tables.
    virtual void clear_harmonics_summary() = 0;
    virtual void save_flicker_summary() = 0;
};

} // namespace harlo
