// The command set of the simulated source: what each header does to the
// state and what each query answers.
#include "SourceCall.h"

#include <algorithm>
#include <cmath>

namespace harlo::sim {
namespace {

using Call = SimulatedSource::Call;
using Kind = SimulatedSource::Command::Kind;

constexpr double MaxImpedValue = 100; // ohms, either sign

// The reading is that of the selected phase, so a controller picks another phase with inst:nsel
// before it measures there. With 230 V programmed and a measureOffset of 0.5 it answers 230.5;
// with the output off it is exactly 0, because the offset is added only to a live output.
double measuredVoltage(Call& c)
{
    return c.state().output ? c.phase().voltage + c.personality().measureOffset : 0.0;
}

// Voltage commands act on every phase while the outputs are coupled.
void setVoltage(Call& c, double volts)
{
    if (!c.state().coupled) {
        // Uncoupled, the voltage goes to the phase that inst:nsel chose last, and the other two
        // keep theirs.
        c.phase().voltage = volts;
        return;
    }
    // All three entries are written whatever the number of outputs, so the phases agree from here
    // on even if they were set apart before.
    for (SimulatedSource::Phase& phase : c.state().phases)
        phase.voltage = volts;
}

void voltage(Call& c)
{
    if (c.query())
        return c.reply(c.phase().voltage);
    // The upper bound is the range in use, not the highest range: on the 150 V range a request for
    // 200 goes to the error queue and the voltage stays as it was. A controller therefore sets
    // volt:rang before a higher voltage.
    if (const auto volts = c.number(0, c.state().range))
        setVoltage(c, *volts);
}

void voltageRange(Call& c)
{
    const SourcePersonality& p = c.personality();
    if (c.query()) {
        // A bad parameter yields no value, and then no reply is added.
        if (const auto value = c.queried(c.state().range, p.rangeLow, p.rangeHigh))
            c.reply(*value);
        return;
    }
    const auto wanted = c.number(0, p.rangeHigh);
    if (!wanted)
        return;
    // Any number up to rangeHigh is taken and moved to one of the two ranges. With 150 and 300, a
    // request for 100 or 150 gives 150, and 151 gives 300.
    c.state().range = *wanted <= p.rangeLow ? p.rangeLow : p.rangeHigh;
    // A lower range pulls down the voltages above it, so 230 becomes 150 on the 150 V range. The
    // range is shared, so this covers every phase, coupled or not. Going back to the high range
    // does not bring the old voltage back.
    for (SimulatedSource::Phase& phase : c.state().phases)
        phase.voltage = std::min(phase.voltage, c.state().range);
}

// A number that a command sets within [low, high] and a query answers,
// "MAX" and "MIN" standing for the bounds.
void numberSetting(Call& c, double& value, double low, double high)
{
    if (c.query()) {
        if (const auto answer = c.queried(value, low, high))
            c.reply(*answer);
        return;
    }
    // The value is a reference into the state, so a good number takes effect at once and a refused
    // one leaves the field untouched.
    if (const auto wanted = c.number(low, high))
        value = *wanted;
}

void frequency(Call& c)
{
    numberSetting(c, c.state().frequency, c.personality().freqLow, c.personality().freqHigh);
}

void current(Call& c) { numberSetting(c, c.state().current, 0, c.personality().currentLimit); }

// A settable flag of the state: "1"/"0" to a query.
std::function<void(Call&)> flagSetting(bool SimulatedSource::State::*field)
{
    // The lambda keeps a pointer to the member and no source. It can thus sit in the static table
    // that all sources share, and finds the right state through the call.
    return [field](Call& c) {
        if (c.query())
            return c.replyFlag(c.state().*field);
        if (const auto on = c.flag())
            c.state().*field = *on;
    };
}

// A number of the personality, answered as it stands.
std::function<void(Call&)> limit(double SourcePersonality::*field)
{
    // The field is read when the query runs, so a later change of the personality shows in the
    // next answer.
    return [field](Call& c) { c.reply(c.personality().*field); };
}

// As the voltage, a part of the output impedance is set on every phase
// while the outputs are coupled.
void impedancePart(Call& c, double SimulatedSource::Phase::*part, double low, double high)
{
    // The selected phase is set first and then serves as the pattern for the others. A query must
    // stop after this line, since it may not change any phase.
    numberSetting(c, c.phase().*part, low, high);
    if (c.query() || !c.state().coupled)
        return;
    for (SimulatedSource::Phase& phase : c.state().phases)
        phase.*part = c.phase().*part;
}

void selectPhase(Call& c)
{
    if (c.query())
        return c.reply(double(c.state().selectedPhase));
    // Call::phase() uses this number less one as an index into three phases, so it must stay from
    // 1 to 3. The lower bound here and the range of the "outputs" option see to that. A fraction
    // is cut off: 2.7 selects phase 2.
    if (const auto phase = c.number(1, c.personality().outputs))
        c.state().selectedPhase = int(*phase);
}

// An enable register of eight bits: its value to a query, a number from 0
// to 255 to set it.
void registerSetting(Call& c, uint8_t& value)
{
    if (c.query())
        return c.reply(double(value));
    // A fraction is rounded, so 31.6 sets 32. The bounds are checked first, which makes the result
    // fit the eight bits.
    if (const auto bits = c.number(0, 255))
        value = uint8_t(std::lround(*bits));
}

const char* outputsWord(int outputs) { return outputs == 3 ? "THREE" : outputs == 2 ? "TWO" : "ONE"; }

} // namespace

// The table is built on the first call and shared by all sources, so an entry must keep no state
// of its own and reach its source through the call. Entries of kind Both ask query() themselves;
// those of kind Set or Query do not, and count on the kind being respected before they run.
const std::vector<SimulatedSource::Command>& SimulatedSource::commands()
{
    static const std::vector<Command> table = {
        {"*IDN", Kind::Query, [](Call& c) { c.reply(c.personality().identification()); }},
        {"*RST", Kind::Set, [](Call& c) { c.source.reset(); }},
        {"*CLS", Kind::Set,
         [](Call& c) {
             // The error queue and the event bits go together; the enable registers of "*ese" and
             // "*sre" keep their values.
             c.source.errors_.clear();
             c.status().events = 0;
         }},
        {"*OPT", Kind::Query, [](Call& c) { c.reply(c.personality().options); }},
        // Every operation is complete when its command has run.
        {"*WAI", Kind::Set, [](Call&) {}},
        {"*OPC", Kind::Both,
         [](Call& c) {
             if (c.query())
                 return c.reply("1");
             // The bit stays set until "*esr?" reads it or "*cls" clears it.
             c.status().events |= SimulatedSource::OperationComplete;
         }},
        {"*TST", Kind::Query, [](Call& c) { c.reply("0"); }},
        {"*ESR", Kind::Query,
         [](Call& c) {
             // The reply must come before the clearing, or the answer would always be 0. A new
             // source starts with PowerOn, so its first reading includes 128.
             c.reply(double(c.status().events));
             c.status().events = 0;
         }},
        {"*ESE", Kind::Both, [](Call& c) { registerSetting(c, c.status().eventEnable); }},
        {"*SRE", Kind::Both, [](Call& c) { registerSetting(c, c.status().serviceEnable); }},
        {"*STB", Kind::Query, [](Call& c) { c.reply(double(c.source.statusByte())); }},
        {"*GTL", Kind::Set, [](Call& c) { c.state().remote = false; }},
        {"ABORt", Kind::Set, [](Call&) {}},
        {"FORM", Kind::Set,
         [](Call& c) {
             if (const auto form = c.number(1, 3))
                 c.state().form = int(*form);
         }},

        {"SYSTem:ERRor[:NEXT]", Kind::Query,
         [](Call& c) {
             // This is a reference because pop_front() below has to shorten the source's own
             // queue.
             auto& errors = c.source.errors_;
             // An empty queue is answered here, since front() must not be called on it.
             if (errors.empty())
                 return c.reply("0,\"No error\"");
             // The oldest error is answered first, for example -363,"Input buffer overrun", and is
             // removed only after its text has been copied into the reply.
             c.reply(std::to_string(errors.front().first) + ",\"" + errors.front().second + "\"");
             errors.pop_front();
         }},
        {"SYSTem:ERRor:COUNt", Kind::Query, [](Call& c) { c.reply(double(c.source.errors_.size())); }},
        {"SYSTem:VERSion", Kind::Query, [](Call& c) { c.reply(c.personality().scpiVersion); }},
        {"SYSTem:CONFigure:NOUTputs", Kind::Query, [](Call& c) { c.reply(outputsWord(c.personality().outputs)); }},
        {"SYSTem:REMote", Kind::Set, [](Call& c) { c.state().remote = true; }},
        {"SYSTem:LOCal", Kind::Set, [](Call& c) { c.state().remote = false; }},

        {"LIMit:VOLTage", Kind::Query, limit(&SourcePersonality::voltLimit)},
        {"LIMit:FREQuency:LOW", Kind::Query, limit(&SourcePersonality::freqLow)},
        {"LIMit:FREQuency:HIGH", Kind::Query, limit(&SourcePersonality::freqHigh)},
        {"LIMit:CURRent", Kind::Query, limit(&SourcePersonality::currentLimit)},
        {"LIMit:PHASe", Kind::Query, limit(&SourcePersonality::phaseLimit)},

        {"[SOURce:]FREQuency:MODE", Kind::Both,
         [](Call& c) {
             if (c.query())
                 return c.reply(c.state().frequencySense ? "SENS" : "FIX");
             // Both spellings of sensing start with SENS, while FIX and FIXED do not, so four
             // letters are enough to tell them apart.
             if (const auto mode = c.word({"FIX", "FIXED", "SENS", "SENSE"}))
                 c.state().frequencySense = mode->substr(0, 4) == "SENS";
         }},
        {"[SOURce:]FREQuency[:IMMediate]", Kind::Both, frequency},
        {"[SOURce:]VOLTage:RANGe:AUTO", Kind::Both, flagSetting(&State::autoRange)},
        {"[SOURce:]VOLTage:RANGe", Kind::Both, voltageRange},
        {"[SOURce:]VOLTage:ALC", Kind::Both, flagSetting(&State::levelControl)},
        {"[SOURce:]VOLTage:OFFSet", Kind::Both,
         [](Call& c) {
             if (c.query())
                 return c.reply(c.phase().offset);
             // The offset may have either sign within the range in use, and goes to the selected
             // phase alone even while the outputs are coupled.
             if (const auto volts = c.number(-c.state().range, c.state().range))
                 c.phase().offset = *volts;
         }},
        {"[SOURce:]VOLTage:DC", Kind::Query, [](Call& c) { c.reply(c.phase().offset); }},
        {"[SOURce:]VOLTage[:LEVel][:AC]", Kind::Both, voltage},
        {"[SOURce:]CURRent:PROTection[:STATe]", Kind::Both, flagSetting(&State::protection)},
        {"[SOURce:]CURRent:PROTection:DELay", Kind::Both,
         [](Call& c) {
             if (c.query())
                 return c.reply(c.state().protectionDelay);
             if (const auto seconds = c.number(0, 60))
                 c.state().protectionDelay = *seconds;
         }},
        {"[SOURce:]CURRent[:LEVel]", Kind::Both, current},
        {"[SOURce:]MODE", Kind::Both,
         [](Call& c) {
             if (c.query())
                 return c.reply(c.state().mode);
             // word() returns upper case, so "acdc" is stored and answered as ACDC.
             if (const auto mode = c.word({"AC", "DC", "ACDC"}))
                 c.state().mode = *mode;
         }},
        // The angle of the selected phase alone, coupled or not: the
        // phases keep their own.
        {"[SOURce:]PHASe", Kind::Both,
         [](Call& c) { numberSetting(c, c.phase().angle, 0, c.personality().phaseLimit); }},
        {"[SOURce:]FUNCtion:CSINe", Kind::Query, [](Call& c) { c.reply(double(c.phase().clipLevel)); }},

        {"OUTPut:IMPedance:REAL", Kind::Both,
         [](Call& c) {
             const SourcePersonality& p = c.personality();
             impedancePart(c, &Phase::impedanceReal, p.impedanceRealMin, p.impedanceRealMax);
         }},
        {"OUTPut:IMPedance:REACtive", Kind::Both,
         [](Call& c) {
             const SourcePersonality& p = c.personality();
             impedancePart(c, &Phase::impedanceReactive, p.impedanceReacMin, p.impedanceReacMax);
         }},
        {"OUTPut:IMPedance[:STATe]", Kind::Both, flagSetting(&State::impedanceOn)},
        {"OUTPut:LUMET", Kind::Both,
         [](Call& c) {
             if (c.query())
                 return c.reply(c.state().networkEngaged ? "ENG" : "BYP");
             if (const auto mode = c.word({"ENG", "BYP"}))
                 c.state().networkEngaged = *mode == "ENG";
         }},
        {"OUTPut[:STATe]", Kind::Both, flagSetting(&State::output)},

        {"INSTrument:COUPle", Kind::Set,
         [](Call& c) {
             // Only the flag changes here. Phases that were set apart keep their values until the
             // next voltage or impedance command reaches them all.
             if (const auto coupling = c.word({"ALL", "NONE"}))
                 c.state().coupled = *coupling == "ALL";
         }},
        {"INSTrument:NSELect", Kind::Both, selectPhase},

        {"MEASure[:SCALar]:VOLTage[:AC]", Kind::Query, [](Call& c) { c.reply(measuredVoltage(c)); }},
        {"MEASure[:SCALar]:CURRent:RANGe", Kind::Query, [](Call& c) { c.reply(1.0); }},
        {"MEASure[:SCALar]:CURRent[:AC]", Kind::Query, [](Call& c) { c.reply(0.0); }},
        {"TRACe:CATalog", Kind::Query, [](Call& c) { c.reply("\"" + c.personality().waveforms + "\""); }},
        {"DISPlay:MODE", Kind::Query, [](Call& c) { c.reply(0.0); }},

        {"IMPED:STATe", Kind::Both, flagSetting(&State::impedState)},
        {"IMPED", Kind::Both,
         [](Call& c) {
             if (c.query())
                 return c.reply(c.state().impedValue);
             // This value is separate from the phases' impedance parts that outp:imp sets, and one
             // value serves the whole source.
             if (const auto ohms = c.number(-MaxImpedValue, MaxImpedValue))
                 c.state().impedValue = *ohms;
         }},
    };
    return table;
}

} // namespace harlo::sim
