#include "CardMessages.h"

#include "ProgramEnd.h"

#include <QCoreApplication>

namespace harlo {

std::string noCardBecause(const std::string& cause)
{
    return "The A/D card is not working or does not exist.\n" + cause;
}

void showCardMessage(const std::string& text, PromptIcon icon)
{
    Prompt::instance().message(QCoreApplication::applicationName(), QString::fromStdString(text), PromptButtons::Ok,
                               icon);
}

void endAfterCardMessage(const std::string& text, PromptIcon icon)
{
    // A running test is recorded as aborted before the operator is told
    // that the program ends.
    ProgramEnd::nowTelling(ExitFailed, [&](const std::string&) { showCardMessage(text, icon); }, text);
}

} // namespace harlo
