#pragma once

#include "AppState.h"
#include "Database.h"
#include "FakeRunHost.h"
#include "FieldBuilder.h"
#include "HarmonicsMessageLines.h"
#include "HarmonicsResultTables.h"
#include "RawConnection.h"
#include "TempFolder.h"
#include "TestWindowModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace harlo::testing {

constexpr int32_t Green = 65280;
constexpr int32_t Red = 255;
constexpr int32_t Yellow = 65535;

// The harmonics window's readouts with the program's state, a test database
// and records written field by field: a single-phase Class A steady-state
// test with 10-cycle windows, 40 % done, unless a test says otherwise.
struct ReadoutFixture : ::testing::Test {
    ReadoutFixture()
    {
        put<int16_t>(app.setup, setup::TestCategory, 0);
        put<int16_t>(app.setup, setup::TestClass, 0);
        put<int16_t>(app.setup, setup::WindowCycles, 10);
        put<int16_t>(app.ini, ini::LoadType, 0);
        put<float>(app.ini, ini::misc(14), 75.0f);
        put<float>(app.ini, ini::misc(15), 600.0f);
        app.TestDb = &testDb;
        window.ProgressBar.value = 40;
        window.cmbPhase.Visible = false;
        window.cmbPhase.ListIndex = 0;
    }

    void threePhase(int selected)
    {
        put<int16_t>(app.ini, ini::LoadType, 2);
        window.cmbPhase.Visible = true;
        window.cmbPhase.ListIndex = selected;
    }
    template <class T>
    void putBlock(int phase, std::size_t field, T value)
    {
        put<T>(records->stats, stats::phase(phase) + field, value);
    }
    // The minimum Class D power of the limits table's last record.
    void setMinPower(double watts)
    {
        raw.run(QStringLiteral("UPDATE standard_limits SET f16 = %1 WHERE rowid = (SELECT MAX(rowid) FROM "
                               "standard_limits)")
                    .arg(watts));
    }

    const TestWindowModel::Reading& line(int element) const { return window.Display0[std::size_t(element)]; }

    TempFolder folder;
    db::Database testDb{folder.path() / "test_summary.db", db::DatabaseKind::Test};
    RawConnection raw{folder.path() / "test_summary.db"};
    AppState app;
    FakeRunHost host;
    std::array<float, 3> ratedValue{};
    std::array<float, 3> ratedPF{};
    TestWindowModel window = TestWindowModel::harmonics();
    std::unique_ptr<AnalysisRecords> records = std::make_unique<AnalysisRecords>();
    HarmonicsResultTables tables{app};
    HarmonicsMessageLines lines{app, host, ratedValue, ratedPF};
};

} // namespace harlo::testing
