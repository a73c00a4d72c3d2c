/*
 * Checks the window that keeps the line held. holdUntilClosed does not return while the window is
 * open, so the checks are queued on a timer beforehand and close the window from within.
 */
#include "frmPCIByPass.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace harlo {
namespace {

// Hidden windows do not count, so a null result after the close means that none is left on screen.
frmPCIByPass* openWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<frmPCIByPass*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

TEST(frmPCIByPass, ASmallToolWindowThatHoldsTheLineMinimisedUntilItIsClosed)
{
    bool seenMinimised = false;
    QTimer::singleShot(50, [&] {
        frmPCIByPass* window = openWindow();
        ASSERT_NE(window, nullptr);
        seenMinimised = window->isMinimized();
        EXPECT_EQ(window->windowTitle(), "DUR OrAzez...");
        // At 15 twips to the pixel, 2460 / 15 = 164 and 690 / 15 = 46.
        EXPECT_EQ(window->size(), QSize(164, 46)) << "2460 x 690 twips";
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool)) << "not in the taskbar";
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        window->close();
    });
    EXPECT_EQ(frmPCIByPass::holdUntilClosed(), 0);
    EXPECT_TRUE(seenMinimised);
    EXPECT_EQ(openWindow(), nullptr);
}

TEST(frmPCIByPass, Screenshot)
{
    frmPCIByPass window;
    window.show();
    EXPECT_TRUE(window.grab().save(QStringLiteral(HARLO_BYPASS_TEST_PICTURES "/frmPCIByPass.png")));
}

} // namespace
} // namespace harlo
