// The nominal programming of the source command library: frequency,
// voltage, range and current limit, checked by measuring the output.
#include "SourceCommands.h"
#include "SourceIdentification.h"
#include "SourceNumbers.h"

#include <cmath>

namespace harlo {
namespace {

using SourceNumbers::forCommand;
using SourceNumbers::leading;
using SourceNumbers::leadingIfAny;
using SourceNumbers::word;

// Upper bound for the current sent at the end of ProgramSourceNominal, whichever branch supplied
// it.
constexpr float MostCurrent = 37;
constexpr uint32_t RangeSettleMs = 3000;
constexpr uint32_t Model41RangeSettleMs = 2500;
constexpr uint32_t BeforeCurrentMs = 1000;
constexpr uint32_t BeforeReadBackMs = 1000;

} // namespace

// Moves the source to the range that `voltage` needs. It returns false only when the range reply
// holds no number. When it changes the range it leaves the output off, so the caller has to switch
// it on again; `current` may be filled in on the way.
bool SourceCommands::rangeChange(float voltage, float& current, bool outputOn, bool& changed)
{
    const bool highNeeded = voltage > state_.VoltLow;
    // A range that cannot be read ends the programming: nothing is sent on
    // a guess.
    const std::optional<double> range = leadingIfAny(query(QStringLiteral("volt:rang?")));
    if (!range) {
        problem_ = QStringLiteral("The source did not report its voltage range.");
        return false;
    }
    // Example with VoltLow 150 and VoltHigh 300: 200 V on the 150 range changes (150 < 200), 200 V
    // on the 300 range stays, and 100 V on the 300 range changes down (300 > 150). A voltage equal
    // to VoltLow counts as low.
    changed = highNeeded ? *range < voltage : *range > state_.VoltLow;
    if (!changed)
        return true;
    if (outputOn)
        command(QStringLiteral("OUTP OFF"));
    const float newRange = highNeeded ? state_.VoltHigh : state_.VoltLow;
    // A current of 0 means that the caller gave none. With a CurrLimit of 20 it becomes 10 on the
    // high range and 20 on the low one; any other value is kept.
    if (SourceIdentification::IsModelGroupB(state_.ModelIndex) && current == 0)
        current = highNeeded ? state_.CurrLimit / 2 : state_.CurrLimit;
    command(QStringLiteral(":volt:rang ") + forCommand(newRange));
    link_.DelayMs(RangeSettleMs);
    return true;
}

// Measures the output and compares it with `voltage`; a difference equal to `tolerance` still
// passes. The measuring command depends on the model group and the firmware.
bool SourceCommands::readBack(float voltage, float tolerance, bool outputOn)
{
    const auto within = [&](double measured) {
        if (std::fabs(measured - voltage) <= tolerance)
            return true;
        // With the output off nothing can be measured: the result stays
        // false, but there is nothing wrong to report.
        if (outputOn)
            problem_ = QStringLiteral("The source measured %1 V for %2 V.")
                           .arg(SourceNumbers::shortest(measured), SourceNumbers::shortest(voltage));
        return false;
    };
    if (SourceIdentification::IsModelGroupB(state_.ModelIndex)) {
        link_.DelayMs(BeforeReadBackMs);
        double sum = 0;
        // The mean of three readings is judged, not each one: 229, 230 and 231 give 230. A reply
        // without a number counts as 0 and pulls the mean down.
        for (int i = 0; i < 3; ++i)
            sum += leading(query(QStringLiteral("meas:volt?"), link_.RS232Delay));
        return within(sum / 3);
    }
    if (FirmwareAtLeast1995()) {
        const int phases = state_.ThreePhase ? 3 : 1;
        bool all = true;
        // within() stands before `&& all` so that each phase is measured even after one has
        // failed. With several failures, problem_ keeps the text of the last one.
        for (int p = 1; p <= phases; ++p)
            all = within(leading(query(QStringLiteral("inst:nsel %1;:meas:volt:ac?;*wai").arg(p), link_.RS232Delay)))
                && all;
        return all;
    }
    return within(leading(query(QStringLiteral("meas:volt:ac?"), link_.RS232Delay)));
}

// Sets range, frequency, voltage and current in that order, then measures. `current` is a copy, so
// the values put into it here do not reach the caller. On a false result problem_ may be empty,
// for instance when the output was off.
bool SourceCommands::ProgramSourceNominal(float voltage, float frequency, float current, float tolerance)
{
    problem_.clear();
    if (state_.SendRST > 0 && !link_.SourceAborted)
        query(QStringLiteral("*RST"));
    if (link_.SourceAborted) {
        // No source: the nominal state is taken as set.
        state_.SourceMode = 0;
        state_.HighRange = voltage > state_.VoltLow ? 1 : 0;
        for (int p = 1; p <= (state_.ThreePhase ? 3 : 1); ++p)
            state_.Phases[size_t(p)].Voltage = voltage;
        state_.SourceFreq = frequency;
        return true;
    }
    const int16_t model = state_.ModelIndex;
    // This model gets its whole programming here; the range, current and read-back steps below are
    // not reached.
    if (model == 40) {
        if (!state_.ThreePhaseSystem) {
            command(QStringLiteral("FORM 2"));
        } else {
            command(QStringLiteral("VOLT ") + forCommand(150));
            command(QStringLiteral("FORM 3"));
        }
        command(QStringLiteral("VOLT:ALC ON"));
        command(QStringLiteral("FREQ ") + forCommand(frequency));
        command(QStringLiteral("VOLT ") + forCommand(voltage));
        return false;
    }

    const bool groupB = SourceIdentification::IsModelGroupB(model);
    if (!groupB) {
        command(QStringLiteral("source:mode ac"));
        if (model == 41 && state_.SystemCode != 3) {
            command(QStringLiteral("OUTP:IMP OFF"));
            command(QStringLiteral("VOLT:ALC ON"));
        }
    }
    // The output state has to be asked before rangeChange, which may switch the output off;
    // afterwards the answer would no longer tell what to restore.
    const QString previous = word(query(QStringLiteral("outp?")));
    const bool outputOn = previous == QLatin1String("ON") || previous == QLatin1String("1");
    bool rangeChanged = false;
    if (!rangeChange(voltage, current, outputOn, rangeChanged))
        return false;
    if (outputOn)
        command(QStringLiteral("OUTP ON"));
    // This wait adds to the one in rangeChange: 3000 ms before OUTP ON and 2500 ms here, 5.5 s in
    // all when the output was on.
    if (model == 41 && rangeChanged)
        link_.DelayMs(Model41RangeSettleMs);

    if (groupB) {
        command(QStringLiteral("freq ") + forCommand(frequency));
        command(QStringLiteral("volt ") + forCommand(voltage));
    } else if (FirmwareAtLeast1995()) {
        command(QStringLiteral("freq ") + forCommand(frequency));
        command(QStringLiteral("inst:coup all;:volt:ac ") + forCommand(voltage));
        // Here a current given by the caller is kept and only 0 is replaced by the source's own
        // maximum; the branch for older firmware takes that maximum every time.
        if (current == 0)
            current = float(leading(query(QStringLiteral("curr?max"), link_.RS232Delay)));
    } else {
        command(QStringLiteral("freq ") + forCommand(frequency));
        command(QStringLiteral("volt:ac ") + forCommand(voltage));
        current = float(leading(query(QStringLiteral("curr?max"), link_.RS232Delay)));
    }
    // A maximum of 40 goes out as 37; 20 stays 20.
    current = std::min(current, MostCurrent);
    link_.DelayMs(BeforeCurrentMs);
    command(QStringLiteral("curr ") + forCommand(current));

    // The errors are asked for once, after the last setting, so a command refused anywhere above
    // ends the programming before the output is measured.
    if (const QString error = QuerySourceErrors(); !error.isEmpty()) {
        problem_ = error;
        return false;
    }
    return readBack(voltage, tolerance, outputOn);
}

} // namespace harlo
