/*
 * Moves two report header lines between text boxes and the last record of a database table.
 * Form_Load reads them and Form_Unload writes them back. Both catch a DatabaseError and show it as
 * a warning, so it does not reach the caller.
 */
#include "HeaderFooterModel.h"

#include "AppState.h"
#include "Database.h"
#include "DatabaseError.h"
#include "EditionIcon.h"
#include "Prompt.h"
#include "Recordset.h"
#include "SetupSubsystem.h"

namespace harlo {

HeaderFooterModel::HeaderFooterModel(SetupSubsystem& setup)
    : txtHeader{TextBox(*this, "Customer Line 1"), TextBox(*this, "Customer Line 2")},
      lblHeader{Label(*this, "Header Line 1:"), Label(*this, "Header Line 2:")},
      setup_(setup)
{
}

// An empty table shows two empty lines.
void HeaderFooterModel::Form_Load()
{
    oemIcon = oemEdition(setup_.app.defaults.HelpFileName);
    std::string lines[2];
    try {
        if (setup_.app.TestDb) {
            db::Recordset table(*setup_.app.TestDb, db::Source::HeaderFooter);
            if (table.recordCount() > 0) {
                table.moveLast();
                lines[0] = table.text(QStringLiteral("header1")).toStdString();
                lines[1] = table.text(QStringLiteral("header2")).toStdString();
            }
        }
    } catch (const db::DatabaseError& error) {
        Prompt::instance().message(QString::fromStdString(caption),
                                   QStringLiteral("The report header lines cannot be read: %1").arg(error.text()),
                                   PromptButtons::Ok, PromptIcon::Warning);
    }
    // Set outside the try, so that the constructor's texts are replaced even after an error or
    // without a database.
    txtHeader[0].setText(lines[0]);
    txtHeader[1].setText(lines[1]);
}

// The last record takes the lines; an empty table gets a record.
bool HeaderFooterModel::Form_Unload()
{
    try {
        // A database that is not open goes to the catch below and ends like a failed write, with a
        // message and false. Form_Load passes over the same case in silence.
        if (!setup_.app.TestDb)
            throw db::DatabaseError(db::DatabaseError::Kind::Open, QStringLiteral("The test database is not open."));
        db::Recordset table(*setup_.app.TestDb, db::Source::HeaderFooter);
        if (table.recordCount() > 0) {
            // The last record must be the current one before edit. Either edit or addNew has to
            // precede the setValue calls, and update then writes both lines.
            table.moveLast();
            table.edit();
        } else {
            table.addNew();
        }
        table.setValue(QStringLiteral("header1"), QString::fromStdString(txtHeader[0].text()));
        table.setValue(QStringLiteral("header2"), QString::fromStdString(txtHeader[1].text()));
        table.update();
    } catch (const db::DatabaseError& error) {
        Prompt::instance().message(QString::fromStdString(caption),
                                   QStringLiteral("The report header lines cannot be stored: %1").arg(error.text()),
                                   PromptButtons::Ok, PromptIcon::Warning);
        return false;
    }
    // Reached only when the write succeeded; after an error open stays true and the typed lines
    // remain in the boxes.
    open = false;
    return true;
}

} // namespace harlo
