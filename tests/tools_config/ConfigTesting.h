/*
 * Fixtures and helpers for tests that open configuration windows. ConfigSettingsTest points the
 * settings folder at a temporary one, and ConfigTest adds temporary program and system folders, a
 * test database and scripted prompts. The environment variables are set while the fixture is
 * constructed, so they are in place before SetUp asks for any path or opens the database.
 */
#pragma once

#include "Database.h"
#include "Paths.h"
#include "Prompt.h"
#include "TempFolder.h"

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace harlo::testing {

// The editor's settings in a folder of the test's own.
class ConfigSettingsTest : public ::testing::Test {
protected:
    TempFolder config;
    // Must stay declared after config, because its initializer reads that folder's path.
    ScopedEnv configHome {"XDG_CONFIG_HOME", config.path().string()};
};

// A program folder and system folder of the test's own, an empty test
// database and scripted prompts.
class ConfigTest : public ConfigSettingsTest {
protected:
    void SetUp() override
    {
        auto scripted = std::make_unique<ScriptedPrompt>();
        prompt = scripted.get();
        // Ownership moves to Prompt here, so the prompt member only borrows the object until
        // TearDown.
        Prompt::install(std::move(scripted));
        std::filesystem::create_directories(Paths::inProgram(Paths::DatabaseFolder));
        database = std::make_unique<db::Database>(db::Database::testDatabaseFile(), db::DatabaseKind::Test);
    }
    void TearDown() override
    {
        // Released while the temporary folders and the variables naming them still exist.
        database.reset();
        Prompt::install(nullptr);
    }

    TempFolder program;
    TempFolder system;
    ScopedEnv home {"HARLO_HOME", program.path().string()};
    ScopedEnv systemDir {"HARLO_SYSTEM_DIR", system.path().string()};
    ScriptedPrompt* prompt = nullptr;
    std::unique_ptr<db::Database> database;
};

template <typename Widget>
Widget* child(const QWidget& window, const QString& name)
{
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
}

inline void screenshot(QWidget& window, const char* name)
{
    const QString path = QStringLiteral(HARLO_CONFIG_TEST_PICTURES "/%1.png").arg(QLatin1String(name));
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
}

} // namespace harlo::testing
