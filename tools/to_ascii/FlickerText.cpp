/*
 * Turns the flicker records of each replayed window into rows of text. The constructor fixes the
 * number of RMS columns, creates the files and writes the headers; after each replay call,
 * writeWindow picks by window number what to append. The static functions build the text from the
 * records without touching a file. A row starts with its line end instead of closing with one, so
 * headers and rows can be written in turn without tracking which is last.
 */
#include "FlickerText.h"

#include "AsciiText.h"
#include "ConversionFailure.h"
#include "NumberText.h"

#include <span>

namespace harlo {
namespace {

using AsciiText::LineEnd;
using AsciiText::Tab;
using AsciiText::appendCell;
using AsciiText::appendNumberCell;
using AsciiText::cell;

constexpr int TwoCycleSamples = 400;
constexpr int EventWaveValues = 400;

// The nine results of a phase in the order of the columns "mean Vrms" to
// "Plt".
void appendResultCells(std::string& text, const flicker_phase& f)
{
    // Must keep the order of the names in headerRow, since only the position ties a value to its
    // column.
    const float values[] = {f.mean_rms,        f.step_max.value,    f.dmax_peak.value,
                            f.dc_max.value,    f.dmax_event.value,  f.dc_event.value,
                            f.pst_running,     f.pst_rec.value,     f.plt_rec.value};
    AsciiText::appendNumberCells(text, values);
}

} // namespace

// Members are initialised in the order the class declares them: rmsColumns_ has to stay ahead of
// voltage_, so that a bad frequency code throws before the first file is created.
FlickerText::FlickerText(TextOutputFiles& files, const AsciiOutputPaths& paths, const ConverterRecords& records)
    : records_(records), rmsColumns_(rmsColumns(records.setup.freq)), voltage_(&files.create(paths.voltage))
{
    const bool three = records.threePhase();
    const std::string header = headerRow(rmsColumns_);
    for (int phase = 0; phase < (three ? 3 : 1); ++phase) {
        twoCycles_.push_back(&files.create(three ? AsciiOutputPaths::ofPhase(paths.twoCycles, phase) : paths.twoCycles));
        parameters_.push_back(
            &files.create(three ? AsciiOutputPaths::ofPhase(paths.parameters, phase) : paths.parameters));
        parameters_.back()->write(header);
    }
}

void FlickerText::writeWindow()
{
    const int32_t window = records_.outputF.window_no;
    // A record with a negative window number leaves no text, though the converter still counts its
    // replay call.
    if (window < 0)
        return;
    if (window == 0) {
        for (std::size_t phase = 0; phase < parameters_.size(); ++phase)
            parameters_[phase]->write(referenceRow(records_, int(phase)));
        return;
    }
    // A file's index in these vectors is its phase; a single-phase test has index 0 only.
    for (std::size_t phase = 0; phase < twoCycles_.size(); ++phase)
        twoCycles_[phase]->write(twoCyclesRow(records_, int(phase)));
    for (std::size_t phase = 0; phase < parameters_.size(); ++phase)
        parameters_[phase]->write(parametersRow(records_, int(phase), rmsColumns_));
    // Without a failed waveform the section is empty, and nothing is added to the file.
    voltage_->write(waveformSection(records_));
}

int FlickerText::rmsColumns(int16_t frequencyCode)
{
    if (frequencyCode == 0)
        return 100;
    if (frequencyCode == 1)
        return 120;
    throw ConversionFailure("The data file's setup holds the frequency code " + std::to_string(frequencyCode) +
                            ", where 0 (50 Hz) or 1 (60 Hz) belongs in a flicker test.");
}

std::string FlickerText::headerRow(int rmsColumns)
{
    std::string row;
    for (std::string_view name : {"Win #", "Time", "Test result", "Freq (Hz)", "mean Vrms", "Peak dt(%)",
                                  "Peak dmax (%)", "Peak dc (%)", "dmax (%)", "dc (%)", "Instant Pst", "Pst", "Plt",
                                  "pass/fail"})
        row += cell(name);
    // After the 14 named columns, a row thus has 114 cells at 50 Hz and 134 at 60 Hz;
    // parametersRow must yield the same number.
    for (int column = 1; column <= rmsColumns; ++column)
        row += cell("Vrms-" + std::to_string(column));
    return row;
}

std::string FlickerText::parametersRow(const ConverterRecords& records, int phase, int rmsColumns)
{
    const harlo_output_f& out = records.outputF;
    const harlo_input& in = records.input;
    const flicker_phase& results = out.phase[phase];
    std::string row(LineEnd);
    appendNumberCell(row, out.window_no);
    AsciiText::appendClockTime(row, in.hour, in.minute, in.second);
    row += Tab;
    // This result belongs to the whole record, while the pass/fail cell further on is the phase's
    // own: a row may say "Fail" here and "pass" there.
    appendCell(row, out.event_block <= 0 ? "Pass" : "Fail");
    appendNumberCell(row, out.frequency[phase]);
    appendResultCells(row, results);
    appendCell(row, passFailText(results.fail_bits));
    AsciiText::appendNumberCells(row, std::span<const float>(out.v_bank[phase].rms, static_cast<std::size_t>(rmsColumns)));
    return row;
}

std::string FlickerText::referenceRow(const ConverterRecords& records, int phase)
{
    // In the record of window 0 the frequency field carries the reference voltage. The three TABs
    // skip the window, time and result columns, so the text starts under "Freq (Hz)".
    return std::string(LineEnd) + "\t\t\tReference Voltage RMS value is " +
           formatGeneral(records.outputF.frequency[phase]) + Tab;
}

std::string FlickerText::twoCyclesRow(const ConverterRecords& records, int phase)
{
    const flicker_wave& wave = records.outputF.wave[phase];
    std::string row(LineEnd);
    AsciiText::appendSampleRow(row, std::span(wave.v_samples, TwoCycleSamples), wave.v_scale);
    return row;
}

std::string FlickerText::waveformSection(const ConverterRecords& records)
{
    const harlo_output_f& out = records.outputF;
    if (out.event_flag != 1)
        return {};
    // The first line end closes the row before, the second leaves a blank line between sections.
    std::string text(LineEnd);
    text += LineEnd;
    text += "Voltage failed in window#";
    appendPrintedNumber(text, out.event_block);
    text += " at ";
    AsciiText::appendClockTime(text, out.event_time[0], out.event_time[1], out.event_time[2]);
    text += LineEnd;
    AsciiText::appendNumberRow(text, std::span<const float>(records.statsF.event_wave, EventWaveValues));
    return text;
}

std::string FlickerText::passFailText(int16_t code)
{
    // Tested from the highest range down, so a larger code hides the smaller bits: 192 gives
    // "Wrong F", 70 gives "Wrong V", 5 gives "fail5", and 0 or a negative code gives "pass".
    if (code >= 128)
        return "Wrong F";
    if (code >= 64)
        return "Wrong V";
    if (code <= 0)
        return "pass";
    return "fail" + std::to_string(code);
}

} // namespace harlo
