/*
 * Checks who gets edit rights, from the stored password through the session to the Form2 login
 * window. EditPassword decides whether a password is accepted, EditSession combines that with a
 * user name, and Form2 builds a session from its two boxes when a button is clicked.
 * PasswordCommand replaces the delivered password from text input. Each test has its own settings
 * folder, so a password stored in one does not reach the next. Form2 tests must queue a prompt
 * answer before the click that raises a notice.
 */
#include "CaseName.h"
#include "ConfigTesting.h"
#include "EditPassword.h"
#include "EditSession.h"
#include "Form2.h"
#include "PasswordCommand.h"
#include "Settings.h"

#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <sstream>

namespace harlo {
namespace {

using testing::child;

// Only the settings are needed here, so these tests run without the database that ConfigTest
// opens.
class LoginTest : public testing::ConfigSettingsTest {};

struct LoginCase {
    // Becomes part of the test's name, so it must be unique in its list and free of blanks and
    // punctuation.
    const char* what;
    const char* name;
    const char* password;
    bool canEdit;
};

class LoginCases : public LoginTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginCases, EditRightsNeedTheDeliveredPasswordAndAName)
{
    const LoginCase& c = GetParam();
    const EditSession session = EditSession::login(QString::fromUtf8(c.name), QString::fromUtf8(c.password));
    EXPECT_EQ(session.canEdit(), c.canEdit) << c.name << " / " << c.password;
}

// Capitals and outer blanks in the password make no difference, but an inner character does: a
// blank in place of the underscore is refused. A name made of blanks counts as no name, even with
// the right password.
INSTANTIATE_TEST_SUITE_P(Login, LoginCases,
                         ::testing::Values(LoginCase{"Delivered", "ann", "mip_gate", true},
                                           LoginCase{"InCapitals", "ann", "MIP_GATE", true},
                                           LoginCase{"WithBlanksAround", "ann", "  Mip_Gate\t", true},
                                           LoginCase{"OneLetterShort", "ann", "mip_gat", false},
                                           LoginCase{"OneLetterOver", "ann", "mip_gatee", false},
                                           LoginCase{"BlankForUnderscore", "ann", "mip gate", false},
                                           LoginCase{"NoPassword", "ann", "", false},
                                           LoginCase{"NoName", "", "mip_gate", false},
                                           LoginCase{"BlankName", "   ", "mip_gate", false}),
                         testing::NameOf<&LoginCase::what>{});

TEST_F(LoginTest, TheStampedNameIsTheTypedNameWithoutItsBlanks)
{
    // Only the outer blanks go; the one between the two words stays.
    EXPECT_EQ(EditSession::login(QStringLiteral("  Ann Lee "), QStringLiteral("mip_gate")).user(), "Ann Lee");
    EXPECT_EQ(EditSession::viewOnly(QStringLiteral(" bob")).user(), "bob");
}

TEST_F(LoginTest, AViewOnlySessionRefusesEveryWrite)
{
    // login() itself does not throw on a wrong password. It returns a session that can only view,
    // and the refusal comes when a write asks for the right.
    EXPECT_THROW(EditSession::login(QStringLiteral("ann"), QStringLiteral("wrong")).requireEdit(), ViewOnlyRefusal);
    EXPECT_NO_THROW(EditSession::login(QStringLiteral("ann"), QStringLiteral("mip_gate")).requireEdit());
}

TEST_F(LoginTest, ANewPasswordReplacesTheDeliveredOneAndOnlyItsHashIsKept)
{
    ASSERT_TRUE(EditPassword::store(QStringLiteral("Lab Secret 7")));

    EXPECT_FALSE(EditPassword::accepts(QStringLiteral("mip_gate")));
    // Case and outer blanks are ignored for a stored password too. A hash cannot be compared
    // loosely, so the text has to be brought to one form before hashing, both when storing and
    // when checking.
    EXPECT_TRUE(EditPassword::accepts(QStringLiteral(" lab secret 7 ")));
    EXPECT_FALSE(EditPassword::accepts(QStringLiteral("lab secret")));

    const QString file = Settings::filePath(EditPassword::Application);
    QFile settings(file);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray content = settings.readAll();
    // The content is lowered first, so the password would be found whether it was written as typed
    // or in lower case.
    EXPECT_FALSE(content.toLower().contains("lab secret")) << content.toStdString();
    EXPECT_TRUE(content.contains("pbkdf2-sha256:100000:")) << content.toStdString();
    const auto perms = std::filesystem::status(file.toStdString()).permissions();
    // Compares the whole permission set, so any right for group or others fails the test, as would
    // a missing right for the owner.
    EXPECT_EQ(perms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(LoginTest, TwoStoresOfOnePasswordUseDifferentSalts)
{
    ASSERT_TRUE(EditPassword::store(QStringLiteral("same")));
    const QString first = Settings::get(EditPassword::Application, EditPassword::Section, EditPassword::Key);
    ASSERT_TRUE(EditPassword::store(QStringLiteral("same")));
    const QString second = Settings::get(EditPassword::Application, EditPassword::Section, EditPassword::Key);
    // Equal passwords must give different settings, so the salt has to be kept with the hash for
    // accepts() to repeat the calculation.
    EXPECT_NE(first, second);
    EXPECT_TRUE(EditPassword::accepts(QStringLiteral("same")));
}

TEST_F(LoginTest, ASettingThatIsNoHashAcceptsNothing)
{
    // Puts the delivered password in the setting as plain text. A setting that is present but is
    // no hash neither matches as text nor falls back to the delivered password.
    Settings::save(EditPassword::Application, EditPassword::Section, EditPassword::Key, QStringLiteral("mip_gate"));
    EXPECT_FALSE(EditPassword::accepts(QStringLiteral("mip_gate")));
}

struct CommandCase {
    const char* what;
    // The whole input of the command, one entry to a line.
    const char* input;
    int exitCode;
    // Also tells whether the delivered password has stopped working, since the test expects
    // exactly one of the two to be accepted.
    bool newPasswordAccepted;
};

class SetPasswordCases : public LoginTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(SetPasswordCases, TheCommandStoresOnlyTwoEqualEntriesThatAreNotBlank)
{
    const CommandCase& c = GetParam();
    std::istringstream in(c.input);
    std::ostringstream out;
    EXPECT_EQ(PasswordCommand::setFrom(in, out, false), c.exitCode) << out.str();
    EXPECT_EQ(EditPassword::accepts(QStringLiteral("gate two")), c.newPasswordAccepted);
    // A failed command must leave the delivered password in force, so nobody is locked out by a
    // mistyped entry.
    EXPECT_EQ(EditPassword::accepts(QStringLiteral("mip_gate")), !c.newPasswordAccepted);
    EXPECT_EQ(out.str().find("gate two"), std::string::npos) << "the password is never shown";
}

// With one entry the input ends before the repeat, which counts as a failure just like two entries
// that differ. Two blank entries are equal but still refused.
INSTANTIATE_TEST_SUITE_P(Command, SetPasswordCases,
                         ::testing::Values(CommandCase{"TwoEqualEntries", "gate two\ngate two\n", 0, true},
                                           CommandCase{"TwoDifferentEntries", "gate two\ngate too\n", 1, false},
                                           CommandCase{"OneEntry", "gate two\n", 1, false},
                                           CommandCase{"BlankEntries", "  \n  \n", 1, false},
                                           CommandCase{"NoEntry", "", 1, false}),
                         testing::NameOf<&CommandCase::what>{});

TEST_F(LoginTest, TheServiceUserIsTheSettingsNameInAnyCase)
{
    // Nothing is stored yet, so this is the default name; capitals and the trailing blank are
    // ignored.
    EXPECT_TRUE(EditSession::viewOnly(QStringLiteral("Brume ")).isServiceUser());
    EXPECT_FALSE(EditSession::viewOnly(QStringLiteral("ann")).isServiceUser());
    // A stored name replaces the default rather than adding to it, as the last check shows.
    Settings::save(EditPassword::Application, EditPassword::Section, EditSession::ServiceUserKey,
                   QStringLiteral("svc"));
    EXPECT_TRUE(EditSession::viewOnly(QStringLiteral("SVC")).isServiceUser());
    EXPECT_FALSE(EditSession::viewOnly(QStringLiteral("brume")).isServiceUser());
}

TEST_F(LoginTest, TheDeliveredPasswordAppliesWhileTheSettingIsNotThere)
{
    // Makes sure the setting is really absent, because the delivered password applies only in that
    // case.
    EXPECT_TRUE(Settings::get(EditPassword::Application, EditPassword::Section, EditPassword::Key).isEmpty());
    EXPECT_TRUE(EditPassword::accepts(EditPassword::DeliveredPassword));
    // Pins the constant, since other tests here type the same text literally.
    EXPECT_EQ(EditPassword::DeliveredPassword, "mip_gate");
}

// Adds scripted prompts to the settings folder, because Form2 may raise a notice that would
// otherwise need a person to answer it.
class Form2Test : public LoginTest {
protected:
    void SetUp() override
    {
        auto scripted = std::make_unique<ScriptedPrompt>();
        prompt = scripted.get();
        Prompt::install(std::move(scripted));
    }
    // Destroys the scripted prompt along with its records, so the prompt member must not be used
    // afterwards.
    void TearDown() override { Prompt::install(nullptr); }

    // Fills the boxes without any click; the entries are judged only at the double click or the
    // button.
    void type(Form2& window, const QString& name, const QString& password)
    {
        child<QLineEdit>(window, QStringLiteral("txtName_0"))->setText(name);
        child<QLineEdit>(window, QStringLiteral("txtName_1"))->setText(password);
    }
    void doubleClick(Form2& window) { QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(5, 5)); }

    ScriptedPrompt* prompt = nullptr;
};

TEST_F(Form2Test, TheCalibrationButtonNeedsACalibration)
{
    // Zero means there is no calibration to view; both other values enable the button.
    for (int viewCal : {0, 1, 2}) {
        Form2 window(viewCal);
        EXPECT_EQ(child<QPushButton>(window, QStringLiteral("cmdView"))->isEnabled(), viewCal != 0) << viewCal;
    }
}

TEST_F(Form2Test, TheLimitButtonShowsOnlyAfterADoubleClickWithValidEntries)
{
    Form2 window(1);
    window.show();
    auto* limits = child<QPushButton>(window, QStringLiteral("Command1"));
    EXPECT_FALSE(limits->isVisible());
    // Each of the first two attempts has one entry wrong, first the password and then the name, to
    // show that neither is enough alone.
    type(window, QStringLiteral("ann"), QStringLiteral("wrong"));
    doubleClick(window);
    EXPECT_FALSE(limits->isVisible());
    type(window, QStringLiteral(" "), QStringLiteral("mip_gate"));
    doubleClick(window);
    EXPECT_FALSE(limits->isVisible());
    type(window, QStringLiteral("ann"), QStringLiteral("MIP_GATE"));
    doubleClick(window);
    EXPECT_TRUE(limits->isVisible());
    EXPECT_EQ(window.windowTitle(), "Enter user information");
    EXPECT_EQ(child<QLineEdit>(window, QStringLiteral("txtName_1"))->echoMode(), QLineEdit::Password);
    testing::screenshot(window, "Form2");
}

TEST_F(Form2Test, ADoubleClickOnACaptionCountsAsOneOnTheWindow)
{
    Form2 window(1);
    window.show();
    type(window, QStringLiteral("ann"), QStringLiteral("mip_gate"));
    // The event goes to the label and not to the window. A label that kept it would leave the
    // limit button hidden.
    QTest::mouseDClick(child<QWidget>(window, QStringLiteral("lblUser_1")), Qt::LeftButton);
    EXPECT_TRUE(child<QPushButton>(window, QStringLiteral("Command1"))->isVisible());
}

TEST_F(Form2Test, EachButtonOpensItsWindowWithTheLoginsRights)
{
    struct Case {
        const char* button;
        const char* password;
        Form2::Choice choice;
        bool canEdit;
    };
    // Wrong entries still open the calibration, only without edit rights. There is no such case
    // for the limits here, because their button appears only after valid entries.
    for (const Case& c : {Case{"cmdView", "mip_gate", Form2::Choice::Calibration, true},
                          Case{"cmdView", "nope", Form2::Choice::Calibration, false},
                          Case{"Command1", "mip_gate", Form2::Choice::Limits, true}}) {
        Form2 window(1);
        window.show();
        type(window, QStringLiteral(" ann "), QString::fromLatin1(c.password));
        // Needed for Command1, which is hidden until then; for cmdView it changes nothing.
        doubleClick(window);
        // The notice is raised inside click(), so its answer has to be waiting beforehand.
        if (!c.canEdit)
            prompt->answer(PromptAnswer::Ok); // the view-only notice
        child<QPushButton>(window, QString::fromLatin1(c.button))->click();
        EXPECT_EQ(window.result(), QDialog::Accepted) << c.button;
        EXPECT_EQ(window.choice(), c.choice);
        ASSERT_TRUE(window.session());
        EXPECT_EQ(window.session()->canEdit(), c.canEdit);
        // The name was typed with blanks around it, and the session holds it without them.
        EXPECT_EQ(window.session()->user(), "ann");
    }
}

struct NoticeCase {
    const char* what;
    const char* name;
    const char* password;
    const char* notice; // empty: none
};

class ViewOnlyNotices : public Form2Test, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(ViewOnlyNotices, APasswordThatGrantsNoEditRightsIsToldBeforeTheCalibrationOpens)
{
    const NoticeCase& c = GetParam();
    Form2 window(1);
    window.show();
    type(window, QString::fromUtf8(c.name), QString::fromUtf8(c.password));
    // An empty text in the table stands for a case in which no prompt may appear.
    const bool notice = *c.notice != '\0';
    if (notice)
        prompt->answer(PromptAnswer::Ok);
    child<QPushButton>(window, QStringLiteral("cmdView"))->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Checking the count first keeps the access to records()[0] below within range, and it also
    // catches a notice that should not have come.
    ASSERT_EQ(prompt->records().size(), notice ? 1u : 0u);
    if (notice) {
        EXPECT_EQ(prompt->records()[0].title, "Enter user information");
        EXPECT_EQ(prompt->records()[0].text.toStdString(), c.notice);
        EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::Ok);
    }
}

// The two notices tell a wrong password from a right one without a user name. An empty or blank
// password gives no notice at all, although the session still cannot edit.
INSTANTIATE_TEST_SUITE_P(
    Login, ViewOnlyNotices,
    ::testing::Values(NoticeCase{"WrongPassword", "ann", "nope",
                                 "The password is not the edit-lock password.  The calibration information opens for "
                                 "viewing only; nothing can be changed."},
                      NoticeCase{"BlankName", "  ", "mip_gate",
                                 "Editing needs a user name.  The calibration information opens for viewing only; "
                                 "nothing can be changed."},
                      NoticeCase{"NoPassword", "ann", "", ""}, NoticeCase{"BlankPassword", "ann", "   ", ""},
                      NoticeCase{"DeliveredPassword", "ann", "Mip_Gate", ""}),
    testing::NameOf<&NoticeCase::what>{});

TEST_F(Form2Test, ThePasswordChangedAfterTheDoubleClickOpensTheLimitsForViewingOnlyAndSaysSo)
{
    // Opened without a calibration, which does not keep the limits from opening.
    Form2 window(0);
    window.show();
    type(window, QStringLiteral("ann"), QStringLiteral("mip_gate"));
    doubleClick(window);
    // One letter short now. The limit button stays available after the double click, so the rights
    // must be worked out again from the boxes when it is clicked.
    type(window, QStringLiteral("ann"), QStringLiteral("mip_gat"));
    prompt->answer(PromptAnswer::Ok);
    child<QPushButton>(window, QStringLiteral("Command1"))->click();
    EXPECT_EQ(window.choice(), Form2::Choice::Limits);
    // Had the session been fixed at the double click, it would still be able to edit.
    EXPECT_FALSE(window.session()->canEdit());
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "The password is not the edit-lock password.  The limit information opens "
                                         "for viewing only; nothing can be changed.");
}

TEST_F(Form2Test, CancelEndsWithoutASession)
{
    Form2 window(1);
    window.show();
    child<QPushButton>(window, QStringLiteral("cmdExit"))->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    // Callers have to test the session before using it, because it is empty after a cancel.
    EXPECT_FALSE(window.session());
}

} // namespace
} // namespace harlo
