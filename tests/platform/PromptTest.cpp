#include "InFront.h"
#include "HeldMessages.h"
#include "Prompt.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

namespace harlo {
namespace {

TEST(ScriptedPrompt, AnswersInOrderAndRecordsEveryPrompt)
{
    ScriptedPrompt prompt;
    prompt.answer(PromptAnswer::Yes);
    prompt.answer(PromptAnswer::Cancel);
    prompt.answerInput(QStringLiteral("000042"));
    prompt.answerFile(QStringLiteral("/tmp/setup.harlo_setup"));

    EXPECT_EQ(prompt.message("Warning", "Overwrite?", PromptButtons::YesNo, PromptIcon::Question), PromptAnswer::Yes);
    EXPECT_EQ(prompt.input("Test number", "Enter the test number"), QStringLiteral("000042"));
    EXPECT_EQ(prompt.message("Info", "Stop?", PromptButtons::OkCancel), PromptAnswer::Cancel);
    EXPECT_EQ(prompt.openFileName("Open setup", "/tmp", "*.harlo_setup"), QStringLiteral("/tmp/setup.harlo_setup"));
    EXPECT_TRUE(prompt.allAnswersUsed());

    ASSERT_EQ(prompt.records().size(), 4u);
    EXPECT_EQ(prompt.records()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(prompt.records()[0].text, QStringLiteral("Overwrite?"));
    EXPECT_EQ(prompt.records()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompt.records()[0].icon, PromptIcon::Question);
    EXPECT_EQ(prompt.records()[3].kind, ScriptedPrompt::Kind::OpenFile);
}

TEST(ScriptedPrompt, AnUnexpectedPromptFailsWithItsText)
{
    ScriptedPrompt prompt;
    try {
        prompt.message("Required a selected A/D card", "Run the card selection utility");
        FAIL() << "an unexpected prompt must not pass silently";
    } catch (const UnexpectedPrompt& error) {
        EXPECT_NE(std::string(error.what()).find("Run the card selection utility"), std::string::npos);
    }
    EXPECT_THROW(prompt.input("Test number", "Enter"), UnexpectedPrompt);
    EXPECT_THROW(prompt.saveFileName("Save", "/tmp", "*"), UnexpectedPrompt);
}

// A script out of step with the prompts: an answer that the box does not
// offer fails the prompt, naming the box, the answer and what it takes, and
// is never taken for one of the answers it offers.
TEST(ScriptedPrompt, AnAnswerTheBoxDoesNotOfferFailsThePrompt)
{
    const struct {
        PromptButtons buttons;
        PromptAnswer given;
        const char* offered;
    } cases[] = {
        {PromptButtons::YesNo, PromptAnswer::Ok, "(it takes Yes, No)"},
        {PromptButtons::Ok, PromptAnswer::Yes, "(it takes Ok)"},
        {PromptButtons::RetryCancel, PromptAnswer::Ignore, "(it takes Retry, Cancel)"},
        {PromptButtons::OkCancel, PromptAnswer::No, "(it takes Ok, Cancel)"},
        {PromptButtons::YesNoCancel, PromptAnswer::Retry, "(it takes Yes, No, Cancel)"},
        {PromptButtons::AbortRetryIgnore, PromptAnswer::Cancel, "(it takes Abort, Retry, Ignore)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered);
        QString why;
        ScriptedPrompt prompt([&](const QString& reason) { why = reason; });
        prompt.answer(c.given);
        prompt.answer(PromptAnswer::Yes);
        EXPECT_EQ(prompt.message("Determine fixed values", "Accept?", c.buttons), PromptAnswer::Cancel);
        EXPECT_EQ(why.toStdString(), "the answer " + promptAnswerName(c.given).toStdString() +
                                         " is not one that the prompt message \"Determine fixed values\": "
                                         "\"Accept?\" takes " + c.offered);
        EXPECT_FALSE(prompt.allAnswersUsed()) << "the answers after it wait for their prompts";
    }
    for (PromptButtons buttons : {PromptButtons::Ok, PromptButtons::OkCancel, PromptButtons::YesNo,
                                  PromptButtons::YesNoCancel, PromptButtons::RetryCancel,
                                  PromptButtons::AbortRetryIgnore}) {
        ScriptedPrompt prompt;
        for (PromptAnswer answer : answersOffered(buttons)) {
            prompt.answer(answer);
            EXPECT_EQ(prompt.message("t", "x", buttons), answer);
        }
    }
}

// Answers that cannot be read answer nothing: the first prompt is recorded
// (and echoed) and fails with why, once; any after it fails as unanswered.
TEST(ScriptedPrompt, AnswersThatCannotBeReadFailTheFirstPromptWithWhy)
{
    std::vector<QString> why;
    ScriptedPrompt prompt([&](const QString& reason) { why.push_back(reason); });
    prompt.answerNothing(QStringLiteral("the prompt answers in /tmp cannot be read: it is a folder"));
    prompt.message("Determine fixed values", "Accept?", PromptButtons::YesNo);
    EXPECT_EQ(prompt.input("Test number", "Enter"), std::nullopt);
    ASSERT_EQ(prompt.records().size(), 2u);
    EXPECT_EQ(prompt.records()[0].title, QStringLiteral("Determine fixed values"));
    EXPECT_EQ(why, (std::vector<QString>{QStringLiteral("the prompt answers in /tmp cannot be read: it is a folder"),
                                         QStringLiteral("no answer for the prompt input \"Test number\": \"Enter\"")}));
}

TEST(ScriptedPrompt, ReadsAScript)
{
    ScriptedPrompt prompt;
    ASSERT_EQ(prompt.loadScript({"# answers for the demo", "yes", "input:12", "input-cancel", "file:/a b/c", "Ok"}),
              QString());
    EXPECT_EQ(prompt.message("t", "x", PromptButtons::YesNo), PromptAnswer::Yes);
    EXPECT_EQ(prompt.message("t", "y"), PromptAnswer::Ok);
    EXPECT_EQ(prompt.input("t", "n"), QStringLiteral("12"));
    EXPECT_EQ(prompt.input("t", "n"), std::nullopt);
    EXPECT_EQ(prompt.openFileName("t", "", ""), QStringLiteral("/a b/c"));

    ScriptedPrompt strict;
    EXPECT_EQ(strict.loadScript({"Yes", "Maybe"}),
              "line 2 is not an answer (Ok, Cancel, Yes, No, Retry, Abort, Ignore, input:<text>, input-cancel or "
              "file:<path>)");
    EXPECT_TRUE(strict.allAnswersUsed()) << "a script with a bad line queues nothing";
}

// While messages are held, one that only informs waits for the last holder
// to end, with what waits for it; a question is asked at once; and what is
// held after an error is still shown without replacing the error.
TEST(HeldMessages, InformingMessagesWaitForTheLastHolderQuestionsDoNot)
{
    auto installed = std::make_unique<ScriptedPrompt>();
    ScriptedPrompt& prompt = *installed;
    Prompt::install(std::move(installed));
    prompt.answer(PromptAnswer::No);
    prompt.answer(PromptAnswer::Ok);
    prompt.answer(PromptAnswer::Ok);
    std::vector<std::string> order;
    auto shown = [&] { return prompt.records().size(); };
    {
        const HeldMessages outer;
        EXPECT_EQ(prompt.message("t", "first", PromptButtons::Ok, PromptIcon::Warning), PromptAnswer::Ok);
        {
            const HeldMessages inner;
            EXPECT_EQ(prompt.message("t", "go on?", PromptButtons::YesNo), PromptAnswer::No);
            EXPECT_EQ(prompt.message("t", "second"), PromptAnswer::Ok);
            HeldMessages::afterShown([&] { order.push_back("after both, " + std::to_string(shown())); });
        }
        EXPECT_EQ(shown(), 1u) << "only the question, while the outer holder lives";
        EXPECT_TRUE(order.empty());
    }
    ASSERT_EQ(shown(), 3u);
    EXPECT_EQ(prompt.records()[0].text, QStringLiteral("go on?"));
    EXPECT_EQ(prompt.records()[1].text, QStringLiteral("first"));
    EXPECT_EQ(prompt.records()[1].icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.records()[2].text, QStringLiteral("second"));
    EXPECT_EQ(order, (std::vector<std::string>{"after both, 3"}));
    HeldMessages::afterShown([&] { order.push_back("at once"); });
    EXPECT_EQ(order.back(), "at once");
    EXPECT_TRUE(prompt.allAnswersUsed());

    prompt.answer(PromptAnswer::Ok);
    EXPECT_THROW(
        {
            const HeldMessages held;
            prompt.message("t", "before the error");
            throw std::runtime_error("the error");
        },
        std::runtime_error);
    ASSERT_EQ(shown(), 4u);
    EXPECT_EQ(prompt.records()[3].text, QStringLiteral("before the error"));
    Prompt::install(nullptr);
}

// A question whose caller does not wait for its answer (the source link's
// Retry or Cancel at a failed send) waits with the held messages, in their
// order, and takes its answer when it is asked; with nothing held it is
// asked at once.
TEST(HeldMessages, AQuestionNobodyWaitsForWaitsWithTheMessages)
{
    auto installed = std::make_unique<ScriptedPrompt>();
    ScriptedPrompt& prompt = *installed;
    Prompt::install(std::move(installed));
    std::vector<PromptAnswer> answers;
    auto record = [&](PromptAnswer answer) { answers.push_back(answer); };
    prompt.answer(PromptAnswer::Ok);
    prompt.answer(PromptAnswer::Retry);
    {
        const HeldMessages held;
        Prompt::instance().message("t", "the test was recorded");
        Prompt::instance().ask("t", "Error sending outp 0", PromptButtons::RetryCancel, PromptIcon::Critical, record);
        EXPECT_TRUE(prompt.records().empty()) << "nothing is asked while the records are completed";
        EXPECT_TRUE(answers.empty()) << "the caller went on without the answer";
    }
    ASSERT_EQ(prompt.records().size(), 2u);
    EXPECT_EQ(prompt.records()[0].text, QStringLiteral("the test was recorded"));
    EXPECT_EQ(prompt.records()[1].text, QStringLiteral("Error sending outp 0"));
    EXPECT_EQ(prompt.records()[1].buttons, PromptButtons::RetryCancel);
    EXPECT_EQ(answers, std::vector<PromptAnswer>{PromptAnswer::Retry});

    prompt.answer(PromptAnswer::Cancel);
    Prompt::instance().ask("t", "asked at once", PromptButtons::RetryCancel, PromptIcon::Critical, record);
    EXPECT_EQ(answers.back(), PromptAnswer::Cancel);
    EXPECT_TRUE(prompt.allAnswersUsed());
    Prompt::install(nullptr);
}

// While the program ends, no prompt waits for anyone: each is written to
// standard error and takes the answer that asks for nothing more, without
// reaching the installed prompt (whose missing answers would fail the test).
TEST(NobodyAnswers, EveryPromptTakesItsSafeAnswerAndIsWrittenOut)
{
    Prompt::install(std::make_unique<ScriptedPrompt>());
    const struct {
        PromptButtons buttons;
        PromptAnswer answer;
    } cases[] = {
        {PromptButtons::Ok, PromptAnswer::Ok},
        {PromptButtons::OkCancel, PromptAnswer::Cancel},
        {PromptButtons::YesNo, PromptAnswer::No},
        {PromptButtons::YesNoCancel, PromptAnswer::Cancel},
        {PromptButtons::RetryCancel, PromptAnswer::Cancel},
        {PromptButtons::AbortRetryIgnore, PromptAnswer::Abort},
    };
    const NobodyAnswers ending;
    const HeldMessages held; // nothing waits for a holder either
    for (const auto& c : cases) {
        SCOPED_TRACE(promptAnswerName(c.answer).toStdString());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Prompt::instance().message("Error in DLL", "The program will exit.", c.buttons), c.answer);
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, "[message] Error in DLL: The program will exit.\n  -> " +
                               promptAnswerName(c.answer).toStdString() +
                               " (nobody can answer: the program is ending)\n");
    }
    std::optional<PromptAnswer> asked;
    Prompt::instance().ask("t", "Error sending outp 0", PromptButtons::RetryCancel, PromptIcon::Critical,
                           [&](PromptAnswer answer) { asked = answer; });
    EXPECT_EQ(asked, PromptAnswer::Cancel) << "answered at once, not held";
    EXPECT_EQ(Prompt::instance().input("Test number", "Enter"), std::nullopt);
    EXPECT_EQ(Prompt::instance().openFileName("Open", "/tmp"), QString());
    EXPECT_EQ(Prompt::instance().saveFileName("Save", "/tmp"), QString());
    Prompt::install(nullptr);
}

// The Qt backend, driven on the offscreen platform: a timer presses the
// button that an operator would press.
void pressLater(QMessageBox::StandardButton which)
{
    QTimer::singleShot(0, [which] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(which)->click();
    });
}

TEST(QtPrompt, ReturnsTheButtonPressed)
{
    QtPrompt prompt;
    pressLater(QMessageBox::No);
    EXPECT_EQ(prompt.message("Warning", "Overwrite?", PromptButtons::YesNo, PromptIcon::Warning), PromptAnswer::No);
    pressLater(QMessageBox::Retry);
    EXPECT_EQ(prompt.message("Error", "No reply", PromptButtons::RetryCancel), PromptAnswer::Retry);
}

// Enter answers a box with its default button: the one the prompt names,
// else the one the box chooses (Retry of Retry and Cancel).
TEST(QtPrompt, EnterGivesTheDefaultButtonThePromptNames)
{
    const struct {
        std::optional<PromptAnswer> defaultButton;
        PromptAnswer answer;
    } cases[] = {
        {PromptAnswer::Cancel, PromptAnswer::Cancel},
        {std::nullopt, PromptAnswer::Retry},
        {PromptAnswer::Retry, PromptAnswer::Retry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(promptAnswerName(c.answer).toStdString());
        QtPrompt prompt;
        QTimer::singleShot(0, [&c] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box->grab().save(QStringLiteral(HARLO_PLATFORM_TEST_PICTURES "/message-box-default-%1.png")
                                 .arg(c.defaultButton ? promptAnswerName(*c.defaultButton) : QStringLiteral("none")));
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(prompt.message("HARLO ZARN Source Control", "E1010 Error sending outp 1",
                                 PromptButtons::RetryCancel, PromptIcon::Critical, c.defaultButton),
                  c.answer);
    }
}

// A short text under a long title: the box is wide enough for its title,
// which a narrower box would cut off.
TEST(QtPrompt, ABoxIsAsWideAsItsTitle)
{
    struct Case {
        const char* title;
        const char* text;
    } cases[] = {
        {"Communication with power source established", "SIM-G100 is found"},
        {"No computer control of power source", "No source."},
        {"HARLO ZARN Source Control", "E1002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QtPrompt prompt;
        int boxWidth = 0;
        int titleWidth = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            boxWidth = box->width();
            titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(c.title);
            box->grab().save(QStringLiteral(HARLO_PLATFORM_TEST_PICTURES "/message-box-%1.png")
                                 .arg(QString::fromLatin1(c.title).left(12).replace(QLatin1Char(' '), QLatin1Char('-'))));
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(prompt.message(c.title, c.text, PromptButtons::Ok, PromptIcon::Information), PromptAnswer::Ok);
        EXPECT_GT(boxWidth, titleWidth + 100) << "the title and the title bar's buttons";
    }
}

TEST(QtPrompt, InputBoxGivesTheTextOrNothing)
{
    QtPrompt prompt;
    QTimer::singleShot(0, [] {
        QWidget* active = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QInputDialog*>(active);
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            dialog->setTextValue(QStringLiteral("17"));
            dialog->accept();
        } else if (active != nullptr) {
            active->close(); // a prompt left waiting would hold the test until its time-out
        }
    });
    EXPECT_EQ(prompt.input("Test number", "Enter", "1"), QStringLiteral("17"));
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(prompt.input("Test number", "Enter", "1"), std::nullopt);
}

// Every dialog of the Qt prompt belongs to the window the operator works in,
// so that a window manager keeps it in front of that window: the active
// window, or the modal dialog in front of it, which would block any other.
TEST(QtPrompt, EachDialogOpensInFrontOfTheWindowInUse)
{
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("HARLOL"));
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QDialog modal(&main);
    modal.setWindowTitle(QStringLiteral("Additional Setup"));

    struct Kind {
        const char* name;
        std::function<void(Prompt&)> ask;
    };
    const QString folder = QDir::tempPath();
    const Kind kinds[] = {
        {"message", [](Prompt& p) { p.message(QStringLiteral("Attention!"), QStringLiteral("Check the source.")); }},
        {"input", [](Prompt& p) { p.input(QStringLiteral("Test number"), QStringLiteral("Enter")); }},
        {"open file", [&](Prompt& p) { p.openFileName(QStringLiteral("Open data file"), folder); }},
        {"save file", [&](Prompt& p) { p.saveFileName(QStringLiteral("Save test data As"), folder); }},
    };
    for (QWidget* owner : {static_cast<QWidget*>(&main), static_cast<QWidget*>(&modal)}) {
        if (owner == &modal) {
            modal.setModal(true);
            modal.show();
        }
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(kind.name + std::string(" over ") + owner->windowTitle().toStdString());
            QtPrompt prompt;
            bool seen = false;
            QTimer::singleShot(0, [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                EXPECT_NE(dialog, nullptr);
                EXPECT_NE(dialog, owner);
                if (dialog != nullptr && dialog != owner) {
                    EXPECT_TRUE(testing::opensInFrontOf(*dialog, owner));
                    EXPECT_TRUE(dialog->isModal());
                    seen = true;
                }
                // Whatever was found, the prompt's window goes: a prompt
                // left waiting would hold the test until its time-out.
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (window->isVisible() && window != &main && window != owner)
                        window->close();
            });
            kind.ask(prompt);
            EXPECT_TRUE(seen);
        }
    }
}

} // namespace
} // namespace harlo
