/*
 * Reads a whole table or stored query into memory when constructed and moves a cursor over that
 * copy. For tables, rows_ and rowIds_ run in parallel, and the rowid ties a row in memory to its
 * row in the file; stored queries have no rowids and are read only. A change starts with addNew()
 * or edit(), collects in pending_ through setValue(), and reaches the file in one statement at
 * update(), after which the copy is adjusted. Moving the cursor drops a change that was not
 * updated. Rows that other programs add or alter later are not noticed.
 */
#include "Recordset.h"

#include "DatabaseError.h"
#include "FieldValue.h"

#include <algorithm>

namespace harlo::db {
namespace {

QStringList quotedColumns(const SourceDefinition& definition)
{
    QStringList names;
    for (const Column& column : definition.columns)
        names << quotedName(column.name);
    return names;
}

} // namespace

Recordset::Recordset(Database& database, Source source)
    : database_(database), definition_(db::definition(source))
{
    if (definition_.database != database.kind())
        throw DatabaseError(DatabaseError::Kind::UnknownSource,
                            QStringLiteral("%1 is not part of the database %2.")
                                .arg(definition_.name, QString::fromStdString(database.file().string())));
    load();
}

// Appends to rows_ and rowIds_ without clearing them, so it relies on both being empty.
void Recordset::load()
{
    const QString columns = quotedColumns(definition_).join(',');
    const QString sql = definition_.isView()
        ? QStringLiteral("SELECT %1 FROM %2").arg(columns, quotedName(definition_.name))
        : QStringLiteral("SELECT rowid,%1 FROM %2 ORDER BY rowid").arg(columns, quotedName(definition_.name));
    QSqlQuery query = database_.prepare(sql);
    database_.execute(query);
    // In a table's result column 0 is the rowid, so field n is result column n + 1; for a stored
    // query it is column n.
    const int first = definition_.isView() ? 0 : 1;
    while (query.next()) {
        if (!definition_.isView())
            rowIds_.push_back(query.value(0).toLongLong());
        QVariantList row;
        for (std::size_t n = 0; n < definition_.columns.size(); ++n)
            row.append(fromStorage(definition_.columns[n], query.value(first + int(n))));
        rows_.push_back(row);
    }
}

// Fetches a row just inserted, so that the copy also holds the defaults the engine filled in. The
// rowid is not selected here, so field n is result column n.
QVariantList Recordset::readRow(qint64 rowId)
{
    QSqlQuery query = database_.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                            .arg(quotedColumns(definition_).join(','), quotedName(definition_.name)));
    query.addBindValue(rowId);
    database_.execute(query);
    QVariantList row;
    if (!query.next())
        throw DatabaseError(DatabaseError::Kind::NoCurrentRecord,
                            QStringLiteral("The new record of %1 cannot be read back.").arg(definition_.name));
    for (std::size_t n = 0; n < definition_.columns.size(); ++n)
        row.append(fromStorage(definition_.columns[n], query.value(int(n))));
    return row;
}

bool Recordset::eof() const { return position_ >= recordCount(); }

// Position -1 stands before the first record and recordCount() past the last; anything further is
// clamped to these. Each successful move ends here, which is why moving discards pending values
// and ends the deleted state.
void Recordset::setPosition(int position)
{
    position_ = std::clamp(position, -1, recordCount());
    currentDeleted_ = false;
    cancelUpdate();
}

void Recordset::moveTo(int position)
{
    // With no rows this call throws, except while a record is being added: then the move goes
    // ahead, drops the new record and ends past the end.
    if (rows_.empty())
        requireCurrent();
    setPosition(position);
}

void Recordset::moveFirst() { moveTo(0); }
void Recordset::moveLast() { moveTo(recordCount() - 1); }

void Recordset::moveNext() { move(1); }
void Recordset::movePrevious() { move(-1); }

void Recordset::move(int n)
{
    // From past the last record only back, from before the first only on.
    const bool fromEnd = !rows_.empty() && ((eof() && n < 0) || (bof() && n > 0));
    if (!currentDeleted_ && !fromEnd)
        requireCurrent();
    // A deleted record lies between its neighbours: the one that followed
    // it now stands at the position.
    const int from = currentDeleted_ && n > 0 ? position_ - 1 : position_;
    setPosition(from + n);
}

void Recordset::requireCurrent() const
{
    // A record being added counts as current although it has no row yet, since value() serves it
    // from pending_ and the defaults. Methods that need a real row must rule out this mode
    // themselves.
    if (mode_ == EditMode::Adding)
        return;
    if (currentDeleted_ || position_ < 0 || position_ >= recordCount())
        throw DatabaseError(DatabaseError::Kind::NoCurrentRecord,
                            QStringLiteral("No current record in %1.").arg(definition_.name));
}

void Recordset::requireTable() const
{
    if (definition_.isView())
        throw DatabaseError(DatabaseError::Kind::ReadOnly,
                            QStringLiteral("%1 is a stored query and cannot be changed.").arg(definition_.name));
}

int Recordset::ordinalOf(const QString& fieldName) const
{
    if (const std::optional<int> ordinal = definition_.ordinal(fieldName))
        return *ordinal;
    throw DatabaseError(DatabaseError::Kind::UnknownField,
                        QStringLiteral("%1 has no field named \"%2\".").arg(definition_.name, fieldName));
}

void Recordset::checkOrdinal(int ordinal) const
{
    if (ordinal < 0 || ordinal >= int(definition_.columns.size()))
        throw DatabaseError(DatabaseError::Kind::UnknownField,
                            QStringLiteral("%1 has no field %2: its fields are 0 to %3.")
                                .arg(definition_.name)
                                .arg(ordinal)
                                .arg(definition_.columns.size() - 1));
}

// Looks first at the pending values, then at the column default for a new record or at the loaded
// row otherwise. The caller of edit() or addNew() thus reads back what it has set before update().
QVariant Recordset::value(int ordinal) const
{
    checkOrdinal(ordinal);
    requireCurrent();
    if (mode_ != EditMode::None && pending_[ordinal])
        return *pending_[ordinal];
    if (mode_ == EditMode::Adding) {
        const Column& column = definition_.columns[ordinal];
        return toFieldValue(column, column.defaultValue);
    }
    return rows_[position_][ordinal];
}

QVariant Recordset::value(const QString& fieldName) const { return value(ordinalOf(fieldName)); }

// Reads the loaded row at any position without moving the cursor, so pending values do not show
// here.
QVariant Recordset::valueAt(int position, int ordinal) const
{
    checkOrdinal(ordinal);
    if (position < 0 || position >= recordCount())
        throw DatabaseError(DatabaseError::Kind::NoCurrentRecord,
                            QStringLiteral("%1 has no record %2.").arg(definition_.name).arg(position));
    return rows_[position][ordinal];
}

QVariant Recordset::converted(int ordinal, FieldType type) const
{
    const QVariant stored = value(ordinal);
    const QString& name = definition_.columns[ordinal].name;
    // An empty field reads as an empty string, but has no number to give, so the numeric getters
    // throw.
    if (!stored.isValid()) {
        if (type == FieldType::Text)
            return QString();
        throw DatabaseError(DatabaseError::Kind::ValueDoesNotFit,
                            QStringLiteral("Field %1 of %2 is empty.").arg(name, definition_.name));
    }
    return toFieldValue(Column{name, type, 0, {}}, stored);
}

// The range is checked in converted(), so the narrowing cannot wrap: a stored 40000 throws
// ValueDoesNotFit.
qint16 Recordset::int16(int ordinal) const { return qint16(converted(ordinal, FieldType::Int16).toInt()); }
qint16 Recordset::int16(const QString& fieldName) const { return int16(ordinalOf(fieldName)); }
qint32 Recordset::int32(int ordinal) const { return converted(ordinal, FieldType::Int32).toInt(); }
qint32 Recordset::int32(const QString& fieldName) const { return int32(ordinalOf(fieldName)); }
float Recordset::single(int ordinal) const { return converted(ordinal, FieldType::Single).toFloat(); }
float Recordset::single(const QString& fieldName) const { return single(ordinalOf(fieldName)); }
QString Recordset::text(int ordinal) const { return converted(ordinal, FieldType::Text).toString(); }
QString Recordset::text(const QString& fieldName) const { return text(ordinalOf(fieldName)); }

// Returns the rowid, which stays with its record when deletions shift the positions. It tests for
// Adding itself because requireCurrent() would let that mode pass.
qint64 Recordset::bookmark() const
{
    requireTable();
    if (mode_ == EditMode::Adding || currentDeleted_ || eof() || bof())
        throw DatabaseError(DatabaseError::Kind::NoCurrentRecord,
                            QStringLiteral("No current record in %1.").arg(definition_.name));
    return rowIds_[position_];
}

// When the bookmark is not found, the cursor and any pending change stay as they were; when it is,
// the pending change is dropped.
bool Recordset::findBookmark(qint64 bookmark)
{
    const auto found = std::find(rowIds_.begin(), rowIds_.end(), bookmark);
    if (found == rowIds_.end())
        return false;
    setPosition(int(found - rowIds_.begin()));
    return true;
}

// The cursor stays where it is, so cancelUpdate() leads back to the former record. In pending_,
// nullopt marks a field that was not set, while an invalid QVariant marks one set to NULL.
void Recordset::addNew()
{
    requireTable();
    mode_ = EditMode::Adding;
    pending_.assign(definition_.columns.size(), std::nullopt);
}

void Recordset::edit()
{
    requireTable();
    // Must come before requireCurrent(), which would accept an unfinished addNew() as a current
    // record and leave edit() without a row to change.
    cancelUpdate();
    requireCurrent();
    mode_ = EditMode::Editing;
    pending_.assign(definition_.columns.size(), std::nullopt);
}

void Recordset::setValue(int ordinal, const QVariant& value)
{
    requireTable();
    checkOrdinal(ordinal);
    if (mode_ == EditMode::None)
        throw DatabaseError(DatabaseError::Kind::NoEdit,
                            QStringLiteral("A field of %1 was set without AddNew or Edit.").arg(definition_.name));
    // The conversion throws before the assignment, so a refused value leaves the earlier pending
    // one in place.
    pending_[ordinal] = toFieldValue(definition_.columns[ordinal], value);
}

void Recordset::setValue(const QString& fieldName, const QVariant& value)
{
    setValue(ordinalOf(fieldName), value);
}

void Recordset::update()
{
    switch (mode_) {
    case EditMode::None:
        throw DatabaseError(DatabaseError::Kind::NoEdit,
                            QStringLiteral("Update of %1 without AddNew or Edit.").arg(definition_.name));
    case EditMode::Adding:
        insertPending();
        break;
    case EditMode::Editing:
        updatePending();
        break;
    }
    // Not reached when the statement throws, for instance on a locked file: the mode and the
    // pending values are then kept.
    cancelUpdate();
}

// Names only the fields that were set, leaving the others to the engine's defaults. With fields a
// and c set the statement is INSERT INTO t (a,c) VALUES (?,?); with none set it needs the DEFAULT
// VALUES form, as SQLite takes no empty column list.
void Recordset::insertPending()
{
    QStringList names;
    for (std::size_t n = 0; n < pending_.size(); ++n) {
        if (pending_[n])
            names << quotedName(definition_.columns[n].name);
    }
    const QString table = quotedName(definition_.name);
    QSqlQuery query = database_.prepare(
        names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, names.join(','), QStringList(names.size(), QStringLiteral("?")).join(',')));
    // Binds in the same order as the names were collected above, since the placeholders are
    // matched by position.
    for (std::size_t n = 0; n < pending_.size(); ++n) {
        if (pending_[n])
            query.addBindValue(toStorage(definition_.columns[n], *pending_[n]));
    }
    database_.execute(query);
    const qint64 rowId = query.lastInsertId().toLongLong();
    // The row is read before either list grows, so a failure here leaves rows_ and rowIds_ equally
    // long.
    rows_.push_back(readRow(rowId));
    rowIds_.push_back(rowId);
    position_ = recordCount() - 1;
    currentDeleted_ = false;
}

void Recordset::updatePending()
{
    QStringList assignments;
    for (std::size_t n = 0; n < pending_.size(); ++n) {
        if (pending_[n])
            assignments << quotedName(definition_.columns[n].name) + QStringLiteral(" = ?");
    }
    if (assignments.isEmpty())
        return;
    QSqlQuery query = database_.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                            .arg(quotedName(definition_.name), assignments.join(", ")));
    for (std::size_t n = 0; n < pending_.size(); ++n) {
        if (pending_[n])
            query.addBindValue(toStorage(definition_.columns[n], *pending_[n]));
    }
    // Bound last because its placeholder follows those of the SET list.
    query.addBindValue(rowIds_[position_]);
    database_.execute(query);
    // SQLite counts the rows matched, even if their values stay the same, so 0 means that the
    // rowid is gone from the file. The copy is changed only after this test.
    if (query.numRowsAffected() != 1)
        throw DatabaseError(DatabaseError::Kind::NoCurrentRecord,
                            QStringLiteral("The current record of %1 was deleted by another program.")
                                .arg(definition_.name));
    for (std::size_t n = 0; n < pending_.size(); ++n) {
        if (pending_[n])
            rows_[position_][qsizetype(n)] = *pending_[n];
    }
}

void Recordset::cancelUpdate()
{
    mode_ = EditMode::None;
    pending_.clear();
}

void Recordset::deleteCurrent()
{
    requireTable();
    // Ends an unfinished addNew() first, so that requireCurrent() tests the row under the cursor.
    cancelUpdate();
    requireCurrent();
    QSqlQuery query =
        database_.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quotedName(definition_.name)));
    query.addBindValue(rowIds_[position_]);
    database_.execute(query);
    // The copy follows only once the engine has accepted the deletion. position_ now points at the
    // following record, and the flag set below keeps that one from being taken for the current
    // record until the cursor moves.
    rows_.erase(rows_.begin() + position_);
    rowIds_.erase(rowIds_.begin() + position_);
    currentDeleted_ = true;
}

} // namespace harlo::db
