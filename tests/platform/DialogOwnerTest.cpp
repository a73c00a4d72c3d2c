// A window shown after dialogs that belong to it were opened goes on the
// screen behind them: they go on the screen again after it, where a window
// manager keeps them in front of it.

#include "DialogOwner.h"
#include "InFront.h"

#include <QLabel>
#include <QMainWindow>
#include <gtest/gtest.h>

namespace harlo {
namespace {

using testing::ScreenOrder;

QWidget* dialogOf(QWidget& window, const char* title)
{
    auto* dialog = new QWidget(&window, Qt::Dialog);
    dialog->setWindowTitle(QString::fromLatin1(title));
    return dialog;
}

TEST(ShowBehindItsDialogs, TheDialogsShownBeforeTheWindowGoOnTheScreenAfterIt)
{
    ScreenOrder order;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("main"));
    window.setCentralWidget(new QLabel(QStringLiteral("inside"), &window));
    QWidget* numbers = dialogOf(window, "numbers");
    QWidget* instructions = dialogOf(window, "instructions");
    QWidget* unopened = dialogOf(window, "unopened");
    numbers->show();
    instructions->show();

    showBehindItsDialogs(window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(order.shownAfter(*numbers, window));
    EXPECT_TRUE(order.shownAfter(*instructions, window));
    EXPECT_TRUE(numbers->isVisible());
    EXPECT_TRUE(instructions->isVisible());
    EXPECT_FALSE(unopened->isVisible()) << "a dialog not opened stays closed";
    EXPECT_TRUE(window.centralWidget()->isVisible());
}

// Shown already, the window stays where it is, and so do its dialogs: a
// dialog opened later is in front of it.
TEST(ShowBehindItsDialogs, AWindowShownAlreadyLeavesItsDialogsAlone)
{
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("main"));
    window.show();
    QWidget* dialog = dialogOf(window, "dialog");
    dialog->show();

    ScreenOrder order;
    showBehindItsDialogs(window);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(order.showings(), 0u) << "nothing went on the screen again";
}

} // namespace
} // namespace harlo
