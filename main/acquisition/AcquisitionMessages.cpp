#include "AcquisitionMessages.h"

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

} // namespace harlo
