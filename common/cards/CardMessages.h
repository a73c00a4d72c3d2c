#pragma once

#include "Prompt.h"

#include <string>

namespace harlo {

// The card messages that several programs show in the same words.
inline constexpr const char* NoCardMessage =
    "The A/D card is not working or does not exist.  Please check the installation.";
inline constexpr const char* NoExacqBoardMessage = "         The A/D card is not working or does not exist.\n"
                                                   "         You may need to reboot if the card worked earlier.";

// That no card works, and the cause the program found, which takes the
// place of the reboot advice that does not fit it.
std::string noCardBecause(const std::string& cause);

// A message box with the program's title and an OK button.
void showCardMessage(const std::string& text, PromptIcon icon = PromptIcon::None);

// The message, then the program ends with exit code 1; the work under way
// (a running test) is closed first (ProgramEnd).
[[noreturn]] void endAfterCardMessage(const std::string& text, PromptIcon icon = PromptIcon::None);

} // namespace harlo
