#pragma once

#include "DataControl.h"
#include "FormControls.h"

#include <array>
#include <filesystem>
#include <string>

namespace harlo {

class SetupSubsystem;

// The test list "List of tests ever performed on this system" without its
// widgets: every test of the database, one row a test, from which the
// operator takes a test's setup for a new test or replays the test from its
// data file. It closes itself after either action.
class TestListModel : public FormModel {
public:
    static constexpr std::array<const char*, 15> ColumnHeadings{
        "Test #",      "Category",          "Test Date", "Start Time", "End Time",
        "Completion",  "Result",            "Source Qual", "Power Source Used", "EUT",
        "Tested By",   "Comment",           "Customer Info", "Test Margin", "Duration"};

    // listMode: "None" (browse), "Replay" or "Setup".
    TestListModel(SetupSubsystem& setup, std::string listMode);
    TestListModel(const TestListModel&) = delete;
    TestListModel& operator=(const TestListModel&) = delete;

    std::string caption = "List of tests ever performed on this system";
    const std::string ListMode;
    db::DataControl Data_TestList;
    int currentRow = -1;
    Button cmdGetSetup;
    Button cmdReplay;
    // The files of the current row's test.
    std::filesystem::path dataFileName;
    std::filesystem::path rawFileName;
    // False once the list was closed.
    bool open = true;
    bool oemIcon = false;

    void Form_Load();
    // The grid's current row changed.
    void rowChanged(int row);
    void cmdGetSetup_Click();
    void cmdReplay_Click();

    static constexpr int StartTimeColumn = 3;
    static constexpr int CompletionColumn = 5;
    // The completion of a test that started and has no end.
    static constexpr const char* NotCompletedText = "Not completed";

    // The text a cell shows; empty for an empty field, but for the
    // completion of a test that started and never ended.
    QString cellText(int row, int column) const;

private:
    QString fieldText(int row, int column) const;
    bool openForReplay();

    SetupSubsystem& setup_;
};

} // namespace harlo
