// The test window on a test run of the simulated card: its buttons follow
// the test's state, Start runs the test, the latest readings are those of
// the signal, and a running test keeps the window open.

#include "LiveRunFixture.h"
#include "TestWindowForm.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace harlo::testing {
namespace {

using TestWindowFormTest = LiveRunTest;

TEST_F(TestWindowFormTest, TheTestWindowRunsItsTestAndShowsTheLatestReadings)
{
    acceptSetup(0, 0.05f);
    TestWindowForm form(*run, app);
    form.show();
    EXPECT_FALSE(form.cmdGraphics(StartButton)->isHidden());
    EXPECT_TRUE(form.cmdGraphics(StopButton)->isHidden());

    form.cmdGraphics(StartButton)->click();
    EXPECT_TRUE(form.cmdGraphics(StartButton)->isHidden());
    EXPECT_FALSE(form.cmdGraphics(StopButton)->isHidden());
    EXPECT_EQ(app.TestStatus, 5);
    EXPECT_FALSE(form.close()) << "a running test keeps its window";
    EXPECT_TRUE(form.isVisible());

    ticksToTheEnd();
    form.showLatest();
    form.reshow();
    EXPECT_EQ(app.TestStatus, 6);
    EXPECT_FALSE(form.cmdGraphics(StartButton)->isHidden());
    EXPECT_TRUE(form.cmdGraphics(StopButton)->isHidden());
    const QString latest = form.latestReadings()->text();
    EXPECT_TRUE(latest.contains(QStringLiteral("50.00 Hz"))) << latest.toStdString();
    EXPECT_TRUE(latest.contains(QStringLiteral("230.0 V"))) << latest.toStdString();
    const QRegularExpressionMatch current = QRegularExpression(QStringLiteral("([0-9.]+) A rms")).match(latest);
    ASSERT_TRUE(current.hasMatch()) << latest.toStdString();
    EXPECT_NEAR(current.captured(1).toDouble(), LoadRms, LoadRms * 0.01) << latest.toStdString();
    EXPECT_TRUE(form.close());
}

TEST_F(TestWindowFormTest, StopInTheWindowAbortsTheTest)
{
    acceptSetup(0, 1.0f);
    TestWindowForm form(*run, app);
    form.cmdGraphics(StartButton)->click();
    for (int tick = 0; tick < 3; ++tick) {
        clock.advance(250);
        run->AD_timer_tick();
    }
    form.cmdGraphics(StopButton)->click();
    ticksToTheEnd();
    EXPECT_EQ(app.TestStatus, 7);
    EXPECT_FALSE(form.cmdGraphics(StartButton)->isHidden());
}

} // namespace
} // namespace harlo::testing
