/*
 * Converts a test's document to PDF and then to page pictures with two external programs, the
 * second reading what the first wrote, and does nothing if either is not installed.
 */
#pragma once

#include "TempFolder.h"

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace harlo::testing {

// With LibreOffice present, the document's PDF and its pages as PNG
// pictures stay beside the test executable for a person to look at.
inline void keepPages(const std::filesystem::path& document, const std::string& name)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (soffice.isEmpty() || pdftoppm.isEmpty())
        return;
    // A profile of its own keeps the conversion apart from a LibreOffice already running for the
    // user; it has to outlive the run.
    const TempFolder profile;
    const std::filesystem::path out(HARLO_DISPLAY_TEST_PICTURES);
    const std::filesystem::path copy = out / (name + ".docx");
    // The PDF takes its name from this copy. Without overwriting, a second test run would throw
    // here.
    std::filesystem::copy_file(document, copy, std::filesystem::copy_options::overwrite_existing);
    const auto run = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        // Waits at most two minutes. A program that fails to start also gives false, and the exit
        // code means something only after a normal exit.
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    };
    const QString profileUrl = QStringLiteral("-env:UserInstallation=file://") + QString::fromStdString(profile.path().string());
    EXPECT_TRUE(run(soffice, {profileUrl, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                              QStringLiteral("pdf"), QStringLiteral("--outdir"), QString::fromStdString(out.string()),
                              QString::fromStdString(copy.string())}));
    const std::filesystem::path pdf = out / (name + ".pdf");
    // Ends only this function; the calling test goes on.
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    EXPECT_TRUE(run(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                               QString::fromStdString(pdf.string()), QString::fromStdString((out / name).string())}));
}

} // namespace harlo::testing
