#pragma once

#include "Database.h"
#include "RunState.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace harlo {

// The rules of the test number window "Initialize Test Number": on a new
// installation (the last test number is 0) the operator gives the highest
// test number so far, and the numbering of tests continues from it.
class TestNumberWindow {
public:
    static inline const QString Caption = QStringLiteral("Initialize Test Number");
    static inline const QString NewInstallationText = QStringLiteral("For new installation, please enter 0");
    static inline const QString AskedByIniText = QStringLiteral("Please enter the highest test number:");

    TestNumberWindow(db::Database& testDb, int32_t& CurrentTestNum, RunState& state)
        : testDb_(testDb), currentTestNum_(CurrentTestNum), state_(state)
    {
    }

    QString testLabel = QStringLiteral("Please enter last test number");
    QString numBox = QStringLiteral("0");

    // Opened by "Ini": the question for the highest number, proposing the
    // highest number among the data files kept, and the answer pending.
    void openForIni(int32_t highestDataFileNumber);

    // OK. The number in numBox becomes the last test number: written into
    // the last Test_summary record, or, while the table holds none, kept as
    // the current test number (no record is made up for it). Where tests
    // have begun since the window opened (it waits beside an unattended
    // run), their numbers stand, and the answer numbers only the tests not
    // yet started. Returns what keeps the window open (not a whole number
    // from 0 to 32767, or the database refused it); nothing when the answer
    // is taken and the window may close.
    std::optional<QString> setTestNumber();

private:
    int summaryRecords();

    db::Database& testDb_;
    int32_t& currentTestNum_;
    RunState& state_;
    // The Test_summary records when the window first asked.
    int recordsAtOpen_ = 0;
};

} // namespace harlo
