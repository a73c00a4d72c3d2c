#pragma once

#include <QString>
#include <stdexcept>

namespace harlo::db {

// Every failure of the database layer: a file that cannot be opened, an
// engine error, or one of our own checks (a field that does not exist, no
// current record, a value that does not fit its column). engineCode() is the
// SQLite result code when the engine reported the failure, 0 for our checks.
class DatabaseError : public std::runtime_error {
public:
    enum class Kind {
        Open,            // the file cannot be opened or is not a database
        Layout,          // an existing table lacks the columns every program relies on
        Engine,          // the engine refused a statement (locked, read-only, disk full…)
        UnknownSource,   // a table or query that this database does not hold
        UnknownField,    // a field name or ordinal that the record source does not have
        NoCurrentRecord, // empty record set, past the end, deleted row
        ValueDoesNotFit, // a value that its column's type cannot take
        ReadOnly,        // a write through a stored query, which is read only
        NoEdit,          // field set or Update without AddNew or Edit
    };

    DatabaseError(Kind kind, const QString& text, int engineCode = 0);
    // `cause`: what the engine said, which `text` ends with after saying
    // what could not be done.
    DatabaseError(Kind kind, const QString& text, const QString& cause, int engineCode);

    Kind kind() const { return kind_; }
    int engineCode() const { return engineCode_; }
    const QString& text() const { return text_; }
    // Why, without what could not be done: the engine's words, or the whole
    // text of one of our own checks.
    const QString& cause() const { return cause_; }
    // Another program held the file locked for longer than the wait allows.
    bool isLocked() const;

private:
    Kind kind_;
    int engineCode_;
    QString text_;
    QString cause_;
};

} // namespace harlo::db
