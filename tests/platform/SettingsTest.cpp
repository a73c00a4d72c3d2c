/*
 * Saves, reads and removes settings that are kept in one ini file per application below
 * XDG_CONFIG_HOME. Each test points that variable at its own temporary folder before the first
 * settings call, because the path is expected to follow it. Two tests then put a folder or a FIFO
 * where the ini file belongs, and expect a failed save to be reported and no call to block.
 */
#include "PlantedFifo.h"
#include "Settings.h"
#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace harlo {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

TEST(Settings, SavedValuesComeBackAndDefaultsFillTheGaps)
{
    TempFolder config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());

    // Nothing is stored yet, so the fourth argument comes back.
    EXPECT_EQ(Settings::get("Norvale", "HARLO Settings", "Send RST CMD", "1"), QStringLiteral("1"));
    Settings::save("Norvale", "HARLO Settings", "Send RST CMD", "0");
    Settings::save("Norvale", "HARLO Settings", "IP Address", "192.168.0.10");
    EXPECT_EQ(Settings::get("Norvale", "HARLO Settings", "Send RST CMD", "1"), QStringLiteral("0"));
    EXPECT_EQ(Settings::get("Norvale", "HARLO Settings", "IP Address"), QStringLiteral("192.168.0.10"));
    EXPECT_EQ(Settings::get("HARLOL", "HARLO Settings", "Send RST CMD", "1"), QStringLiteral("1"))
        << "each application keeps its own file";

    EXPECT_EQ(Settings::filePath("Norvale"), QString::fromStdString(config.path().string()) + "/Norvale/Norvale.ini");
    EXPECT_TRUE(QFile::exists(Settings::filePath("Norvale")));

    Settings::remove("Norvale", "HARLO Settings", "Send RST CMD");
    // A default unlike the earlier "1" and the stored "0" shows that neither value lingers.
    EXPECT_EQ(Settings::get("Norvale", "HARLO Settings", "Send RST CMD", "default"), QStringLiteral("default"));
}

// A value that cannot reach its file says so: here a folder stands where
// the file belongs, which no right to write gets past.
TEST(Settings, AValueThatCannotBeWrittenIsReported)
{
    TempFolder config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
    EXPECT_TRUE(Settings::save("Norvale", "HARLO Settings", "Send RST CMD", "0"));
    // The first save made this file, and mkpath could not create a folder while it holds the name.
    QFile::remove(Settings::filePath("Norvale"));
    ASSERT_TRUE(QDir().mkpath(Settings::filePath("Norvale")));
    EXPECT_FALSE(Settings::save("Norvale", "HARLO Settings", "Send RST CMD", "1"));
    EXPECT_FALSE(Settings::resetReportStatus());
}

TEST(Settings, AFifoInPlaceOfTheStoreIsNotWaitedOn)
{
    TempFolder config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
    const std::filesystem::path store = Settings::filePath("Norvale").toStdString();
    // No save has run here, so the parent folder must be made before the FIFO.
    std::filesystem::create_directories(store.parent_path());
    ASSERT_TRUE(testing::plantFifo(store));
    // Opening a FIFO to read normally blocks until a writer comes, so the watch starts before the
    // first call that could hang.
    testing::FifoWatch watch(store);
    EXPECT_EQ(Settings::get("Norvale", "HARLO Settings", "Send RST CMD", "0"), "0");
    EXPECT_FALSE(Settings::save("Norvale", "HARLO Settings", "Send RST CMD", "1"));
    Settings::remove("Norvale", "HARLO Settings", "Send RST CMD");
    EXPECT_FALSE(watch.readerWaited()) << "the settings waited for a writer";
}

} // namespace
} // namespace harlo
