// harlozarnl_report_word: makes the Word document of a report input file,
// at once when the command line names one, else from its window.
#include "ProgramEventPump.h"
#include "ProgramStart.h"
#include "Prompt.h"
#include "Report.h"

#include <QApplication>

// Shows the window first, then lets the model decide between ending at once and waiting in the
// event loop.
int main(int argc, char** argv)
{
    const harlo::ToolCommandLine commandLine{
        QStringLiteral("harlozarnl_report_word"),
        QStringLiteral("Makes the report document R-NNNNNN.docx of a report input file\n"
                       "(R-NNNNNN.rpt_runtime or .rpt_replay) and the chart pictures beside it, in\n"
                       "the same folder, from the templates in report_files/Templates of the program\n"
                       "folder. VOLTAGEPAGE = 1 in harlozarnl.defaults adds the voltage page. With a\n"
                       "report input file it makes the document at once and ends; without one its\n"
                       "window waits for the operator to pick one. The rest of the command line is\n"
                       "the file's path, blanks included; \"--\" before it lets a path beginning with\n"
                       "\"-\" through.\n"
                       "\n"
                       "Its window waits for an operator without a file, and after a file whose name\n"
                       "is of the wrong type: where no window is seen (QT_QPA_PLATFORM offscreen) it\n"
                       "says so on standard error and ends with exit code 1.\n"),
        QStringLiteral("[--] [report input file]")};
    const harlo::ToolStartup start = harlo::startToolInFolder(commandLine, argc, argv);
    // Startup may already settle the run; its exit code is then returned before a window is built.
    if (start.exitCode)
        return *start.exitCode;
    // Declared before the window, so it outlives it.
    const harlo::ProgramEventPump pump;
    harlo::Report window;
    window.show();
    // With no path or a wrong type there is no result, and the event loop takes over.
    const std::optional<int> done = window.model().start(start.file);
    if (done)
        return *done;
    // Where no window is seen, exec() would wait for an operator who cannot act.
    harlo::Prompt::requireSeenWindow(window.windowTitle());
    start.application->exec();
    // The loop's own result is dropped: closing the window before a document is written gives 1.
    return window.model().exitCode();
}
