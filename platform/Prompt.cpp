/*
 * Leads every public call of Prompt past the same gate: while the program is ending, the prompt is
 * written out and takes a fixed answer. Otherwise a message or question may be held by
 * HeldMessages, and what is left reaches the virtual call of the installed prompt. That prompt
 * comes from install(), or is chosen from the environment when instance() finds none.
 * ScriptedPrompt records each prompt it is asked, then takes the front of the matching queue; an
 * empty queue or an answer the box does not offer goes to the failure handler.
 */
#include "Prompt.h"

#include "ExitCodes.h"
#include "HeldMessages.h"
#include "InputFile.h"
#include "ProgramEnd.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace harlo {
namespace {

// Null until instance() or install() fills it. A static inside the function is constructed at
// first use, whatever the order in which the globals of other files start.
std::unique_ptr<Prompt>& installedPrompt()
{
    static std::unique_ptr<Prompt> prompt;
    return prompt;
}

void printLine(const QString& line)
{
    // Flushed at once, because a caller may end the program right after the line.
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// How many NobodyAnswers live.
int nobodyAnswers = 0;

// A prompt of an ending program, as the scripted prompt echoes one, with the
// answer it took.
void printUnanswered(const QString& kind, const QString& title, const QString& text, const QString& answer)
{
    // One arg() call with three texts fills all the places in a single pass, so a title that
    // itself holds "%3" is printed as it stands.
    printLine(QStringLiteral("[%1] %2: %3").arg(kind, title, text));
    printLine(QStringLiteral("  -> %1 (nobody can answer: the program is ending)").arg(answer));
}

// True, once it is written out, for a prompt for input or a file that nobody
// can answer: it takes none.
bool takesNone(const QString& kind, const QString& title, const QString& text)
{
    if (!NobodyAnswers::now())
        return false;
    printUnanswered(kind, title, text, QStringLiteral("none"));
    return true;
}

// Echoes every prompt on standard error; one that finds no answer ends the
// program with the line that says why, once the work under way is closed
// (ProgramEnd).
std::unique_ptr<ScriptedPrompt> stoppingPrompt(std::function<QString(const QString& why)> whyStop)
{
    // The handler keeps its own copy of whyStop, since it runs at a failing prompt, long after
    // this function has returned. The line must be printed first: ProgramEnd::now() ends the run.
    auto prompt = std::make_unique<ScriptedPrompt>([whyStop](const QString& why) {
        printLine(whyStop(why));
        ProgramEnd::now(ExitFailed);
    });
    prompt->setEcho(true);
    return prompt;
}

// A file of answers holds a line for each prompt of a run: one far larger
// is no such file, and is not read into memory to find that out.
constexpr std::uint64_t LargestScript = 1024 * 1024;

// The lines of the file of answers; nothing when it cannot be read, and
// then in `whyNot` the reason.
std::optional<QStringList> scriptLines(const QString& path, QString& whyNot)
{
    InputFile input(QFile::encodeName(path).toStdString());
    std::optional<std::string> bytes;
    // The size is looked at before anything is read. A file of 1048576 bytes is still taken; one
    // byte more leaves `bytes` empty and the size in whyNot.
    if (input.isOpen() && input.size() > LargestScript)
        whyNot = QStringLiteral("it holds %1 bytes, more than the %2 that a file of answers may hold")
                     .arg(input.size())
                     .arg(LargestScript);
    else if (!(bytes = input.readAll()))
        whyNot = QString::fromStdString(input.reason());
    if (!bytes)
        return std::nullopt;
    QString text = QString::fromUtf8(*bytes);
    // readLine() drops the line ends but keeps blank lines, so the numbers that loadScript()
    // reports match those of the file. An empty file gives an empty list, which is a script
    // without answers and not a failure.
    QTextStream in(&text);
    QStringList lines;
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

// A file of answers that cannot be read answers no prompt: the first that
// comes is shown, and ends the run with the reason.
std::unique_ptr<Prompt> scriptedPrompt()
{
    auto scripted =
        stoppingPrompt([](const QString& why) { return QStringLiteral("harlo: %1; stopping").arg(why); });
    const QString scriptPath = qEnvironmentVariable("HARLO_PROMPT_SCRIPT");
    // Without a script the queues stay empty, so the first prompt that needs an answer ends the
    // run.
    if (scriptPath.isEmpty())
        return scripted;
    QString whyNot;
    const std::optional<QStringList> lines = scriptLines(scriptPath, whyNot);
    if (lines)
        whyNot = scripted->loadScript(*lines);
    // whyNot carries either failure to this one place: a file that could not be read, or the line
    // that loadScript() did not understand.
    if (!whyNot.isEmpty())
        scripted->answerNothing(QStringLiteral("the prompt answers in %1 cannot be read: %2").arg(scriptPath, whyNot));
    return scripted;
}

// On these platforms no window is seen, so a dialog would wait for a click
// that cannot come.
bool windowsAreUnseen()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// The scripted choice is tested before the platform, so that a run on the offscreen platform can
// still be answered from a file.
std::unique_ptr<Prompt> promptFromEnvironment()
{
    if (qEnvironmentVariable("HARLO_PROMPT") == QLatin1String("scripted"))
        return scriptedPrompt();
    if (windowsAreUnseen()) {
        // No answer is queued here, so the first prompt fails. The reason handed in would only say
        // that an answer is missing, and gives way to one that names the platform.
        return stoppingPrompt([](const QString&) {
            return QStringLiteral("harlo: the prompt above cannot be answered on the %1 platform, where no window "
                                  "is seen (HARLO_PROMPT=scripted answers prompts from HARLO_PROMPT_SCRIPT); stopping")
                .arg(QGuiApplication::platformName());
        });
    }
    return std::make_unique<QtPrompt>();
}

// For the buttons YesNoCancel this gives "Yes, No, Cancel", the list shown when a queued answer is
// refused.
QString answerNames(const std::vector<PromptAnswer>& answers)
{
    QStringList names;
    for (PromptAnswer answer : answers)
        names << promptAnswerName(answer);
    return names.join(QStringLiteral(", "));
}

// The same words are passed to takesNone() and printUnanswered() by the public calls of Prompt.
// Change them together, or one kind of prompt is echoed under two names.
QString kindName(ScriptedPrompt::Kind kind)
{
    switch (kind) {
    case ScriptedPrompt::Kind::Message: return QStringLiteral("message");
    case ScriptedPrompt::Kind::Input: return QStringLiteral("input");
    case ScriptedPrompt::Kind::OpenFile: return QStringLiteral("open file");
    case ScriptedPrompt::Kind::SaveFile: return QStringLiteral("save file");
    }
    return {};
}

} // namespace

// These names are also the words that loadScript() accepts, so a new spelling changes the format
// of the answer files as well as the echo.
QString promptAnswerName(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok: return QStringLiteral("Ok");
    case PromptAnswer::Cancel: return QStringLiteral("Cancel");
    case PromptAnswer::Yes: return QStringLiteral("Yes");
    case PromptAnswer::No: return QStringLiteral("No");
    case PromptAnswer::Retry: return QStringLiteral("Retry");
    case PromptAnswer::Abort: return QStringLiteral("Abort");
    case PromptAnswer::Ignore: return QStringLiteral("Ignore");
    }
    return {};
}

// ScriptedPrompt::showMessage() refuses an answer that is not in this list, so it must agree with
// the buttons that standardButtons() gives the Qt box.
std::vector<PromptAnswer> answersOffered(PromptButtons buttons)
{
    using enum PromptAnswer;
    switch (buttons) {
    case PromptButtons::Ok: return {Ok};
    case PromptButtons::OkCancel: return {Ok, Cancel};
    case PromptButtons::YesNo: return {Yes, No};
    case PromptButtons::YesNoCancel: return {Yes, No, Cancel};
    case PromptButtons::RetryCancel: return {Retry, Cancel};
    case PromptButtons::AbortRetryIgnore: return {Abort, Retry, Ignore};
    }
    return {Ok};
}

PromptAnswer Prompt::message(const QString& title, const QString& text, PromptButtons buttons, PromptIcon icon,
                             std::optional<PromptAnswer> defaultButton)
{
    // Tested before holding, so that a message of an ending program is written out at once and
    // does not wait among the held ones.
    if (NobodyAnswers::now()) {
        const PromptAnswer answer = NobodyAnswers::answerFor(buttons);
        printUnanswered(QStringLiteral("message"), title, text, promptAnswerName(answer));
        return answer;
    }
    // A held message returns Ok before anyone has seen it.
    if (HeldMessages::hold(title, text, buttons, icon, defaultButton))
        return PromptAnswer::Ok;
    return showMessage(title, text, buttons, icon, defaultButton);
}

void Prompt::ask(const QString& title, const QString& text, PromptButtons buttons, PromptIcon icon,
                 const std::function<void(PromptAnswer)>& answered, std::optional<PromptAnswer> defaultButton)
{
    // When the question is held, `answered` is left to HeldMessages and ask() returns without an
    // answer. In the other cases it runs before ask() returns, so a caller must be ready for both.
    // While the program is ending holdQuestion() is not even tried, and message() supplies the
    // fixed answer.
    if (NobodyAnswers::now() || !HeldMessages::holdQuestion(title, text, buttons, icon, defaultButton, answered))
        answered(message(title, text, buttons, icon, defaultButton));
}

// The caller gets the same empty result from an ending program as from an operator who cancels.
std::optional<QString> Prompt::input(const QString& title, const QString& text, const QString& defaultValue)
{
    if (takesNone(QStringLiteral("input"), title, text))
        return std::nullopt;
    return askInput(title, text, defaultValue);
}

QString Prompt::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    // A file dialog has no text of its own, so the folder is echoed in its place.
    if (takesNone(QStringLiteral("open file"), title, folder))
        return {};
    return askOpenFileName(title, folder, filter);
}

QString Prompt::saveFileName(const QString& title, const QString& folder, const QString& filter)
{
    if (takesNone(QStringLiteral("save file"), title, folder))
        return {};
    return askSaveFileName(title, folder, filter);
}

// A count and not a flag, so that they can nest: with two alive, the end of one leaves 1 and now()
// stays true.
NobodyAnswers::NobodyAnswers() { ++nobodyAnswers; }
NobodyAnswers::~NobodyAnswers() { --nobodyAnswers; }
// ProgramEnd can also bring this state about with no NobodyAnswers alive.
bool NobodyAnswers::now() { return nobodyAnswers > 0 || ProgramEnd::tellingQuietly(); }

// Each result is among those that answersOffered() lists for the same buttons, so a caller never
// meets an answer its box could not give: No for YesNo, which has no Cancel.
PromptAnswer NobodyAnswers::answerFor(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::No;
    case PromptButtons::AbortRetryIgnore: return PromptAnswer::Abort;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel:
    case PromptButtons::RetryCancel: return PromptAnswer::Cancel;
    }
    return PromptAnswer::Cancel;
}

// The environment is read only while nothing is installed. The reference lasts until the next
// install(), which destroys the prompt it refers to.
Prompt& Prompt::instance()
{
    std::unique_ptr<Prompt>& prompt = installedPrompt();
    if (!prompt)
        prompt = promptFromEnvironment();
    return *prompt;
}

void Prompt::install(std::unique_ptr<Prompt> prompt) { installedPrompt() = std::move(prompt); }

void Prompt::requireSeenWindow(const QString& windowTitle)
{
    if (!windowsAreUnseen())
        return;
    printLine(QStringLiteral("harlo: the window \"%1\" waits for an operator, who cannot answer it on the %2 "
                             "platform, where no window is seen; stopping")
                  .arg(windowTitle, QGuiApplication::platformName()));
    ProgramEnd::now(ExitFailed);
}

// A throwing handler leaves the failing call at once, so the cancelled results that follow each
// fail() are not reached.
ScriptedPrompt::ScriptedPrompt()
    : ScriptedPrompt([](const QString& description) { throw UnexpectedPrompt(description.toStdString()); })
{
}

ScriptedPrompt::ScriptedPrompt(FailureHandler onFailure) : onFailure_(std::move(onFailure)) {}

void ScriptedPrompt::answer(PromptAnswer answer) { answers_.push_back(answer); }
// An empty optional is a queued cancel and keeps its place in the order, unlike an empty queue,
// which is a failure.
void ScriptedPrompt::answerInput(std::optional<QString> text) { inputs_.push_back(std::move(text)); }
void ScriptedPrompt::answerFile(QString path) { files_.push_back(std::move(path)); }

QString ScriptedPrompt::loadScript(const QStringList& lines)
{
    ScriptedPrompt parsed;
    int number = 0;
    for (const QString& raw : lines) {
        // Counted before blank lines and # comments are skipped, so the number is that of the line
        // in the file.
        ++number;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        bool known = false;
        for (PromptAnswer a : {PromptAnswer::Ok, PromptAnswer::Cancel, PromptAnswer::Yes, PromptAnswer::No,
                               PromptAnswer::Retry, PromptAnswer::Abort, PromptAnswer::Ignore}) {
            if (line.compare(promptAnswerName(a), Qt::CaseInsensitive) == 0) {
                parsed.answer(a);
                known = true;
            }
        }
        if (known)
            continue;
        // The part after the colon is kept as it is, though trimmed() has already taken spaces off
        // the end of the line. "input:" alone answers with an empty text, not with a cancel;
        // "file:" alone gives the empty name of a cancelled dialog. Unlike the answer names, these
        // words must be in lower case.
        if (line.startsWith(QLatin1String("input:")))
            parsed.answerInput(line.mid(6));
        else if (line == QLatin1String("input-cancel"))
            parsed.answerInput(std::nullopt);
        else if (line.startsWith(QLatin1String("file:")))
            parsed.answerFile(line.mid(5));
        else
            return QStringLiteral("line %1 is not an answer (Ok, Cancel, Yes, No, Retry, Abort, Ignore, "
                                  "input:<text>, input-cancel or file:<path>)")
                .arg(number);
    }
    // Added behind the answers already queued, which are used first.
    answers_.insert(answers_.end(), parsed.answers_.begin(), parsed.answers_.end());
    inputs_.insert(inputs_.end(), parsed.inputs_.begin(), parsed.inputs_.end());
    files_.insert(files_.end(), parsed.files_.begin(), parsed.files_.end());
    return {};
}

// Only keeps the reason; noAnswer() gives it out when a prompt finds its queue empty.
void ScriptedPrompt::answerNothing(QString why) { unanswerable_ = std::move(why); }

QString ScriptedPrompt::noAnswer(const QString& prompt)
{
    // Told once: the prompts of the closing that may follow have no answer
    // either, and say only that.
    if (!unanswerable_.isEmpty())
        return std::exchange(unanswerable_, QString());
    return QStringLiteral("no answer for the prompt ") + prompt;
}

bool ScriptedPrompt::allAnswersUsed() const { return answers_.empty() && inputs_.empty() && files_.empty(); }

void ScriptedPrompt::record(Record prompt)
{
    // Echoed before the move below, which leaves `prompt` without its texts.
    if (echo_)
        printLine(QStringLiteral("[%1] %2: %3").arg(kindName(prompt.kind), prompt.title, prompt.text));
    records_.push_back(std::move(prompt));
}

void ScriptedPrompt::fail(const QString& what)
{
    onFailure_(what);
}

PromptAnswer ScriptedPrompt::showMessage(const QString& title, const QString& text, PromptButtons buttons,
                                         PromptIcon icon, std::optional<PromptAnswer> defaultButton)
{
    // Recorded before an answer is looked for, so that a prompt that fails is in records() too.
    record({Kind::Message, title, text, buttons, icon, defaultButton});
    const QString box = QStringLiteral("message \"%1\": \"%2\"").arg(title, text);
    if (answers_.empty()) {
        fail(noAnswer(box));
        return PromptAnswer::Cancel;
    }
    const PromptAnswer answer = answers_.front();
    // Taken off before it is checked: a refused answer is used up, and the next message gets the
    // one after it.
    answers_.pop_front();
    if (echo_)
        printLine(QStringLiteral("  -> %1").arg(promptAnswerName(answer)));
    // An answer the box does not offer would be taken as one of those it
    // does, silently: a script out of step with the prompts is refused.
    const std::vector<PromptAnswer> offered = answersOffered(buttons);
    // A queued Yes for an OkCancel box ends here, and the failure says that the prompt takes "Ok,
    // Cancel".
    if (std::find(offered.begin(), offered.end(), answer) == offered.end()) {
        fail(QStringLiteral("the answer %1 is not one that the prompt %2 takes (it takes %3)")
                 .arg(promptAnswerName(answer), box, answerNames(offered)));
        return PromptAnswer::Cancel;
    }
    return answer;
}

// The default value is not used: a script that wants it accepted has to queue it as text.
std::optional<QString> ScriptedPrompt::askInput(const QString& title, const QString& text, const QString&)
{
    record({Kind::Input, title, text, PromptButtons::Ok, PromptIcon::None, {}});
    if (inputs_.empty()) {
        fail(noAnswer(QStringLiteral("input \"%1\": \"%2\"").arg(title, text)));
        return std::nullopt;
    }
    std::optional<QString> answer = inputs_.front();
    inputs_.pop_front();
    return answer;
}

// Open and save dialogs share one queue, so a script lists its files in the order the dialogs
// come, whichever kind they are. The folder is recorded as the text.
QString ScriptedPrompt::takeFile(Kind kind, const QString& title, const QString& folder)
{
    record({kind, title, folder, PromptButtons::Ok, PromptIcon::None, {}});
    if (files_.empty()) {
        fail(noAnswer(QStringLiteral("%1 \"%2\"").arg(kindName(kind), title)));
        return {};
    }
    QString path = files_.front();
    files_.pop_front();
    return path;
}

QString ScriptedPrompt::askOpenFileName(const QString& title, const QString& folder, const QString&)
{
    return takeFile(Kind::OpenFile, title, folder);
}

QString ScriptedPrompt::askSaveFileName(const QString& title, const QString& folder, const QString&)
{
    return takeFile(Kind::SaveFile, title, folder);
}

} // namespace harlo
