#include "CalibrationEditor.h"

#include "CalibrationFields.h"
#include "CardSerialText.h"
#include "DatabaseError.h"
#include "NumberText.h"
#include "Recordset.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace harlo {
namespace {

namespace cf = db::calibration_field;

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

QString CalibrationEditor::text(int ordinal) const
{
    const QVariant field = value(ordinal);
    switch (field.typeId()) {
    case QMetaType::QDate: return QLocale::c().toString(field.toDate(), QStringLiteral("MM/dd/yyyy"));
    case QMetaType::QTime: return QLocale::c().toString(field.toTime(), QStringLiteral("h:mm:ss AP"));
    case QMetaType::Float: return QString::fromStdString(formatGeneral(field.toFloat()));
    default: return field.isValid() ? field.toString() : QString();
    }
}

QString CalibrationEditor::cardText() const
{
    const QVariant card = value(cf::PcCard);
    if (card.isValid() && card.toInt() == -1)
        return QStringLiteral("Not Tracked");
    return card.isValid() ? QString::fromStdString(hexText(card.toInt())) : QString();
}

CalibrationEditor::Write CalibrationEditor::write(int ordinal, const QString& text)
{
    session_.requireEdit();
    if (text.isEmpty())
        return Write::Empty;
    return store(ordinal, text);
}

CalibrationEditor::Write CalibrationEditor::write(int ordinal, int value)
{
    session_.requireEdit();
    return store(ordinal, value);
}

CalibrationEditor::Write CalibrationEditor::store(int ordinal, const QVariant& value)
{
    db::Recordset calibration(database_, db::Source::Calibration);
    if (!calibration.findBookmark(bookmark_))
        return Write::Refused;
    const QDateTime now = now_();
    calibration.edit();
    try {
        calibration.setValue(ordinal, value);
    } catch (const db::DatabaseError& error) {
        if (error.kind() != db::DatabaseError::Kind::ValueDoesNotFit)
            throw;
        return Write::Refused;
    }
    calibration.setValue(cf::UpdateBy, session_.user());
    calibration.setValue(cf::UpdateDate, now.date());
    calibration.setValue(cf::UpdateTime, now.time());
    calibration.update();
    return Write::Stored;
}

QString CalibrationEditor::updateWhenText() const
{
    return text(cf::UpdateTime) + QStringLiteral(" on ") + text(cf::UpdateDate);
}

QString CalibrationEditor::updateByText() const { return text(cf::UpdateBy); }

int CalibrationEditor::channelField(int box, int channel)
{
    static constexpr std::array<int, 3> first {cf::ChanScale, cf::ChanOffset, cf::ChanCoef};
    return first.at(box) + channel;
}

int CalibrationEditor::impedanceField(int box, int region)
{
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
