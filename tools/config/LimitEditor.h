#pragma once

#include "EditSession.h"
#include "StampedWrite.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace harlo {
namespace db {
class Database;
}

// The limit sets as the limit window edits them: twelve records of
// standard_limits chosen by list item (the waveshape record is neither listed
// nor changed), each change stored with its stamp (fields 54 to 56) in the
// record shown. A write without edit rights, an empty text and a text its
// field refuses store nothing.
class LimitEditor {
public:
    using Now = std::function<QDateTime()>;
    using Texts = std::vector<std::pair<int, QString>>; // field, text

    static constexpr int ItemCount = 12;
    static constexpr int LastHarmonicsItem = 8;
    static constexpr int MiscItem = 11;

    LimitEditor(db::Database& database, const EditSession& session, Now now = &QDateTime::currentDateTime);

    const EditSession& session() const { return session_; }

    // The record list item n stands for: n for 0 to 8, n + 1 for 9 and 10,
    // the last record for 11.
    int recordOf(int item) const;
    // The set names of the twelve items.
    QStringList names() const;

    QVariant value(int item, int field) const;
    // Harmonic limits with three decimals, other values in the general form.
    QString limitText(int item, int field) const;
    QString text(int item, int field) const;
    QString updateWhenText(int item) const;
    QString updateByText(int item) const;

    // Throw ViewOnlyRefusal without edit rights. writeAll stores every field
    // or none: an empty text among them stores nothing (Empty).
    WriteResult write(int item, int field, const QString& text);
    WriteResult writeAll(int item, const Texts& texts);

private:
    int recordCount() const;

    db::Database& database_;
    EditSession session_;
    Now now_;
};

} // namespace harlo
