// Every dialog of the program opens in front of the window it belongs to,
// so that the operator sees it at once: a window manager keeps a dialog
// above its window, where it stacks an ordinary window on its own and may
// leave it behind the main window. The program as main.cpp puts it
// together, on its first start, where setting the test up asks for the
// highest test number so far.

#include "AdditionalSetupModel.h"
#include "InFront.h"
#include "ProgramSession.h"
#include "frmFixedValues.h"
#include "frmHeaderFooter.h"
#include "frmMainSourceControl.h"
#include "frmMsgBox.h"
#include "frmSetup2.h"
#include "frmTestList.h"
#include "frmWarning.h"

namespace harlo::testing {
namespace {

// The program's shown window of that class.
template <typename Window>
Window* shown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// Opens a modal dialog and checks it while it waits; the check closes it.
void checkModal(const std::function<void(QWidget& dialog)>& check, const std::function<void()>& open)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        seen = true;
        check(*dialog);
    });
    open();
    EXPECT_TRUE(seen) << "no modal dialog opened";
}

TEST(DialogsInFront, EveryDialogOpensInFrontOfTheWindowItBelongsTo)
{
    ProgramSession session;
    frmHARLOMain& main = session.window();
    SetupSubsystem& setup = session.setup();

    frmTestNumber* numbers = shown<frmTestNumber>();
    ASSERT_NE(numbers, nullptr) << "the first start asks for the test number";
    EXPECT_TRUE(opensInFrontOf(*numbers, &main));
    session.answerTestNumber();

    setup.forms.showFixedValues("Menu");
    ASSERT_NE(shown<frmFixedValues>(), nullptr);
    EXPECT_TRUE(opensInFrontOf(*shown<frmFixedValues>(), &main));
    setup.forms.closeFixedValues();

    setup.forms.showHeaderFooter();
    ASSERT_NE(shown<frmHeaderFooter>(), nullptr);
    EXPECT_TRUE(opensInFrontOf(*shown<frmHeaderFooter>(), &main));
    EXPECT_TRUE(setup.forms.closeHeaderFooter());

    checkModal(
        [&](QWidget& list) {
            EXPECT_NE(qobject_cast<frmTestList*>(&list), nullptr);
            EXPECT_TRUE(opensInFrontOf(list, &main));
            list.close();
        },
        [&] { setup.forms.showTestList("None"); });

    // Without a live test the additional setup is modal: the fixed values
    // it opens belong to it, which would block them otherwise.
    session.state.TestMode = 0;
    checkModal(
        [&](QWidget& dialog) {
            EXPECT_NE(qobject_cast<frmSetup2*>(&dialog), nullptr);
            EXPECT_TRUE(opensInFrontOf(dialog, &main));
            setup.forms.additionalSetup()->cmdEnterValue_Click();
            ASSERT_NE(shown<frmFixedValues>(), nullptr);
            EXPECT_TRUE(opensInFrontOf(*shown<frmFixedValues>(), &dialog));
            setup.forms.closeFixedValues();
            EXPECT_TRUE(dialog.close());
        },
        [&] { setup.forms.showAdditionalSetup(); });

    // The windows that the test run opens beside the main window, as it
    // opens them.
    frmWarning warning(session.state, &main);
    warning.Show();
    EXPECT_TRUE(opensInFrontOf(warning, &main));
    frmMsgBox instructions(QIcon(), &main);
    instructions.show();
    EXPECT_TRUE(opensInFrontOf(instructions, &main));

    // The source control panel, shown while an identification runs, is the
    // program's from its start, before any window of its own.
    frmMainSourceControl& panel = frmMainSourceControl::instance();
    panel.show();
    EXPECT_TRUE(opensInFrontOf(panel, nullptr));
    panel.hide();
}

} // namespace
} // namespace harlo::testing
