/*
 * Checks the message window's texts, position and icon without ever showing it.
 */
#include "ScreenUnits.h"
#include "frmMsgBox.h"

#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

namespace harlo {
namespace {

TEST(frmMsgBox, OpensWithItsDesignTextsBesideTheMainWindowWithoutShowing)
{
    frmMsgBox window;
    EXPECT_EQ(window.windowTitle(), "HARLO ZARNL");
    EXPECT_EQ(window.lblTestInstruction->text(),
              "Please ensure EUT is turned off then click \"Start\" button to continue");
    EXPECT_TRUE(window.LabelCurrent->text().isEmpty());

    window.placeBeside(QPoint(100, 40));
    // The offsets are in twips and are converted to pixels before they are added to the point,
    // which is in pixels already.
    EXPECT_EQ(window.pos(), QPoint(100 + twipsToPixels(3400), 40 + twipsToPixels(2500)));
    EXPECT_FALSE(window.isVisible());
}

TEST(frmMsgBox, TheOemEditionShowsItsOwnIcon)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    const frmMsgBox oem{QIcon(picture)};
    const frmMsgBox own;
    EXPECT_FALSE(oem.windowIcon().isNull());
    // Different cache keys show that the icon passed in replaced the default.
    EXPECT_NE(oem.windowIcon().cacheKey(), own.windowIcon().cacheKey());
}

} // namespace
} // namespace harlo
