#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // No display is needed, and no dialog may wait for a click.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("HARLO_PROMPT", "scripted", 1);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
