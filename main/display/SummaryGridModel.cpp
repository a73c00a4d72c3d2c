/*
 * Presents the records of a data control as a read-only table with a fixed set of columns. A cell
 * is found in two steps: the column gives a field name, and the source definition turns that name
 * into the field's place in the record. The value then becomes text through cellText. Nothing is
 * cached here, so a reset of the data control, passed on to the views, is enough to bring in new
 * records.
 */
#include "SummaryGridModel.h"

#include "DataControl.h"
#include "DateTimeText.h"
#include "NumberText.h"

namespace harlo {
namespace {

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double: return true;
    default: return false;
    }
}

// Numbers in their own precision: a single's general form has 7 digits.
std::string numberText(const QVariant& value, const char* format)
{
    // Widening a float to double would bring out digits it never held: 0.1f becomes 0.10000000149.
    if (value.typeId() == QMetaType::Float)
        return formatNumber(value.toFloat(), format);
    return formatNumber(value.toDouble(), format);
}

} // namespace

SummaryGridModel::SummaryGridModel(const db::DataControl& records, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), records_(records), columns_(std::move(columns))
{
    // Both halves of the reset are passed on, since views must drop their indexes before the
    // records change and read again afterwards.
    connect(&records_, &QAbstractItemModel::modelAboutToBeReset, this, &SummaryGridModel::beginResetModel);
    connect(&records_, &QAbstractItemModel::modelReset, this, &SummaryGridModel::endResetModel);
}

QString SummaryGridModel::cellText(const QVariant& value, const char* format)
{
    // A null value can still carry a number type and would otherwise be shown as 0.
    if (!value.isValid() || value.isNull())
        return QString();
    if (const std::optional<QString> time = dateOrTimeText(value))
        return *time;
    if (isNumber(value))
        return QString::fromStdString(numberText(value, format));
    return value.toString();
}

int SummaryGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : records_.rowCount();
}

int SummaryGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant SummaryGridModel::fieldValue(int row, int column) const
{
    const db::SourceDefinition* source = records_.definition();
    if (!source)
        return QVariant();
    // A field the source lacks gives empty cells instead of an error.
    const std::optional<int> ordinal = source->ordinal(QString::fromLatin1(columns_[std::size_t(column)].field));
    if (!ordinal)
        return QVariant();
    return records_.data(records_.index(row, *ordinal));
}

QVariant SummaryGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columnCount())
        return QVariant();
    if (role == Qt::DisplayRole)
        return cellText(fieldValue(index.row(), index.column()), columns_[std::size_t(index.column())].format);
    if (role == Qt::TextAlignmentRole && isNumber(fieldValue(index.row(), index.column())))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant SummaryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QVariant();
    return QString::fromLatin1(columns_[std::size_t(section)].caption);
}

} // namespace harlo
