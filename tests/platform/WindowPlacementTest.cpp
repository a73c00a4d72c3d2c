// A window placed by its stored corner opens with its frame, title bar
// included, at that corner and inside the screen's free area, where the
// operator can take it to move it.

#include "WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace harlo {
namespace {

struct PlacementCase {
    const char* name;
    // The corner asked for, from the free area's top-left; INT_MAX stands for
    // beyond the area's right or bottom edge.
    QPoint asked;
    // Where the frame's corner is expected, from the same origin; -1 for
    // "flush with the far edge".
    QPoint expected;
};

constexpr int Beyond = 100000;

class WindowPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacement, TheFrameOpensAtTheCornerInsideTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.resize(300, 200);
    placeWindowFrame(dialog, area.topLeft() + GetParam().asked);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();

    const QRect frame = dialog.frameGeometry();
    const auto expected = [&](int wanted, int start, int end, int size) {
        return wanted < 0 ? end + 1 - size : start + wanted;
    };
    EXPECT_EQ(frame.left(), expected(GetParam().expected.x(), area.left(), area.right(), frame.width()));
    EXPECT_EQ(frame.top(), expected(GetParam().expected.y(), area.top(), area.bottom(), frame.height()));
    EXPECT_TRUE(area.contains(frame)) << "the whole frame shows";
    EXPECT_GT(dialog.geometry().top(), frame.top()) << "the title bar is above the inner area, inside the screen";
}

INSTANTIATE_TEST_SUITE_P(Corners, WindowPlacement,
                         ::testing::Values(PlacementCase {"NearTheTopLeft", {13, 7}, {13, 7}},
                                           PlacementCase {"AtTheTopLeft", {0, 0}, {0, 0}},
                                           PlacementCase {"AboveAndLeftOfTheScreen", {-50, -30}, {0, 0}},
                                           PlacementCase {"BeyondTheFarEdges", {Beyond, Beyond}, {-1, -1}}),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// A shown window moved again keeps its frame at the new corner.
TEST(WindowPlacementShown, AShownWindowMovesByItsFrame)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    placeWindowFrame(dialog, area.topLeft() + QPoint(40, 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.frameGeometry().topLeft(), area.topLeft() + QPoint(40, 3));
}

// Placed again before it shows (the same form placed anew for another
// test), a window opens at the later corner.
TEST(WindowPlacementHidden, ALaterPlacementBeforeTheWindowShowsTakesItsCorner)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.resize(300, 200);
    placeWindowFrame(dialog, area.topLeft() + QPoint(60, 50));
    placeWindowFrame(dialog, area.topLeft() + QPoint(20, 10));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.frameGeometry().topLeft(), area.topLeft() + QPoint(20, 10));
}

} // namespace
} // namespace harlo
