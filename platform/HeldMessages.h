#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace harlo {

enum class PromptButtons;
enum class PromptIcon;
enum class PromptAnswer;

// While one lives, the messages that only inform (an Ok button alone) wait,
// and their callers go on as if the operator had confirmed them; they are
// shown, in the order they came, when the last one ends. The end of a test
// holds them until the test's records are complete, so that a message
// nobody answers (an unattended run ends at one) loses no record. Questions
// are asked at once where their callers need the answer; one whose caller
// does not wait for it (Prompt::ask) waits with the messages.
class HeldMessages {
public:
    HeldMessages();
    // Shows what was held when it is the last one; a message that ends the
    // program may end it here.
    ~HeldMessages() noexcept(false);
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    // Runs `action` once the messages held now have been shown: at once when
    // none are held.
    static void afterShown(std::function<void()> action);
    // Shows what is held now, whoever holds it: the program ends before the
    // holder that was cut short lets it go.
    static void showNow();

    // For the prompt: true when the message waits to be shown later.
    static bool hold(const QString& title, const QString& text, PromptButtons buttons, PromptIcon icon,
                     std::optional<PromptAnswer> defaultButton);
    // For the prompt: true when the question waits to be asked later, its
    // answer then going to `answered`.
    static bool holdQuestion(const QString& title, const QString& text, PromptButtons buttons, PromptIcon icon,
                             std::optional<PromptAnswer> defaultButton,
                             const std::function<void(PromptAnswer)>& answered);

private:
    static void showHeld();
};

} // namespace harlo
