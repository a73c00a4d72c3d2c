#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace harlo {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class PromptIcon { None, Information, Warning, Critical, Question };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

QString promptAnswerName(PromptAnswer answer);
// The answers a box with these buttons takes, in the order it shows them.
std::vector<PromptAnswer> answersOffered(PromptButtons buttons);

// Every message box, input box and file dialog of a program goes through the
// one installed Prompt, so that tests and unattended runs can answer them.
class Prompt {
public:
    virtual ~Prompt() = default;

    // While messages are held (HeldMessages), one with an Ok button alone
    // waits, and the answer is Ok. `defaultButton` is the answer that Enter
    // gives; without one the box chooses.
    PromptAnswer message(const QString& title, const QString& text, PromptButtons buttons = PromptButtons::Ok,
                         PromptIcon icon = PromptIcon::None, std::optional<PromptAnswer> defaultButton = {});
    // A question whose caller does not wait for the answer: `answered` takes
    // it when it comes. While messages are held it waits with them, so that
    // the records of a test are complete before anyone is asked.
    void ask(const QString& title, const QString& text, PromptButtons buttons, PromptIcon icon,
             const std::function<void(PromptAnswer)>& answered, std::optional<PromptAnswer> defaultButton = {});
    // Nothing when the operator cancels.
    std::optional<QString> input(const QString& title, const QString& text, const QString& defaultValue = QString());
    // An empty name when the operator cancels.
    QString openFileName(const QString& title, const QString& folder, const QString& filter = QString());
    QString saveFileName(const QString& title, const QString& folder, const QString& filter = QString());

    // The installed prompt. Without one, HARLO_PROMPT=scripted selects a
    // scripted prompt (answers from the file HARLO_PROMPT_SCRIPT, each prompt
    // echoed to standard error, an unexpected one ends the program with
    // ExitFailed). Otherwise the Qt dialogs, except on the offscreen and
    // minimal platforms, where no one sees them: there every prompt is echoed
    // to standard error and ends the program with ExitFailed.
    static Prompt& instance();
    // Takes the given prompt for the rest of the run (nullptr: back to the
    // choice above).
    static void install(std::unique_ptr<Prompt> prompt);
    // A window that waits for the operator (a login, a form) would wait for
    // ever where no window is seen, on the offscreen and minimal platforms:
    // there it is named on standard error and the program ends with
    // ExitFailed, as at an unanswered prompt. Elsewhere it returns at once.
    static void requireSeenWindow(const QString& windowTitle);

protected:
    virtual PromptAnswer showMessage(const QString& title, const QString& text, PromptButtons buttons,
                                     PromptIcon icon, std::optional<PromptAnswer> defaultButton) = 0;
    virtual std::optional<QString> askInput(const QString& title, const QString& text,
                                            const QString& defaultValue) = 0;
    virtual QString askOpenFileName(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString askSaveFileName(const QString& title, const QString& folder, const QString& filter) = 0;
};

// While one lives the program is ending, and nobody can act on a prompt: each
// is written to standard error, as the scripted prompt echoes it, and takes
// the answer that asks for nothing more (Ok; a question's Cancel, No or
// Abort; no input and no file), whichever prompt is installed.
class NobodyAnswers {
public:
    NobodyAnswers();
    ~NobodyAnswers();
    NobodyAnswers(const NobodyAnswers&) = delete;
    NobodyAnswers& operator=(const NobodyAnswers&) = delete;

    static bool now();
    // The answer a prompt with `buttons` takes when nobody answers it.
    static PromptAnswer answerFor(PromptButtons buttons);
};

// Thrown by a scripted prompt when a prompt came that no answer was queued
// for; the text names the prompt.
class UnexpectedPrompt : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Answers prompts from a queue, records every prompt, and treats a prompt
// with no queued answer as a failure.
class ScriptedPrompt final : public Prompt {
public:
    enum class Kind { Message, Input, OpenFile, SaveFile };
    struct Record {
        Kind kind;
        QString title;
        QString text;
        PromptButtons buttons = PromptButtons::Ok;
        PromptIcon icon = PromptIcon::None;
        std::optional<PromptAnswer> defaultButton;
    };
    // Called with why a prompt failed: no answer was queued for it, or the
    // answer queued is not one that the box offers. The default throws
    // UnexpectedPrompt. If it returns, the prompt is cancelled.
    using FailureHandler = std::function<void(const QString& description)>;

    ScriptedPrompt();
    explicit ScriptedPrompt(FailureHandler onFailure);

    // Queued answers, taken in order by the prompt of the matching kind.
    void answer(PromptAnswer answer);
    void answerInput(std::optional<QString> text);
    void answerFile(QString path);

    // Reads queued answers from text lines: "Ok", "Cancel", "Yes", "No",
    // "Retry", "Abort", "Ignore", "input:<text>", "input-cancel", "file:<path>".
    // Returns which line is not understood, queuing nothing; empty when
    // every line is.
    QString loadScript(const QStringList& lines);
    // No prompt can be answered: the first fails with `why` (a file of
    // answers that cannot be read), those after it as unanswered.
    void answerNothing(QString why);

    void setEcho(bool echo) { echo_ = echo; }
    const std::vector<Record>& records() const { return records_; }
    bool allAnswersUsed() const;

protected:
    PromptAnswer showMessage(const QString& title, const QString& text, PromptButtons buttons, PromptIcon icon,
                             std::optional<PromptAnswer> defaultButton) override;
    std::optional<QString> askInput(const QString& title, const QString& text, const QString& defaultValue) override;
    QString askOpenFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString askSaveFileName(const QString& title, const QString& folder, const QString& filter) override;

private:
    void record(Record prompt);
    void fail(const QString& what);
    QString noAnswer(const QString& prompt);
    QString takeFile(Kind kind, const QString& title, const QString& folder);

    FailureHandler onFailure_;
    bool echo_ = false;
    std::deque<PromptAnswer> answers_;
    std::deque<std::optional<QString>> inputs_;
    std::deque<QString> files_;
    std::vector<Record> records_;
    QString unanswerable_;
};

// The Qt dialogs, each in front of the window it belongs to (dialogOwner).
class QtPrompt final : public Prompt {
public:
protected:
    PromptAnswer showMessage(const QString& title, const QString& text, PromptButtons buttons, PromptIcon icon,
                             std::optional<PromptAnswer> defaultButton) override;
    std::optional<QString> askInput(const QString& title, const QString& text, const QString& defaultValue) override;
    QString askOpenFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString askSaveFileName(const QString& title, const QString& folder, const QString& filter) override;
};

} // namespace harlo
