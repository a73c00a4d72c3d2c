/*
 * Presents the records of one table or stored query as a Qt table model and passes cell edits and
 * appended rows on to the database. The setters only store what to open; refresh() acts on them,
 * and until it succeeds the model has no rows or columns. Reading and writing share one recordset,
 * in which a model row is the record's position. A database refusal during a write is caught and
 * signalled, while one during refresh() reaches the caller.
 */
#include "DataControl.h"

#include "DatabaseError.h"

namespace harlo::db {

DataControl::DataControl(QObject* parent) : QAbstractTableModel(parent) {}

DataControl::~DataControl() = default;

void DataControl::setDatabase(const std::filesystem::path& file, DatabaseKind kind)
{
    file_ = file;
    kind_ = kind;
}

void DataControl::setRecordSource(const QString& name) { sourceName_ = name; }

void DataControl::refresh()
{
    beginResetModel();
    // The recordset must go before the database it reads, which may be replaced below.
    recordset_.reset();
    try {
        const std::optional<Source> source = findSource(kind_, sourceName_);
        if (!source)
            throw DatabaseError(DatabaseError::Kind::UnknownSource,
                                QStringLiteral("The database %1 holds no table or query named \"%2\".")
                                    .arg(QString::fromStdString(file_.string()), sourceName_));
        // An unchanged file and kind keep the open connection, so switching to another source only
        // builds a new recordset. If opening fails, database_ stays null and the next refresh
        // tries again.
        if (!database_ || database_->file() != file_ || database_->kind() != kind_) {
            database_.reset();
            database_ = std::make_unique<Database>(file_, kind_);
        }
        recordset_ = std::make_unique<Recordset>(*database_, *source);
    } catch (...) {
        // The reset has to be ended on failure too; with recordset_ null, the views then find an
        // empty model.
        endResetModel();
        throw;
    }
    endResetModel();
}

const SourceDefinition* DataControl::definition() const
{
    return recordset_ ? &recordset_->definition() : nullptr;
}

int DataControl::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return recordset_ && !parent.isValid() ? recordset_->recordCount() : 0;
}

int DataControl::columnCount(const QModelIndex& parent) const
{
    return recordset_ && !parent.isValid() ? int(recordset_->definition().columns.size()) : 0;
}

QVariant DataControl::data(const QModelIndex& index, int role) const
{
    if (!recordset_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return recordset_->valueAt(index.row(), index.column());
}

QVariant DataControl::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!recordset_ || role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return recordset_->definition().columns.at(section).name;
}

Qt::ItemFlags DataControl::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && editable())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DataControl::editable() const { return recordset_ && !recordset_->definition().isView(); }

bool DataControl::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !editable())
        return false;
    try {
        recordset_->moveTo(index.row());
        recordset_->edit();
        recordset_->setValue(index.column(), value);
        recordset_->update();
    } catch (const DatabaseError& error) {
        // Drops the pending edit before the signal goes out, so that a slot finds no half-finished
        // write.
        recordset_->cancelUpdate();
        emit writeRefused(error.text());
        return false;
    }
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

bool DataControl::insertRows(int row, int count, const QModelIndex& parent)
{
    // With 5 records only row 5 is accepted; a count of 2 then announces rows 5 to 6.
    if (parent.isValid() || !editable() || row != rowCount() || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    try {
        for (int n = 0; n < count; ++n) {
            recordset_->addNew();
            recordset_->update();
        }
    } catch (const DatabaseError& error) {
        recordset_->cancelUpdate();
        endInsertRows();
        // Fewer records than announced: the views read the model again.
        beginResetModel();
        endResetModel();
        emit writeRefused(error.text());
        return false;
    }
    endInsertRows();
    return true;
}

} // namespace harlo::db
