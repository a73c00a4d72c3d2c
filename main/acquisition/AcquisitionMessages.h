#pragma once

#include "Prompt.h"

#include <cstdint>
#include <string>

namespace harlo {

// A message box of the acquisition side, with the program's title: the card
// errors after which the program ends, and its other notices.
PromptAnswer showAcquisitionMessage(const std::string& text, PromptButtons buttons = PromptButtons::Ok,
                                    PromptIcon icon = PromptIcon::None);
PromptAnswer showAcquisitionMessage(const std::string& title, const std::string& text, PromptButtons buttons,
                                    PromptIcon icon = PromptIcon::None);

// A card that failed to start or to report its status: "A/D error ec= "
// with the driver's code, then the program ends.
[[noreturn]] void endOnCardError(int32_t status);

// The message, then the program ends; a running test is recorded as
// aborted first (endAfterCardMessage).
[[noreturn]] void endProgramAfter(const std::string& text, PromptIcon icon = PromptIcon::None);

} // namespace harlo
