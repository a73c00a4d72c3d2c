/*
 * Shows an information box with an Ok button, under the program's title, naming the part in
 * question; the name is read as UTF-8.
 */
#include "NotYetAvailable.h"

#include "ProgramInfo.h"
#include "Prompt.h"

namespace harlo {

void tellNotYetAvailable(const char* what)
{
    Prompt::instance().message(QString::fromLatin1(ProgramInfo::Title),
                               QStringLiteral("%1 is not yet available in this version of the program.")
                                   .arg(QString::fromUtf8(what)),
                               PromptButtons::Ok, PromptIcon::Information);
}

} // namespace harlo
