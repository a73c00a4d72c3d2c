/*
 * Turns each window of a harmonics test into rows of tab-separated text. The constructor creates
 * the files through TextOutputFiles and heads the parameters files; writeWindow then renders what
 * the referenced ConverterRecords hold at that moment, so the records must be filled before the
 * call and must outlive the object. The static functions only build strings from their arguments
 * and write nothing. Header and rows are built apart from each other, so a column added to one
 * needs its cell at the same place in the other. Rows open with a line end instead of closing with
 * one, which is why the header carries none.
 */
#include "HarmonicsText.h"

#include "AsciiText.h"
#include "ConversionFailure.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace harlo {
namespace {

using AsciiText::LineEnd;
using AsciiText::Tab;
using AsciiText::appendCell;
using AsciiText::appendNumberCell;
using AsciiText::cell;

constexpr int FailureWaveSamples = 256;
constexpr int LastHarmonicColumn = 40;
constexpr std::string_view PhaseLetters[] = {"A", "B", "C"};

int phaseCount(const ConverterRecords& records) { return records.threePhase() ? 3 : 1; }

// Names the columns from the window's fourth value up to the VA power. The switch in
// appendParameterCells fills them, so the two must change together: in the Phase layout p[3]
// stands under the RMS current, followed by the fundamental and the phase.
std::string layoutColumns(HarmonicsLayout layout)
{
    switch (layout) {
    case HarmonicsLayout::Newest:
        return cell("Unfiltered I-rms (Amps)") + cell("I-ref (Amps)") + cell("Fund. Current (Amps)") +
               cell("H-5 Phase");
    case HarmonicsLayout::Phase:
        return cell("Current RMS (Amps)") + cell("Fund. Current (Amps)") + cell("H-5 Phase");
    // Both crest layouts leave the switch for the shared return below, so their headers are the
    // same.
    case HarmonicsLayout::Crest:
    case HarmonicsLayout::CrestWithH1: break;
    }
    return cell("Current RMS (Amps)") + cell("Fund. Current (Amps)") + cell("Crest Factor");
}

// "OK" or "Pass" for code 0, the other word for 1 and 2.
void appendCodeWord(std::string& text, int16_t code, std::string_view zero, std::string_view failed,
                    std::string_view what)
{
    // Checked before anything is appended, so a code such as 3 or -1 throws and leaves the text as
    // it was.
    if (code < 0 || code > 2)
        throw ConversionFailure("The data file holds the " + std::string(what) + " code " + std::to_string(code) +
                                ", where 0, 1 or 2 belongs.");
    appendCell(text, code == 0 ? zero : failed);
}

// The window parameters of the layout. The library's harmonics variables
// hold, at the places that files of the newest layout read as I-ref and
// the 5th harmonic's phase, the phase's DC current and window verdict.
// The fundamental current is the one the window measured (P4), in every
// layout: the history's H1 is the chart's slot, which stays 0 when the
// setup does not show the fundamental.
void appendParameterCells(std::string& cells, const ConverterRecords& records, int phase)
{
    const harlo_history_phase& entry = records.waves.history.phase[phase];
    const float* p = entry.values;
    const float fundamental = p[4];
    const float iRef = records.harmonicVar.*harmonic_var::dc_current[phase];
    const float h5Phase = records.harmonicVar.*harmonic_var::verdict[phase];
    // These four stand under the frequency, the RMS voltage, the peak current and the RMS current.
    for (int k = 0; k < 4; ++k)
        appendNumberCell(cells, p[k]);
    // The layout is worked out again for every row, so the version in the records must stay what
    // it was when the constructor wrote the header.
    switch (harmonicsLayout(records.version)) {
    case HarmonicsLayout::Newest:
        appendCell(cells, formatNumber(iRef, "000.000"));
        appendNumberCell(cells, fundamental);
        appendCell(cells, formatNumber(h5Phase, "000.0"));
        break;
    case HarmonicsLayout::Phase:
        appendNumberCell(cells, fundamental);
        appendCell(cells, formatNumber(h5Phase, "000.0"));
        break;
    case HarmonicsLayout::CrestWithH1:
    case HarmonicsLayout::Crest:
        appendNumberCell(cells, fundamental);
        appendNumberCell(cells, p[5]);
        break;
    }
    // The values p[6] to p[8] stand under the VA power, the power and the power factor in every
    // layout.
    for (int k = 6; k < 9; ++k)
        appendNumberCell(cells, p[k]);
}

std::string phaseMark(int16_t code)
{
    return "(Phase is " + (code >= 0 && code < 3 ? std::string(PhaseLetters[code]) + ")" : std::string());
}

std::string section(std::string_view kind, const harlo_fail_record& failure, const float* wave,
                    const ConverterRecords& records)
{
    // Two line ends set the section apart from one written before it in the same file.
    std::string text(LineEnd);
    text += LineEnd;
    text += kind;
    text += " failed in window#";
    appendPrintedNumber(text, failure.block);
    text += " at ";
    AsciiText::appendClockTime(text, failure.hour, failure.minute, failure.second);
    if (records.threePhase())
        text += phaseMark(failure.phase);
    text += LineEnd;
    // The span is made from a bare pointer, so the wave must hold at least this many values, which
    // is 256 at the most.
    const auto values = static_cast<std::size_t>(HarmonicsText::waveformValues(records.input.samples));
    AsciiText::appendNumberRow(text, std::span<const float>(wave, values));
    return text;
}

} // namespace

HarmonicsLayout harmonicsLayout(const harlo_version& v)
{
    if (v.major >= 2 || (v.minor > 2 && v.revision > 29))
        return HarmonicsLayout::Newest;
    if (v.minor > 2 && v.revision >= 4)
        return HarmonicsLayout::Phase;
    if (v.minor > 2 && v.revision == 3)
        return HarmonicsLayout::CrestWithH1;
    return HarmonicsLayout::Crest;
}

// The file pointers are borrowed from the TextOutputFiles, which must outlive this object. A
// three-phase test drops the voltage choice here, whatever the caller asked for.
HarmonicsText::HarmonicsText(TextOutputFiles& files, const AsciiOutputPaths& paths, const ConverterRecords& records,
                             bool includeVoltage)
    : records_(records), includeVoltage_(includeVoltage && !records.threePhase()),
      voltage_(&files.create(paths.voltage)), current_(&files.create(paths.current))
{
    const std::string header = headerRow(harmonicsLayout(records.version), records.threePhase());
    for (int phase = 0; phase < phaseCount(records); ++phase) {
        const bool three = records.threePhase();
        // With three phases each index 0 to 2 gets a path of its own from ofPhase; a single phase
        // uses the path unchanged.
        twoCycles_.push_back(&files.create(three ? AsciiOutputPaths::ofPhase(paths.twoCycles, phase) : paths.twoCycles));
        parameters_.push_back(
            &files.create(three ? AsciiOutputPaths::ofPhase(paths.parameters, phase) : paths.parameters));
        parameters_.back()->write(header);
    }
}

// The two-cycles rows go out first, so when parametersRow throws over a bad code, the window's
// two-cycles rows have already been handed to their files. A section that comes back empty adds
// nothing to its file.
void HarmonicsText::writeWindow()
{
    for (std::size_t phase = 0; phase < twoCycles_.size(); ++phase)
        twoCycles_[phase]->write(twoCyclesRows(records_, int(phase), includeVoltage_));
    for (std::size_t phase = 0; phase < parameters_.size(); ++phase)
        parameters_[phase]->write(parametersRow(records_, int(phase), includeVoltage_));
    voltage_->write(voltageSection(records_));
    current_->write(currentSection(records_));
}

std::string HarmonicsText::headerRow(HarmonicsLayout layout, bool threePhase)
{
    std::string row = cell("Win #") + cell("Time");
    if (threePhase)
        row += cell("Phase");
    row += cell("Source condition") + cell("Test result") + cell("Freq (Hz)") + cell("Voltage RMS (Volt)") +
           cell("Peak current (Amps)") + layoutColumns(layout) + cell("VA power (kW)") + cell("Power (kW)") +
           cell("Power factor");
    // Orders 2 to 40 make 39 columns, matched by the 39 values that parametersRow takes.
    for (int order = 2; order <= LastHarmonicColumn; ++order)
        row += cell("Harm-" + std::to_string(order));
    return row;
}

std::string HarmonicsText::parametersRow(const ConverterRecords& records, int phase, bool includeVoltage)
{
    const history_struct& entry = records.waves.history;
    std::string row(LineEnd);
    appendNumberCell(row, entry.window);
    AsciiText::appendClockTime(row, entry.time.hour, entry.time.minute, entry.time.second);
    row += Tab;
    // The phase cell appears under the same condition as its column in headerRow; otherwise every
    // later value would stand one column off.
    if (records.threePhase())
        appendCell(row, PhaseLetters[phase]);
    appendCodeWord(row, records.stats.voltage_failed, "OK", "Dist.", "source condition");
    appendCodeWord(row, records.stats.test_verdict, "Pass", "Fail", "test result");
    appendParameterCells(row, records, phase);
    // Order k is read from index k - 1: current[1] stands under Harm-2 and current[39] under
    // Harm-40. Index 0 is passed over.
    AsciiText::appendNumberCells(row, std::span<const float>(entry.phase[phase].current + 1, LastHarmonicColumn - 1));
    if (includeVoltage && !records.threePhase())
        AsciiText::appendNumberCells(row, records.stats.display[0].voltage_display);
    return row;
}

std::string HarmonicsText::twoCyclesRows(const ConverterRecords& records, int phase, bool includeVoltage)
{
    const harlo_phase_wave& wave = records.output.wave[phase];
    std::string rows(LineEnd);
    AsciiText::appendSampleRow(rows, std::span(wave.i_wave, FailureWaveSamples), wave.i_scale);
    if (includeVoltage && !records.threePhase()) {
        const harlo_phase_wave& a = records.output.wave[0];
        rows += LineEnd;
        AsciiText::appendSampleRow(rows, std::span(a.v_wave, FailureWaveSamples), a.v_scale);
    }
    return rows;
}

std::string HarmonicsText::voltageSection(const ConverterRecords& records)
{
    // A selector of HARLO_FAIL_BOTH passes this test and the one in currentSection, so such a
    // window adds a section to both files.
    const int16_t selector = records.output.failure_code;
    if (selector != HARLO_FAIL_VOLTAGE && selector != HARLO_FAIL_BOTH)
        return {};
    return section("Voltage", records.output.last_v_fail, records.waves.voltage_wave, records);
}

std::string HarmonicsText::currentSection(const ConverterRecords& records)
{
    const int16_t selector = records.output.failure_code;
    if (selector != HARLO_FAIL_CURRENT && selector != HARLO_FAIL_BOTH)
        return {};
    return section("Current", records.output.last_i_fail, records.waves.current_wave, records);
}

// 256 samples give 256 / 8 - 1 = 31, so 32 values; 4096 give 511, capped at 255, so 256 values.
// With 100 samples 11.5 rounds to 12 and with 108 samples 12.5 also rounds to 12, so both give 13.
// Zero samples give -1, which is raised to 0, so the result is never less than 1.
int HarmonicsText::waveformValues(int32_t samplesPerChannel)
{
    const double n = samplesPerChannel / 8.0 - 1.0;
    const double last = n > 255.0 ? 255.0 : std::nearbyint(n); // the default mode: halves to even
    return static_cast<int>(std::max(last, 0.0)) + 1;
}

} // namespace harlo
