#pragma once

#include "Database.h"
#include "Schema.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace harlo::db {

// The records of one table or stored query, in table order (the order in
// which the records were appended), for use within one operation: open,
// move, read or write, and let it go.
//
// It reads the records when it opens (the first record is then current) and
// writes every change straight through, so another program sees a change
// once Update returns, and this record set sees others' changes when it is
// opened again. The last record is the one appended last: the current
// calibration, the last stored setup, the last test.
//
// Fields are addressed by ordinal (0 is the first column of the table's
// definition in Schema) or by name without regard to case. Values come back
// as int, float, QString, QDate or QTime, or an invalid QVariant for an
// empty field; values set are converted to the column's type by the rules
// of toFieldValue (FieldValue.h).
//
// Writing: AddNew or Edit, set fields, Update. AddNew starts a record from the
// table's default values; Update stores it, and the new record becomes the
// current one. Fields set without Update are dropped by CancelUpdate, by a
// move, and when the record set goes. Stored queries are read only.
//
// Every failure throws DatabaseError: a field that does not exist, no
// current record, a value that does not fit its column (the stored value
// stays as it was), or an engine error.
class Recordset {
public:
    Recordset(Database& database, Source source);

    const SourceDefinition& definition() const { return definition_; }

    // The number of records.
    int recordCount() const { return int(rows_.size()); }
    // True when there is no current record: the set is empty, or a move went
    // past the last record.
    bool eof() const;
    // True when a move went before the first record.
    bool bof() const { return position_ < 0; }
    // 0-based position of the current record; -1 before the first, and
    // recordCount() past the last.
    int position() const { return position_; }

    // Makes the record at a 0-based position current (clamped as move is).
    void moveTo(int position);
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // n records on from the current one (back when n is negative); the
    // position stops just before the first or just past the last. Moving on
    // past the last record, or back before the first, is an error.
    void move(int n);

    QVariant value(int ordinal) const;
    QVariant value(const QString& fieldName) const;
    // A field of the record at a position, as stored, without moving.
    QVariant valueAt(int position, int ordinal) const;
    // The value converted to the type asked for, by the rules of
    // toFieldValue; an empty field throws ValueDoesNotFit, except for text(),
    // which gives an empty text.
    qint16 int16(int ordinal) const;
    qint16 int16(const QString& fieldName) const;
    qint32 int32(int ordinal) const;
    qint32 int32(const QString& fieldName) const;
    float single(int ordinal) const;
    float single(const QString& fieldName) const;
    QString text(int ordinal) const;
    QString text(const QString& fieldName) const;

    // The bookmark of the current record of a table: it names that record
    // for as long as the record exists, whatever is appended or deleted
    // around it. findBookmark makes the record current again; false, with
    // the position unchanged, when it is no longer in this record set.
    qint64 bookmark() const;
    bool findBookmark(qint64 bookmark);

    void addNew();
    void edit();
    void setValue(int ordinal, const QVariant& value);
    void setValue(const QString& fieldName, const QVariant& value);
    void update();
    void cancelUpdate();
    // Deletes the current record. The position then lies on the deleted
    // record, which cannot be read; the next moveNext goes to the record
    // that followed it.
    void deleteCurrent();

private:
    enum class EditMode { None, Adding, Editing };

    int ordinalOf(const QString& fieldName) const;
    void checkOrdinal(int ordinal) const;
    void requireCurrent() const;
    void requireTable() const;
    void setPosition(int position);
    QVariant converted(int ordinal, FieldType type) const;
    void load();
    QVariantList readRow(qint64 rowId);
    void insertPending();
    void updatePending();

    Database& database_;
    const SourceDefinition& definition_;
    std::vector<qint64> rowIds_; // tables only
    std::vector<QVariantList> rows_;
    int position_ = 0;
    bool currentDeleted_ = false;
    EditMode mode_ = EditMode::None;
    std::vector<std::optional<QVariant>> pending_;
};

} // namespace harlo::db
