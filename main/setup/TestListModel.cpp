/*
 * Runs the list of past tests and the two actions on its current row. Form_Load fills the list and
 * selects the last row; rowChanged then works out that test's files and enables the buttons when
 * the data file exists. The click handlers rely on the row and file names that rowChanged left
 * behind, so a row must have been selected first. Taking a setup goes through the setup keeper to
 * the setup form, while a replay opens the stored files and hands over to the acceptance. Either
 * action closes the list once it has succeeded.
 */
#include "TestListModel.h"

#include "AppState.h"
#include "DatabaseError.h"
#include "DateTimeText.h"
#include "EditionIcon.h"
#include "ModSetup.h"
#include "NumberText.h"
#include "Paths.h"
#include "ProgramInfo.h"
#include "Prompt.h"
#include "ReplayOpening.h"
#include "SetupFormModel.h"
#include "SetupSubsystem.h"
#include "TestFileNames.h"

#include <system_error>

namespace fs = std::filesystem;

namespace harlo {
namespace {

void tell(const char* text)
{
    Prompt::instance().message(QString::fromLatin1(ProgramInfo::Title), QString::fromLatin1(text), PromptButtons::Ok);
}

// When file_size fails it returns the largest unsigned value, which would pass as more than 0; the
// closing test of error turns that into false.
bool holdsData(const fs::path& file)
{
    std::error_code error;
    return fs::is_regular_file(file, error) && fs::file_size(file, error) > 0 && !error;
}

} // namespace

TestListModel::TestListModel(SetupSubsystem& setup, std::string listMode)
    : ListMode(std::move(listMode)),
      cmdGetSetup(*this, "Get set up from this test"),
      cmdReplay(*this, "Replay this test"),
      setup_(setup)
{
}

void TestListModel::Form_Load()
{
    const AppState& app = setup_.app;
    oemIcon = oemEdition(app.defaults.HelpFileName);
    // A failed read is reported but does not end the loading: the row count below then decides
    // whether the buttons are usable.
    try {
        Data_TestList.setDatabase(app.TestDbPath, db::DatabaseKind::Test);
        Data_TestList.setRecordSource(QStringLiteral("Test_summary_brief"));
        Data_TestList.refresh();
    } catch (const db::DatabaseError& error) {
        Prompt::instance().message(QString::fromStdString(caption),
                                   QStringLiteral("The test list cannot be read: %1").arg(error.text()),
                                   PromptButtons::Ok, PromptIcon::Warning);
    }
    if (Data_TestList.rowCount() > 0) {
        // Starts on the last row, for example row 11 of 12, and sets the file names and buttons at
        // once, without waiting for the grid to report a change.
        rowChanged(Data_TestList.rowCount() - 1);
    } else {
        cmdGetSetup.setEnabled(false);
        cmdReplay.setEnabled(false);
    }
    // "None" hides both buttons, since each is shown only for its own mode. Any other mode text
    // leaves their visibility as it was.
    if (ListMode == "None" || ListMode == "Replay" || ListMode == "Setup") {
        cmdReplay.setVisible(ListMode == "Replay");
        cmdGetSetup.setVisible(ListMode == "Setup");
    }
}

QString TestListModel::fieldText(int row, int column) const
{
    const QVariant value = Data_TestList.data(Data_TestList.index(row, column));
    if (const std::optional<QString> shown = dateOrTimeText(value))
        return *shown;
    if (value.typeId() == QMetaType::Float)
        return QString::fromStdString(formatGeneral(value.toFloat()));
    // An empty field gives an empty text here, which cellText relies on to recognise a test
    // without a completion.
    return value.toString();
}

QString TestListModel::cellText(int row, int column) const
{
    const QString text = fieldText(row, column);
    // A test that started and never ended (the program or the machine
    // stopped during it) says so; its other fields stay as they were left.
    if (column == CompletionColumn && text.isEmpty() && !fieldText(row, StartTimeColumn).isEmpty())
        return QString::fromLatin1(NotCompletedText);
    return text;
}

void TestListModel::rowChanged(int row)
{
    // A row outside the list changes nothing: with 5 rows, both -1 and 5 are ignored and the
    // previous row's files stay in place.
    if (row < 0 || row >= Data_TestList.rowCount())
        return;
    currentRow = row;
    // The file names need just two kinds: 2 for a category text starting with F, and 1 for
    // anything else, so both harmonics categories share 1.
    const int16_t category = cellText(row, 1).startsWith(QLatin1Char('F')) ? 2 : 1;
    const QString number = cellText(row, 0);
    if (number.isEmpty()) {
        tell("No test has been performed on this computer.");
        return;
    }
    const TestFileNames files =
        testFileNames(Paths::programFolder(), setup_.app.defaults.HelpFileName, category, number.toInt());
    dataFileName = files.dataFile;
    rawFileName = files.rawFile;
    // With the error code passed in, a path that cannot be examined counts as absent instead of
    // throwing.
    std::error_code error;
    const bool present = fs::exists(dataFileName, error);
    cmdGetSetup.setEnabled(present);
    cmdReplay.setEnabled(present);
}

void TestListModel::cmdGetSetup_Click()
{
    // selectTest refuses a number that does not fit 16 bits, such as 40000, and tells the operator
    // itself, so the return here is silent.
    if (currentRow < 0 || !setup_.objSetup.selectTest(cellText(currentRow, 0).toInt()))
        return;
    AppState& app = setup_.app;
    // The setup is taken for a new live test.
    app.TestMode = 2;
    // LoadSetup has already shown the reason when a database load fails; the list stays open for
    // another choice.
    if (!setup_.objSetup.LoadSetup("Database"))
        return;
    SetSetupFormMode(1, setup_.forms);
    setup_.forms.showSetupForm(true);
    app.SetupFormOpen = true;
    setup_.forms.closeTestList();
}

void TestListModel::cmdReplay_Click()
{
    // The button is enabled by the file's mere existence, so an empty data file is caught here. A
    // failed opening gives the same message, and the list stays open in both cases.
    if (!holdsData(dataFileName) || !openForReplay()) {
        tell("No data file found.");
        return;
    }
    // This object must outlive the closing of the list, because setup_ is still used on the next
    // line.
    setup_.forms.closeTestList();
    setup_.acceptance.ByPass("File");
}

bool TestListModel::openForReplay()
{
    return openStoredTest(setup_.app, setup_.analysis, dataFileName.string(), rawFileName.string());
}

} // namespace harlo
