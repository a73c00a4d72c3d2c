/*
 * Gives the limit window the fields of a limit set by list item, and stores what is typed there.
 * Each read opens its own recordset, so it shows what the table holds at that moment, and recordOf
 * turns the item into the record's position. A write checks the edit right, then the texts, and
 * only then moves to the record and leaves the storing and the stamp to storeStamped.
 */
#include "LimitEditor.h"

#include "EditorLabels.h"
#include "LimitFields.h"
#include "NumberText.h"
#include "Recordset.h"

#include <algorithm>

namespace harlo {
namespace {

namespace lf = db::limits::field;

} // namespace

LimitEditor::LimitEditor(db::Database& database, const EditSession& session, Now now)
    : database_(database), session_(session), now_(std::move(now))
{
}

int LimitEditor::recordCount() const { return db::Recordset(database_, db::Source::StandardLimits).recordCount(); }

int LimitEditor::recordOf(int item) const
{
    if (item <= LastHarmonicsItem)
        return item;
    // Items 9 and 10 give records 10 and 11, so record 9 is passed over; item 11 follows the
    // record count instead of a fixed number.
    if (item < MiscItem)
        return item + 1;
    return recordCount() - 1;
}

QStringList LimitEditor::names() const
{
    QStringList result;
    for (int item = 0; item < ItemCount; ++item)
        result << text(item, lf::SetName);
    return result;
}

QVariant LimitEditor::value(int item, int field) const
{
    db::Recordset limits(database_, db::Source::StandardLimits);
    return limits.valueAt(recordOf(item), field);
}

QString LimitEditor::limitText(int item, int field) const
{
    const QVariant limit = value(item, field);
    return limit.isValid() ? QString::fromStdString(formatNumber(limit.toFloat(), "0.000")) : QString();
}

QString LimitEditor::text(int item, int field) const { return displayText(value(item, field)); }

QString LimitEditor::updateWhenText(int item) const
{
    return timeOnDate(text(item, lf::UpdateTime), text(item, lf::UpdateDate));
}

QString LimitEditor::updateByText(int item) const { return text(item, lf::UpdateBy); }

WriteResult LimitEditor::write(int item, int field, const QString& text) { return writeAll(item, {{field, text}}); }

WriteResult LimitEditor::writeAll(int item, const Texts& texts)
{
    session_.requireEdit();
    if (std::any_of(texts.begin(), texts.end(), [](const auto& text) { return text.second.isEmpty(); }))
        return WriteResult::Empty;
    // The texts go on as strings; one that its field does not take comes back from storeStamped as
    // Refused.
    std::vector<std::pair<int, QVariant>> values;
    for (const auto& [field, text] : texts)
        values.emplace_back(field, text);
    db::Recordset limits(database_, db::Source::StandardLimits);
    limits.moveTo(recordOf(item));
    return storeStamped(limits, values, {lf::UpdateBy, lf::UpdateDate, lf::UpdateTime, session_.user(), now_()});
}

} // namespace harlo
