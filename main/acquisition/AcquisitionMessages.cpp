/*
 * Shows the acquisition side's texts through the shared Prompt, converting them from UTF-8. For a
 * fatal card error, endOnCardError builds the text and passes it to endProgramAfter, so both leave
 * the program by the same way, through endAfterCardMessage.
 */
#include "AcquisitionMessages.h"

#include "CardMessages.h"

#include <QCoreApplication>

namespace harlo {

PromptAnswer showAcquisitionMessage(const std::string& text, PromptButtons buttons, PromptIcon icon)
{
    return Prompt::instance().message(QCoreApplication::applicationName(), QString::fromStdString(text), buttons,
                                      icon);
}

PromptAnswer showAcquisitionMessage(const std::string& title, const std::string& text, PromptButtons buttons,
                                    PromptIcon icon)
{
    return Prompt::instance().message(QString::fromStdString(title), QString::fromStdString(text), buttons, icon);
}

void endOnCardError(int32_t status)
{
    endProgramAfter("A/D error ec= " + std::to_string(status) + " Program will exit.");
}

void endProgramAfter(const std::string& text, PromptIcon icon) { endAfterCardMessage(text, icon); }

} // namespace harlo
