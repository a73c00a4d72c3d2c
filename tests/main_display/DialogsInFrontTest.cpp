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

#include <QMessageBox>
#include <QPainter>
#include <QTimer>

namespace harlo::testing {
namespace {

TEST(DialogsInFront, EveryDialogOpensInFrontOfTheWindowItBelongsTo)
{
    ProgramSession session;
    frmHARLOMain& main = session.window();
    SetupSubsystem& setup = session.setup();

    frmTestNumber* numbers = shownTopLevel<frmTestNumber>();
    ASSERT_NE(numbers, nullptr) << "the first start asks for the test number";
    EXPECT_TRUE(opensInFrontOf(*numbers, &main));
    session.answerTestNumber();

    // The windows that the test run opens beside the main window: the
    // instruction window that the setup of the inrush and 24 x dmax
    // procedures shows, and the data-saving warning of the countdown (which
    // the countdown of a second here closes in the same step), before the
    // test is stopped.
    TestWindows& windows = session.testWindows();
    windows.showInstructionWindow(std::string("Inrush Current Test"), "Switch the load on.");
    frmMsgBox* instructions = shownTopLevel<frmMsgBox>();
    ASSERT_NE(instructions, nullptr);
    EXPECT_TRUE(opensInFrontOf(*instructions, &main));
    windows.unloadInstructionWindow();
    frmGraphics& testWindow = *session.testWindow();
    testWindow.cmdGraphics(StartButton)->click();
    const auto warning = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [](QWidget* window) { return qobject_cast<frmWarning*>(window); });
        return found == windows.end() ? nullptr : *found;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return warning() != nullptr; }, 60000)) << "the countdown warns";
    EXPECT_TRUE(opensInFrontOf(*warning(), &main));
    testWindow.cmdGraphics(StopButton)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.state.TestStatus == AppState::TestAborted; }, 60000))
        << session.state.TestStatus;

    setup.forms.showFixedValues("Menu");
    ASSERT_NE(shownTopLevel<frmFixedValues>(), nullptr);
    EXPECT_TRUE(opensInFrontOf(*shownTopLevel<frmFixedValues>(), &main));
    setup.forms.closeFixedValues();

    setup.forms.showHeaderFooter();
    ASSERT_NE(shownTopLevel<frmHeaderFooter>(), nullptr);
    EXPECT_TRUE(opensInFrontOf(*shownTopLevel<frmHeaderFooter>(), &main));
    EXPECT_TRUE(setup.forms.closeHeaderFooter());

    answerModal(
        [&](QWidget& list) {
            EXPECT_NE(qobject_cast<frmTestList*>(&list), nullptr);
            EXPECT_TRUE(opensInFrontOf(list, &main));
            list.close();
        },
        [&] { setup.forms.showTestList("None"); });

    // Without a live test the additional setup is modal: the fixed values
    // it opens belong to it, which would block them otherwise.
    session.state.TestMode = 0;
    answerModal(
        [&](QWidget& dialog) {
            EXPECT_NE(qobject_cast<frmSetup2*>(&dialog), nullptr);
            EXPECT_TRUE(opensInFrontOf(dialog, &main));
            setup.forms.additionalSetup()->cmdEnterValue_Click();
            ASSERT_NE(shownTopLevel<frmFixedValues>(), nullptr);
            EXPECT_TRUE(opensInFrontOf(*shownTopLevel<frmFixedValues>(), &dialog));
            setup.forms.closeFixedValues();
            EXPECT_TRUE(dialog.close());
        },
        [&] { setup.forms.showAdditionalSetup(); });

    // The source control panel, shown while an identification runs, is the
    // program's from its start, before any window of its own.
    frmMainSourceControl& panel = frmMainSourceControl::instance();
    panel.show();
    EXPECT_TRUE(opensInFrontOf(panel, nullptr));
    panel.hide();
}

// The setup file on the command line is taken over while the main window
// loads, before it shows. The dialogs that this opens, the test number of
// the first start and the instruction window of an inrush test, go on the
// screen after the main window, so that a window manager keeps them in
// front of it.
TEST(DialogsInFront, DialogsOpenedWhileTheMainWindowLoadsGoOnTheScreenAfterIt)
{
    ScreenOrder order;
    std::map<std::string, std::string> inrush = shortSetup(0);
    inrush["Test catagory"] = "2";
    inrush["Test Params"] = "3";
    ProgramSession session(inrush);
    frmHARLOMain& main = session.window();

    for (QWidget* dialog : {static_cast<QWidget*>(shownTopLevel<frmTestNumber>()),
                            static_cast<QWidget*>(shownTopLevel<frmMsgBox>())}) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(opensInFrontOf(*dialog, &main));
        EXPECT_TRUE(order.shownAfter(*dialog, main));
        const QString picture =
            QStringLiteral(HARLO_DISPLAY_TEST_PICTURES "/%1_at_start.png").arg(dialog->objectName());
        EXPECT_TRUE(dialog->grab().save(picture)) << picture.toStdString();
    }
}

// The values a measuring run determined stay in sight while the operator is
// asked whether to accept them: the question, centred on the window it
// belongs to, covers no part of them, on the screen or in the picture the
// test leaves.
TEST(DialogsInFront, TheQuestionOnMeasuredValuesLeavesThemInSight)
{
    ProgramSession session;
    session.answerTestNumber();
    frmHARLOMain& main = session.window();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    SetupSubsystem& setup = session.setup();
    session.state.setup.test_class = 3;
    session.state.setup.D_Fixed = 1;
    setup.state.FixedValue1 = {1132.5f, 1132.5f, 1132.5f};
    setup.forms.showFixedValues("Got Fixed");
    frmFixedValues* values = shownTopLevel<frmFixedValues>();
    ASSERT_NE(values, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(values));

    QtPrompt prompt;
    QRect question;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        question = box->frameGeometry();
        // The windows as a screen shows them, each at its place.
        const std::vector<QWidget*> windows{&main, values, box};
        QRect all;
        for (QWidget* window : windows)
            all = all.united(window->frameGeometry());
        QPixmap screen(all.size());
        screen.fill(Qt::darkGray);
        QPainter painter(&screen);
        for (QWidget* window : windows)
            painter.drawPixmap(window->geometry().topLeft() - all.topLeft(), window->grab());
        painter.end();
        EXPECT_TRUE(screen.save(QStringLiteral(HARLO_DISPLAY_TEST_PICTURES "/measured_values_and_question.png")));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    prompt.message("Determine fixed values", "Do you want to accept the determined value(s)?", PromptButtons::YesNo);
    ASSERT_FALSE(question.isNull());
    EXPECT_FALSE(question.intersects(values->frameGeometry()))
        << "the question at " << question.x() << "," << question.y() << " " << question.width() << "x"
        << question.height() << " covers the values at " << values->frameGeometry().x() << ","
        << values->frameGeometry().y();
    setup.forms.closeFixedValues();
}

} // namespace
} // namespace harlo::testing
