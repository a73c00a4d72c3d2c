#pragma once

#include "harlo_zarnl.h"

#include <QLocale>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace harlo {

// What the status window tells of the current test, as the run keeps it.
struct TestStatusFacts {
    int32_t testNumber = 0;
    std::chrono::year_month_day testDate{};
    int32_t testStatus = -99;
    std::string powerSource;
    std::chrono::seconds startTime{0};
    std::chrono::seconds endTime{0}; // projected until the test has ended
    // The fixed reference values of phases A, B, C: the fundamental current
    // or the power, and the power factor.
    std::array<float, 3> fixedValue1{};
    std::array<float, 3> fixedValue2{};
};

// The texts of the status window frmAdditionalInfo: the test's number, date,
// status and source, its start and end times, and the fixed reference values
// of a Class C or D test in the one frame that suits the setup.
class AdditionalInfo {
public:
    // The fixed-values frames, each also the kind of values it shows.
    enum Frame : int16_t { ClassCAverage = 0, ClassCPerPhase = 1, ClassDAverage = 2, ClassDPerPhase = 3 };
    static constexpr int InfoLines = 12;
    static constexpr int FirstValueLines = 8;
    static constexpr int SecondValueLines = 4;

    // The frame for a Class C test with fixed values, or a Class D test with
    // fixed values or a fixed variable-speed drive: per phase for a
    // three-phase test whose fixed values are per phase, else the average.
    // Nothing for any other setup.
    static std::optional<Frame> frameFor(const setup_struct& setup, int16_t dVsdFixed);

    // "Waiting to start testing" .. "Replay paused" for 0 to 8; empty for
    // any other status.
    static std::string statusText(int32_t status);
    // The month's abbreviated name in the language of `locale`, the day
    // without a leading zero and the four-digit year: "Dec-5-2026" in
    // English, "Dez.-5-2026" in German; empty for a date that is not set.
    // The window names the month in the user's own language.
    static std::string dateText(std::chrono::year_month_day date, const QLocale& locale);
    // Three decimals, no digit before the point below 1: ".500", "2.718".
    static std::string valueText(float value);

    // The window's load: the frame chosen by the setup, kept while the
    // window stays open.
    void load(const setup_struct& setup, int16_t dVsdFixed);
    void info_update(const TestStatusFacts& facts);

    std::optional<Frame> shownFrame() const { return shownFrame_; }
    int16_t fixedInfoKind() const { return FixedInfoKind; }

    // Test number, date, status, power source, start time, end time, and
    // the summary's six fixed lines, which nothing rewrites. The time lines
    // keep their last texts while the status is below 5.
    std::array<std::string, InfoLines> lblInfo{"",
                                               "",
                                               "",
                                               "",
                                               "Start time :",
                                               "Projected end time :",
                                               "Last test failure time:",
                                               "Last source failure time:",
                                               "Current harmonic #0 is 0% of steady state limits",
                                               "Voltage harmonic #0 is 0% of the specified limits",
                                               "Voltage harmonic #0 is 0% of the specified limits",
                                               "Voltage harmonic #0 is 0% of the specified limits"};
    // The fixed values: lblFValue1 0 (frame 0), 1 to 3 (frame 1), 4 (frame
    // 2) and 5 to 7 (frame 3); lblFValue2 0 to 3 the power factors of frames
    // 0 and 1.
    std::array<std::string, FirstValueLines> lblFValue1{};
    std::array<std::string, SecondValueLines> lblFValue2{};

private:
    void showFixedValues(const TestStatusFacts& facts);

    std::optional<Frame> shownFrame_;
    // Without a frame the previous kind stays: its texts go to a hidden frame.
    int16_t FixedInfoKind = ClassCAverage;
};

} // namespace harlo
