#pragma once

#include "EditSession.h"
#include "StampedWrite.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

namespace harlo {
namespace db {
class Database;
}

// The current calibration as the calibration window edits it: the record
// that was last when the window opened (its bookmark, whatever another
// program appends since), read and written field by field. Every accepted
// change is stored with its stamp (who, date, time) in one write; a write
// without edit rights, an empty text and a text its field refuses store
// nothing.
class CalibrationEditor {
public:
    using Write = WriteResult;
    using Now = std::function<QDateTime()>;

    // Throws db::DatabaseError when the table holds no record.
    CalibrationEditor(db::Database& database, const EditSession& session, Now now = &QDateTime::currentDateTime);

    const EditSession& session() const { return session_; }

    QVariant value(int ordinal) const;
    // The field as the window shows it: dates "MM/DD/YYYY", times
    // "h:mm:ss AM", numbers in the general form, nothing for an empty field.
    QString text(int ordinal) const;
    // The card serial, "Not Tracked" for -1.
    QString cardText() const;

    // Throws ViewOnlyRefusal without edit rights.
    Write write(int ordinal, const QString& text);
    Write write(int ordinal, int value);
    // Why the last write was refused, when the editor itself refused it (a
    // gain that cannot measure, naming its channel); empty otherwise.
    const QString& refusal() const { return refusal_; }

    // The stamp of the last stored change: "<time> on <date>" and the user.
    QString updateWhenText() const;
    QString updateByText() const;

    // Fields of the boxes: the channel boxes (0 scale, 1 offset, 2
    // coefficient) and the impedance boxes of a region (0 and 1 single-phase
    // R and L, 2 and 3 three-phase R and L).
    static int channelField(int box, int channel);
    static int impedanceField(int box, int region);

    // What the impedance boxes receive after set-up k was chosen with the
    // region option selected (none: nothing); nothing where a box keeps its
    // text.
    using Presets = std::array<std::optional<int>, 4>;
    static Presets presets(int setUp, std::optional<int> region);

private:
    Write store(int ordinal, const QVariant& value);
    std::optional<QString> gainRefusal(int ordinal, const QString& text) const;

    db::Database& database_;
    EditSession session_;
    Now now_;
    qint64 bookmark_ = 0;
    QString refusal_;
};

} // namespace harlo
