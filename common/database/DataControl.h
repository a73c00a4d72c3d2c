#pragma once

#include "Database.h"
#include "Recordset.h"

#include <QAbstractTableModel>
#include <filesystem>
#include <memory>

namespace harlo::db {

// The data control behind the grids of the windows (the test list, the
// result summaries, the calibration program's grids): the records of one
// table or stored query of a database file as a table model, one row per
// record in table order and one column per field, headed by the field names.
// Values are those of Recordset (int, float, QString, QDate, QTime); the grid
// formats them.
//
// Set the database file and the record source, then refresh(), which opens
// the file and reads the records anew; the model shows them as they were at
// that moment. Cells of a table are editable and an edit is written through
// at once; a value that the database refuses leaves the cell as it was and is
// reported through writeRefused. Stored queries are read only.
class DataControl : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    void setDatabase(const std::filesystem::path& file, DatabaseKind kind);
    // The table or stored query by name, without regard to case ("Harmonics
    // Data", "rms_summary"); used at the next refresh.
    void setRecordSource(const QString& name);
    // Throws DatabaseError: the file cannot be opened, or it holds no record
    // source of that name (UnknownSource).
    void refresh();

    // The record source last refreshed; nothing before the first refresh.
    const SourceDefinition* definition() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Appends records with the table's default values; rows can only be
    // added at the end, where table order puts new records.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

signals:
    void writeRefused(const QString& text);

private:
    bool editable() const;

    std::filesystem::path file_;
    DatabaseKind kind_ = DatabaseKind::Test;
    QString sourceName_;
    std::unique_ptr<Database> database_;
    std::unique_ptr<Recordset> recordset_; // declared after database_: goes first
};

} // namespace harlo::db
