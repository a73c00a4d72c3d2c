// The steady-state queries of the source command library: what the source
// is putting out now.
#include "SourceCommands.h"
#include "SourceIdentification.h"
#include "SourceNumbers.h"

namespace harlo {
namespace {

using SourceNumbers::leading;
using SourceNumbers::word;

// Looks anywhere in the reply, so "1", "+1" and "ON" with a line end all count as on, without
// trimming; "0" and "OFF" do not.
bool saysOn(const QString& reply) { return reply.contains(QLatin1String("ON")) || reply.contains(QLatin1Char('1')); }

// Models that are asked for their number of outputs; QuerySteadyStateGeneral takes the others as
// having one.
bool asksOutputCount(int16_t model)
{
    return (model >= 10 && model <= 13) || model == 23 || model == 24 || model == 26 || model == 27;
}

} // namespace

int16_t SourceCommands::QuerySteadyState(QString& message)
{
    message.clear();
    if (SourceIdentification::IsModelGroupB(state_.ModelIndex))
        return QuerySteadyStateGroupB(message);
    return QuerySteadyStateGeneral(message);
}

// Without a usable source nothing is asked and the stored values stay, yet the result is still 0
// with the ready message. -1 comes from a failed error drain or a ReplyError; fields read before a
// ReplyError keep their new values.
int16_t SourceCommands::QuerySteadyStateGroupB(QString& message)
{
    try {
        if (!link_.SourceAborted && state_.SourceFound) {
            bool anyError = false;
            // Old errors are taken out before the first question, so that they are not mixed up
            // with those of this query; *cls follows only when there were some.
            if (!drainErrors(message, &anyError))
                return -1;
            if (anyError)
                link_.SendSourceCommand(QStringLiteral("*cls"), link_.RS232Delay);
            state_.SourceMode = 0;
            state_.ThreePhase = 0;
            // The reply is narrowed to float because VoltHigh is one: 270.1 as a double would not
            // equal 270.1 as a float. A reply without a number reads as 0.
            state_.HighRange = float(leading(query(QStringLiteral("volt:rang?")))) == state_.VoltHigh ? 1 : 0;
            if (state_.ModelIndex == 35) {
                state_.AutoRange = query(QStringLiteral("volt:rang:auto?")).contains(QLatin1Char('1')) ? 1 : 0;
                state_.MeasureCurrentRange = toInt16(leading(query(QStringLiteral("meas:curr:rang?"))));
            }
            const QString output = word(query(QStringLiteral("outp?")));
            // Any answer other than exactly "1" or "0" leaves the output state as it was.
            if (output == QLatin1String("1") || output == QLatin1String("0"))
                state_.OutputState = output == QLatin1String("1") ? 1 : 0;
            // From here on an empty reply keeps the old value, while a reply that has text but no
            // leading number stores 0. This group is handled as single-phase, so voltage and
            // current go to phase 1.
            if (const QString mode = query(QStringLiteral("disp:mode?")); !mode.isEmpty())
                state_.DisplayMode = toInt16(leading(mode));
            if (const QString volts = query(QStringLiteral("volt?")); !volts.isEmpty())
                state_.Phases[1].Voltage = float(leading(volts));
            if (const QString hertz = query(QStringLiteral("freq?")); !hertz.isEmpty())
                state_.SourceFreq = float(leading(hertz));
            if (const QString amps = query(QStringLiteral("curr?")); !amps.isEmpty())
                state_.Phases[1].Current = float(leading(amps));
        }
        message = QStringLiteral("Ready...");
        return 0;
    } catch (const ReplyError&) {
        message = QStringLiteral("Front panel query error");
        return -1;
    }
}

// Reads the general settings first, because readPhase depends on the mode and the phase count
// found here. A ReplyError ends the query with a box and -1, and what was read until then stays in
// the state.
int16_t SourceCommands::QuerySteadyStateGeneral(QString& message)
{
    try {
        // No frequency reply does not end the query: the source's errors are asked for, the old
        // frequency stays and the next question follows.
        if (const QString hertz = query(QStringLiteral("freq?")); hertz.isEmpty())
            QuerySourceErrors();
        else
            state_.SourceFreq = float(leading(hertz));
        state_.HighRange = float(leading(query(QStringLiteral("volt:rang?")))) == state_.VoltHigh ? 1 : 0;
        state_.ProtectionState = saysOn(query(QStringLiteral("curr:prot:stat?"))) ? 1 : 0;
        if (const QString delay = query(QStringLiteral("curr:prot:del?")); !delay.isEmpty())
            state_.ProtectionDelay = float(leading(delay));
        const QString mode = query(QStringLiteral("source:mode?"));
        // "ACDC" contains "DC", so it has to be tested first; the other way round AC+DC would be
        // taken for plain DC.
        state_.SourceMode = mode.contains(QLatin1String("ACDC")) ? 2 : mode.contains(QLatin1String("DC")) ? 1 : 0;
        state_.FrequencyMode = query(QStringLiteral("freq:mode?")).contains(QLatin1String("SENS")) ? 1 : 0;
        if (SourceIdentification::IsModelGroupA(state_.ModelIndex))
            QueryWaveformCatalog(message);
        state_.OutputState = saysOn(query(QStringLiteral("outp?"))) ? 1 : 0;
        const QString outputs = asksOutputCount(state_.ModelIndex) ? query(QStringLiteral("syst:conf:nout?"))
                                                                   : QStringLiteral("ONE");
        // "+3" gives three phases, "+1" gives one.
        state_.ThreePhase = outputs.contains(QLatin1String("+3")) || outputs.contains(QLatin1String("FIX"))
                || outputs.contains(QLatin1String("THR"))
            ? 1
            : 0;
        const int phases = state_.ThreePhase ? 3 : 1;
        for (int p = 1; p <= phases; ++p)
            readPhase(p);
        const int16_t model = state_.ModelIndex;
        if (model == 17 || model == 18) {
            readOutputImpedance(1);
        } else if ((model == 25 || model == 26) && state_.ThreePhase == 1) {
            // readOutputImpedance does not select a phase itself. Without the inst:nsel before
            // each call, the three phases would not be told apart.
            for (int p = 1; p <= 3; ++p) {
                link_.SendSourceCommand(QStringLiteral("inst:nsel %1").arg(p), link_.RS232Delay);
                readOutputImpedance(p);
            }
        }
        message = QStringLiteral("Steady State Query completed...");
        return 0;
    } catch (const ReplyError& error) {
        criticalBox(QString::fromStdString(error.what()));
        message = QStringLiteral("Query of AC source steady state settings failed...");
        return -1;
    }
}

// Reads voltage, current and angle of phase `p`, which has to be 1 to 3. SourceMode must be up to
// date, as it picks the voltage question.
void SourceCommands::readPhase(int p)
{
    SourceState::Phase& phase = state_.Phases[size_t(p)];
    // Older firmware gets no phase selection; its questions go out as they are.
    if (FirmwareAtLeast1995())
        link_.SendSourceCommand(QStringLiteral("inst:nsel %1").arg(p), link_.RS232Delay);
    // An empty reply leaves the field alone, so a silent source does not wipe the last known
    // value.
    const auto take = [this](const char* text, float& field) {
        if (const QString reply = query(QLatin1String(text)); !reply.isEmpty())
            field = float(leading(reply));
    };
    switch (state_.SourceMode) {
    // The offset is read in mode 2 only; in the other modes the field keeps what an earlier query
    // stored.
    case 1: take("volt:dc?", phase.Voltage); break;
    case 2:
        take("volt:ac?", phase.Voltage);
        take("volt:offs?", phase.Offset);
        break;
    default: take("volt:ac?", phase.Voltage); break;
    }
    take("curr?", phase.Current);
    take("phas?", phase.Angle);
    phase.Waveform = 0;
}

// The caller selects the phase beforehand where that is needed. Unlike the fields read through
// `take` in readPhase, these are overwritten even when the reply is empty.
void SourceCommands::readOutputImpedance(int p)
{
    SourceState::Phase& phase = state_.Phases[size_t(p)];
    phase.ImpedanceReal = SourceLink::ToSingleOrZero(query(QStringLiteral("outp:imp:real?")));
    phase.ImpedanceReactive = SourceLink::ToSingleOrZero(query(QStringLiteral("outp:imp:reac?")));
    phase.ImpedanceState = toInt16(SourceLink::ToSingleOrZero(query(QStringLiteral("outp:imp?"))));
}

} // namespace harlo
