#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace harlo {

struct AppState;
class MenuModel;
class ProcessLauncher;
class ReportSteps;
class ReportTestWindow;

// The rules of the report window: the generation of a report in the
// window's one label, the view buttons it enables, and what closing gives
// back. frmReport only shows it and forwards clicks.
class ReportWindowModel {
public:
    static constexpr const char* Caption = "Report Generation";
    static constexpr const char* ErrorTitle = "Report Creation Error";

    ReportWindowModel(AppState& app, MenuModel& menus, ReportSteps& steps, ProcessLauncher& launcher,
                      int32_t testNumber, ReportTestWindow& testWindow);

    // The file in the program folder whose picture is the window's icon, by
    // the help file's name; nothing keeps the window's own.
    static std::optional<std::string_view> iconFile(std::string_view helpFileName);

    // The whole generation: the input file and the pictures, then the
    // document, then what the outcome allows. Each text of the label is
    // shown before the work it announces starts.
    void GeneratReport();

    // View Report: the desktop's default application; View Report with
    // LibreOffice. Each closes the window once the viewer is started.
    void viewMS();
    void viewOO();

    // The window goes: Report and Start come back on the test window, and
    // the main window's File > Close. Only the first call counts.
    void close();

    int32_t ReportTestNum() const { return testNumber_; }
    const std::string& label() const { return label_; }
    bool viewMSEnabled() const { return viewMS_; }
    bool viewOOEnabled() const { return viewOO_; }
    bool closed() const { return closed_; }
    // The document of the report, known once the input file is written.
    const std::filesystem::path& ReportViewPath() const { return document_; }

    // Called after every change the window shows, for it to show it now.
    void setObserver(std::function<void()> observer) { observer_ = std::move(observer); }

private:
    void show(std::string label);
    void fail(const std::string& text);
    void startReportProgram();
    void message(const std::string& title, const std::string& text);

    AppState& app_;
    MenuModel& menus_;
    ReportSteps& steps_;
    ProcessLauncher& launcher_;
    const int32_t testNumber_;
    ReportTestWindow& testWindow_;
    std::string label_;
    std::filesystem::path document_;
    bool viewMS_ = false;
    bool viewOO_ = false;
    bool closed_ = false;
    std::function<void()> observer_;
};

} // namespace harlo
