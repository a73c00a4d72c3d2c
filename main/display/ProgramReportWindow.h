#pragma once

#include "ReportWindowSeam.h"

#include <QPointer>
#include <memory>

namespace harlo {

struct AppState;
class ProcessLauncher;
class TestWindows;
class WordReportSteps;
class frmReport;

// The program's report window: for the test window whose Report button
// asked, a "Report Generation" window that builds the document of the test
// in hand inside the program, and starts viewers through the frame's
// launcher.
class ProgramReportWindow final : public ReportWindowSeam {
public:
    ProgramReportWindow(AppState& app, TestWindows& windows, ProcessLauncher& launcher);
    ~ProgramReportWindow() override;

    void setTest(int32_t testNumber, QWidget* testWindow) override;
    void showOnTop() override;
    void GeneratReport() override;

    // The window of the report in hand, until it closes.
    frmReport* window() const;

private:
    AppState& app_;
    TestWindows& windows_;
    ProcessLauncher& launcher_;
    int32_t testNumber_ = 0;
    QWidget* testWindow_ = nullptr;
    std::unique_ptr<WordReportSteps> steps_;
    QPointer<frmReport> window_;
};

} // namespace harlo
