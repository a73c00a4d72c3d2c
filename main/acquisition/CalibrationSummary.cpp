/*
 * Builds the texts of the calibration record window. The constructor sets the fixed captions, and
 * current() starts from such an object and adds the values of the table's last record, so each
 * label without a value stays empty. Captions and values share one array, which makes the index
 * the only link between a text and its place in the window.
 */
#include "CalibrationSummary.h"

#include "CalibrationFields.h"
#include "CardSerialText.h"
#include "DateTimeText.h"
#include "Recordset.h"

namespace harlo {
namespace {

namespace cf = db::calibration_field;

// A field as the window shows it; empty when the field holds nothing.
QString shown(const db::Recordset& record, int ordinal)
{
    // Dates and times get their own format; other values use the recordset's text.
    const QVariant value = record.value(ordinal);
    if (!value.isValid())
        return {};
    return dateOrTimeText(value).value_or(record.text(ordinal));
}

} // namespace

CalibrationSummary::CalibrationSummary()
{
    labels[1] = QStringLiteral("PC A/D Card ID:");
    labels[2] = QStringLiteral("Calibration Date:");
    labels[3] = QStringLiteral("Calibration Time:");
    labels[4] = QStringLiteral("A/D base frequency (Hz):");
    labels[5] = QStringLiteral("VARROW serial number:");
    labels[6] = QStringLiteral("Power source used for calibration:");
    labels[7] = QStringLiteral("Calibration performed by:");
    labels[17] = QStringLiteral("Calibration update by:");
    labels[18] = QStringLiteral("Calibration Update Time:");
    labels[19] = QStringLiteral("Calibration Update Date:");
}

CalibrationSummary CalibrationSummary::current(db::Database& testDb, bool oemEdition, const QString& oemSerialLabel)
{
    CalibrationSummary summary;
    db::Recordset record(testDb, db::Source::Calibration);
    record.moveLast();
    summary.caption = QStringLiteral("Summary information for calibration #") + shown(record, cf::CalibrationNum);
    // The serial goes through hexText, as in the import's mismatch question, so the operator can
    // compare the two. An empty field gives an empty label instead of a number.
    summary.labels[0] = record.value(cf::PcCard).isValid()
                            ? QString::fromStdString(hexText(record.int32(cf::PcCard)))
                            : QString();
    summary.labels[11] = shown(record, cf::VarrowSerial);
    summary.labels[12] = shown(record, cf::SourceSerial);
    summary.labels[10] = shown(record, cf::BaseFreq);
    summary.labels[8] = shown(record, cf::Date);
    summary.labels[9] = shown(record, cf::Time);
    summary.labels[13] = shown(record, cf::CalBy);
    if (oemEdition)
        summary.labels[5] = oemSerialLabel;
    const QString updatedBy = shown(record, cf::UpdateBy);
    // The word None in the update field marks a calibration that was never updated: the window is
    // made shorter and labels 14 to 16 stay empty. An empty field is not None, so it gives the
    // full height with a blank name.
    if (updatedBy == QLatin1String("None")) {
        summary.heightTwips = ShortHeightTwips;
    } else {
        summary.heightTwips = FullHeightTwips;
        summary.labels[16] = shown(record, cf::UpdateDate);
        summary.labels[15] = shown(record, cf::UpdateTime);
        summary.labels[14] = updatedBy;
    }
    return summary;
}

} // namespace harlo
