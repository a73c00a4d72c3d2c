/*
 * Lays out the text of one accepted calibration as Windows-1252 bytes. The calibrationReport
 * function writes top to bottom into one PrintPositionText: heading, card, impedance table, one
 * row per channel, then the equipment list. Offsets, sensitivities and impedances come from the
 * record, while measured values and factors come from the grid's texts. Small helpers convert the
 * texts, name the card and CT source, and print one impedance row.
 */
#include "CalibrationReport.h"

#include "CardFamily.h"
#include "CardSerialText.h"
#include "NumberText.h"
#include "PrintPositionText.h"
#include "Text.h"

#include <array>

namespace harlo {
namespace {

std::string bytes(const QString& text) { return utf8ToCp1252(text.toStdString()); }

std::string shortest(float value) { return formatGeneral(value); }

const std::string Dashes(78, '-');
const std::string TableRule = "\t\t" + std::string(31, '-');

// An externalCt outside 0 to 3 gives an empty text, so a bad stored value never indexes past the
// table.
const char* ctSourceText(int16_t externalCt)
{
    static constexpr std::array<const char*, 4> texts = {"Internal", "External on low current range",
                                                         "External on medium current range",
                                                         "External on high current range"};
    return externalCt >= 0 && externalCt < 4 ? texts[externalCt] : "";
}

void impedanceRow(PrintPositionText& out, const char* name, const CalibrationValues& v, int pair)
{
    // pair: the single-phase pair; its three-phase pair is four on.
    out.print(name);
    // Each pair holds R at the even field and L at the odd one, in the order of the table's
    // heading. Pair 1 prints fields 2 and 3 (single-phase), then 10 and 11 (three-phase); pair 3
    // reaches field 15, the highest read.
    for (int field : {2 * pair, 2 * pair + 1, 2 * (pair + 4), 2 * (pair + 4) + 1})
        out.print("\t").print(shortest(v.impPair[field]));
    out.endLine();
}

} // namespace

// An unknown card code gives an empty name, and the report then shows the bare "Card Type: "
// label.
std::string cardName(int32_t cardCode)
{
    switch (cardCode) {
    case DataqCard: return "Dataq-ISA DI400";
    case NiDaqCard: return "NI-E series    ";
    case NiDaqIntervalCard: return "NI-DaqCard-700 ";
    case ExacqCard: return "Exacq DAQ_Card CM-2110 ";
    case ExacqThreePhaseCard: return "Exacq DAQ_Card CM-2210 ";
    case DaqmxCard: return "NI-M Series DAQ_Card PCI-6220 ";
    case DaqmxFastCard: return "NI-M Series DAQ_Card PCI-6250";
    default: return {};
    }
}

std::string calibrationReport(const CalibrationReportInput& in)
{
    const CalibrationValues& v = in.record.values;
    PrintPositionText out;
    out.print("Calibration Report").endLine().endLine();
    // The record's strings are already UTF-8 and need only the code page step; QString captions go
    // through bytes() first.
    out.print(bytes(in.serialCaption)).print(utf8ToCp1252(v.varrowSerial)).endLine();
    out.print("Source information: ").print(utf8ToCp1252(v.sourceSerial)).endLine();
    out.print("Calibration done by: ").print(utf8ToCp1252(v.calBy)).endLine();
    out.endLine();
    out.print("Date: " + in.fileDate).atColumn(50).print("Time: " + in.fileTime).endLine();
    out.print("Card Type: " + cardName(in.cardCode))
        .atColumn(50)
        .print("Card SN: " + cardSerialText(in.cardSerial, isExacqFamily(in.cardCode)))
        .endLine();
    out.print("Base Frequency (Hz): " + std::to_string(v.baseFreq)).endLine();
    out.endLine();

    out.print(bytes(in.systemCaption) + ": " + bytes(in.impedanceCaption)).endLine();
    out.print("Current transformer source: ").print(ctSourceText(v.externalCT)).endLine();
    out.print("External CT scale (Amps/Volt): ").print(in.internalCt ? "N/A" : bytes(in.scaleText)).endLine();
    out.print("Impedance values:").endLine();
    out.print("\t\tR-1(mO)\tL-1(uH)\tR-3(mO)\tL-3(uH)").endLine();
    out.print(TableRule).endLine();
    impedanceRow(out, "European", v, 0);
    impedanceRow(out, "Japanese", v, 1);
    impedanceRow(out, "American", v, 2);
    impedanceRow(out, "Customer", v, 3);
    out.print(TableRule).endLine();

    out.print("Calibration values:").endLine();
    out.print("Chan").atColumn(6).print("DC(pts)").atColumn(14).print("Measured(V/A)");
    out.atColumn(32).print("Factor").atColumn(45).print("Sensitivity(mV/pt)").endLine();
    out.print(Dashes).endLine();
    // All twelve channels are printed, numbered from 0, whatever the number of phases.
    for (int channel = 0; channel < 12; ++channel) {
        // A factor that parses as a Single is reprinted in its general format; any other cell text
        // is printed unchanged.
        const std::optional<float> factor = toSingle(in.factors[channel].toStdString());
        out.print(printedNumber(int32_t{channel}));
        out.atColumn(7).print(printedNumber(int32_t{v.chanOffset[channel]}));
        out.atColumn(14).print(bytes(in.values[channel]));
        out.atColumn(32).print(factor ? shortest(*factor) : bytes(in.factors[channel]));
        // The factor 1000 turns volts per point into the heading's mV/pt: a coefficient of 0.0025
        // prints as 2.5.
        out.atColumn(50).print(shortest(1000.0f * v.chanCoef[channel]));
        out.endLine();
    }
    out.print(Dashes).endLine();
    out.endLine();

    out.print("Equipment and instruments used for this calibration:").endLine();
    out.print("Item #").atColumn(10).print("Name").atColumn(38).print("Cal date").atColumn(50).print("Purpose").endLine();
    out.print(Dashes).endLine();
    // With no equipment the two dashed rules follow each other directly.
    for (const std::array<QString, 4>& item : in.equipment) {
        out.print(bytes(item[0])).atColumn(10).print(bytes(item[1]));
        out.atColumn(38).print(bytes(item[2])).atColumn(50).print(bytes(item[3])).endLine();
    }
    out.print(Dashes).endLine();
    return out.text();
}

} // namespace harlo
