#include "NotYetAvailable.h"

#include "ExitCodes.h"
#include "ProgramInfo.h"
#include "ProgramEnd.h"
#include "Prompt.h"

namespace harlo {
namespace {

QString notYetAvailableText(const char* what)
{
    return QStringLiteral("%1 is not yet available in this version of the program.").arg(QString::fromLatin1(what));
}

void notYetAvailable(const char* what)
{
    Prompt::instance().message(QString::fromLatin1(ProgramInfo::Title), notYetAvailableText(what), PromptButtons::Ok,
                               PromptIcon::Information);
}

} // namespace

// Without the source link there is no source to switch.
void SourceNotYetAvailable::qv_SetLUMET(bool) {}
void SourceNotYetAvailable::qv_SetImpedance(float, float, bool) {}
void SourceNotYetAvailable::clearSourceVerified() {}
void SourceNotYetAvailable::clearPowerIsOn() {}

void TestWindowsNotYetAvailable::start_click(TestWindowKind)
{
    notYetAvailable("The test window");
    ProgramEnd::now(ExitUnattendedFailed);
}

// No test window is open whose charts could change.
void TestWindowsNotYetAvailable::setHistoryChartPoints(int) {}

void TestWindowsNotYetAvailable::showSummaryGrid(SummaryGrid, const std::string&)
{
    notYetAvailable("The result grid");
}

} // namespace harlo
