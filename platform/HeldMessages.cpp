#include "HeldMessages.h"

#include "Prompt.h"

#include <deque>
#include <exception>
#include <utility>

namespace harlo {
namespace {

// A held message or question, or an action that waits for the messages
// before it.
struct Held {
    QString title;
    QString text;
    PromptIcon icon = PromptIcon::None;
    std::function<void()> action;
    PromptButtons buttons = PromptButtons::Ok;
    std::optional<PromptAnswer> defaultButton;
    std::function<void(PromptAnswer)> answered;
};

struct Holding {
    int holders = 0;
    std::deque<Held> waiting;
};

Holding& holding()
{
    static Holding state;
    return state;
}

} // namespace

HeldMessages::HeldMessages() { ++holding().holders; }

HeldMessages::~HeldMessages() noexcept(false)
{
    if (--holding().holders > 0)
        return;
    if (std::uncaught_exceptions() == 0) {
        showHeld();
        return;
    }
    // Already on the way out with an error: what waited is still shown, and
    // nothing of it may replace that error.
    try {
        showHeld();
    } catch (...) {
    }
}

void HeldMessages::showHeld()
{
    std::deque<Held> waiting;
    waiting.swap(holding().waiting);
    while (!waiting.empty()) {
        const Held held = std::move(waiting.front());
        waiting.pop_front();
        if (held.action) {
            held.action();
            continue;
        }
        const PromptAnswer answer =
            Prompt::instance().message(held.title, held.text, held.buttons, held.icon, held.defaultButton);
        if (held.answered)
            held.answered(answer);
    }
}

void HeldMessages::showNow()
{
    // Nothing shown now may wait again behind the holder that was cut short.
    struct Released {
        int holders = std::exchange(holding().holders, 0);
        ~Released() { holding().holders += holders; }
    } released;
    showHeld();
}

void HeldMessages::afterShown(std::function<void()> action)
{
    if (holding().holders == 0) {
        action();
        return;
    }
    holding().waiting.push_back({{}, {}, PromptIcon::None, std::move(action), PromptButtons::Ok, {}, {}});
}

bool HeldMessages::hold(const QString& title, const QString& text, PromptButtons buttons, PromptIcon icon,
                        std::optional<PromptAnswer> defaultButton)
{
    return buttons == PromptButtons::Ok && holdQuestion(title, text, buttons, icon, defaultButton, {});
}

bool HeldMessages::holdQuestion(const QString& title, const QString& text, PromptButtons buttons, PromptIcon icon,
                                std::optional<PromptAnswer> defaultButton,
                                const std::function<void(PromptAnswer)>& answered)
{
    if (holding().holders == 0)
        return false;
    holding().waiting.push_back({title, text, icon, {}, buttons, defaultButton, answered});
    return true;
}

} // namespace harlo
