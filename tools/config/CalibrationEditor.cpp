/*
 * Reads and writes single fields of one calibration record, which is found again by its bookmark
 * on each call, so no recordset stays open between calls. Both kinds of write check the edit
 * right, clear the last refusal and meet in store, which adds the stamp. Only a typed text passes
 * the gain check on the way, so a channel gain has to come as text to be judged. The static
 * functions turn window boxes into field ordinals and pick preset impedances without touching the
 * database.
 */
#include "CalibrationEditor.h"

#include "CalibrationChannels.h"
#include "CalibrationFields.h"
#include "CardSerialText.h"
#include "DatabaseError.h"
#include "EditorLabels.h"
#include "NumberText.h"
#include "Recordset.h"
#include "StampedWrite.h"


namespace harlo {
namespace {

namespace cf = db::calibration_field;

// The first two are region options, the other two set-up numbers; presets compares each with its
// own parameter.
constexpr int European = 0;
constexpr int Japanese = 1;
constexpr int ProgrammableSource = 3;
constexpr int SecondSourceFamily = 4;
// Where the three-phase pair of a region lies after its single-phase pair.
constexpr int ThreePhaseOffset = 8;

} // namespace

CalibrationEditor::CalibrationEditor(db::Database& database, const EditSession& session, Now now)
    : database_(database), session_(session), now_(std::move(now))
{
    db::Recordset calibration(database_, db::Source::Calibration);
    calibration.moveLast();
    bookmark_ = calibration.bookmark();
}

QVariant CalibrationEditor::value(int ordinal) const
{
    db::Recordset calibration(database_, db::Source::Calibration);
    if (!calibration.findBookmark(bookmark_))
        throw db::DatabaseError(db::DatabaseError::Kind::NoCurrentRecord,
                                QStringLiteral("the calibration record being edited no longer exists"));
    return calibration.value(ordinal);
}

QString CalibrationEditor::text(int ordinal) const { return displayText(value(ordinal)); }

QString CalibrationEditor::cardText() const
{
    const QVariant card = value(cf::PcCard);
    // An invalid variant would convert to 0, so the validity test keeps an empty field from being
    // shown as a card with serial 0.
    if (card.isValid() && card.toInt() == -1)
        return QStringLiteral("Not Tracked");
    return card.isValid() ? QString::fromStdString(hexText(card.toInt())) : QString();
}

CalibrationEditor::Write CalibrationEditor::write(int ordinal, const QString& text)
{
    session_.requireEdit();
    // Cleared ahead of the first return, so that an empty or stored text does not leave the reason
    // of an earlier write in refusal().
    refusal_.clear();
    if (text.isEmpty())
        return Write::Empty;
    if (std::optional<QString> fault = gainRefusal(ordinal, text)) {
        refusal_ = std::move(*fault);
        return Write::Refused;
    }
    return store(ordinal, text);
}

// A gain that would read 0, or nonsense, whatever the signal is refused here
// as the calibration file's reader refuses it: the tests would take it.
std::optional<QString> CalibrationEditor::gainRefusal(int ordinal, const QString& text) const
{
    // Turns the ordinal back into a channel: ChanCoef + 2 gives 2. A field outside the coefficient
    // block falls out of the range and is no gain to check.
    const int channel = ordinal - cf::ChanCoef;
    if (channel < 0 || channel >= cf::Channels)
        return std::nullopt;
    const std::string typed = text.toStdString();
    const std::optional<float> gain = toSingle(typed);
    if (!gain)
        return std::nullopt; // the field itself refuses it
    CalibrationValues values;
    for (int n = 0; n < int(values.chanCoef.size()); ++n)
        values.chanCoef[n] = value(cf::ChanCoef + n).toFloat();
    values.externalCT = static_cast<int16_t>(value(cf::ExternalCT).toInt());
    // The typed gain replaces the stored one in this copy only, so the fault is judged on the
    // record as it would stand after the write.
    values.chanCoef[channel] = *gain;
    const std::optional<std::string> fault = channelGainFault(values, channel, parseNumber(typed));
    if (!fault)
        return std::nullopt;
    return QStringLiteral("Not stored: %1").arg(QString::fromStdString(*fault));
}

CalibrationEditor::Write CalibrationEditor::write(int ordinal, int value)
{
    session_.requireEdit();
    refusal_.clear();
    return store(ordinal, value);
}

CalibrationEditor::Write CalibrationEditor::store(int ordinal, const QVariant& value)
{
    db::Recordset calibration(database_, db::Source::Calibration);
    // A record that has vanished gives Refused with an empty refusal text here, whereas value()
    // throws for it.
    if (!calibration.findBookmark(bookmark_))
        return Write::Refused;
    // The clock is asked once per store, so the stamped date and time belong to the same moment,
    // even around midnight.
    return storeStamped(calibration, {{ordinal, value}},
                        {cf::UpdateBy, cf::UpdateDate, cf::UpdateTime, session_.user(), now_()});
}

QString CalibrationEditor::updateWhenText() const
{
    return timeOnDate(text(cf::UpdateTime), text(cf::UpdateDate));
}

QString CalibrationEditor::updateByText() const { return text(cf::UpdateBy); }

int CalibrationEditor::channelField(int box, int channel)
{
    // Box 2 with channel 3 gives ChanCoef + 3. A box outside 0 to 2 throws std::out_of_range; the
    // channel is not checked.
    static constexpr std::array<int, 3> first {cf::ChanScale, cf::ChanOffset, cf::ChanCoef};
    return first.at(box) + channel;
}

int CalibrationEditor::impedanceField(int box, int region)
{
    // Each region holds R and then L in adjacent fields: region 1, box 3 gives ImpPair + 2 + 9.
    // With an offset of 8, regions 0 to 3 fit before the single-phase pairs would run into the
    // three-phase ones.
    static constexpr std::array<int, 4> offset {0, 1, ThreePhaseOffset, ThreePhaseOffset + 1};
    return cf::ImpPair + 2 * region + offset.at(box);
}

CalibrationEditor::Presets CalibrationEditor::presets(int setUp, std::optional<int> region)
{
    // The reference impedances at 50 Hz in mOhm and uH: single-phase loop,
    // then one phase.
    static constexpr Presets european {400, 796, 240, 477};
    static constexpr Presets japanese {400, 370, 190, 230};
    static constexpr Presets programmable {200, 200, 200, 200};
    // The set-up is tested before the region, so set-up 3 gives 200 four times even with the
    // Japanese region selected. An unset region equals neither constant and ends in the empty
    // result.
    if (setUp == SecondSourceFamily)
        return {};
    if (setUp == ProgrammableSource)
        return programmable;
    if (region == European)
        return european;
    if (region == Japanese)
        return japanese;
    return {};
}

} // namespace harlo
