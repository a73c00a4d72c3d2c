#pragma once

#include <QAbstractTableModel>
#include <vector>

namespace harlo {

namespace db {
class DataControl;
}

// One column of a result grid: its caption, the field of the record source
// it shows (matched without regard to case) and the number format of its
// cells ("General Number", "0.000", ...; empty shows the field as it is).
struct GridColumn {
    const char* caption;
    const char* field;
    const char* format;
};

// A result grid's columns over the records of a data control: the design's
// captions and formats by column place, whatever the record source calls its
// fields. Read only: the result windows never write. It follows every
// refresh of the data control; the columns stay, with no rows, while the
// data control holds no records.
class SummaryGridModel final : public QAbstractTableModel {
public:
    SummaryGridModel(const db::DataControl& records, std::vector<GridColumn> columns, QObject* parent = nullptr);

    // The text of a value in a format: empty for an empty field, numbers in
    // the C locale, times "hh:mm:ss".
    static QString cellText(const QVariant& value, const char* format);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant fieldValue(int row, int column) const;

    const db::DataControl& records_;
    std::vector<GridColumn> columns_;
};

} // namespace harlo
