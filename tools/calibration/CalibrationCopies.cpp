/*
 * Offers copies of a finished calibration and carries them out: text file to the floppy, report
 * and text file to a backup folder, report to the printer. Each of the three steps deals with its
 * own failure by a question or a message, so a failed one does not keep the next from running. The
 * backup folder's name comes from a serial typed by the operator, so it is cleaned and then
 * checked against the backup directory before a folder is made.
 */
#include "CalibrationCopies.h"

#include "Paths.h"
#include "Prompt.h"

#include <QCoreApplication>
#include <cctype>
#include <system_error>

namespace harlo {
namespace {

namespace fs = std::filesystem;

PromptAnswer askAboutCopies(const QString& text, PromptButtons buttons = PromptButtons::YesNo,
                 const QString& title = QCoreApplication::applicationName())
{
    return Prompt::instance().message(title, text, buttons);
}

QString shown(const fs::path& path) { return QString::fromStdString(path.string()); }

// True only for a folder strictly below base. With base /b, the folder /b/12 gives the relative
// path "12" and passes, /x gives "../x" and fails, and /b itself gives "." and fails.
bool isInside(const fs::path& folder, const fs::path& base)
{
    std::error_code error;
    // weakly_canonical resolves links in the part of the path that exists and accepts a last part
    // that does not, as the backup folder may not have been made yet.
    const fs::path canonicalBase = fs::weakly_canonical(base, error);
    const fs::path canonicalFolder = fs::weakly_canonical(folder, error);
    if (error)
        return false;
    const fs::path relative = canonicalFolder.lexically_relative(canonicalBase);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// Throws on failure, which backup() turns into its failure message.
void copyFile(const fs::path& from, const fs::path& to)
{
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

} // namespace

std::optional<fs::path> backupFolderOf(const fs::path& backupDir, const std::string& varrowSerial)
{
    std::string name = varrowSerial;
    for (char& c : name) {
        // std::isalnum is undefined for negative char values, hence the cast. The limit of 128
        // keeps ASCII letters and digits only, so a two-byte UTF-8 letter becomes "__", and "A/7"
        // becomes "A_7".
        const unsigned char u = static_cast<unsigned char>(c);
        const bool kept = (u < 128 && std::isalnum(u)) || c == ' ' || c == '.' || c == '_' || c == '-';
        if (!kept)
            c = '_';
    }
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    const fs::path folder = backupDir / name;
    if (!isInside(folder, backupDir))
        return std::nullopt;
    return folder;
}

void CalibrationCopies::offer(const fs::path& report, const fs::path& textFile, const std::string& varrowSerial)
{
    const PromptAnswer answer =
        askAboutCopies(QStringLiteral("Would you like to copy the calibration file to the printer/floppy and back up the log "
                           "file to the backup drive?  Be sure to insert a blank floppy in to drive A before "
                           "clicking Yes."));
    if (answer != PromptAnswer::Yes)
        return;
    copyToFloppy(textFile);
    backup(report, textFile, varrowSerial);
    print(report);
}

void CalibrationCopies::copyToFloppy(const fs::path& textFile)
{
    const fs::path target = Paths::floppyFolder() / Paths::CalibrationOutputFile;
    for (;;) {
        std::error_code error;
        // The error_code form reports a failure without throwing, so that it can lead to the
        // question below.
        fs::copy_file(textFile, target, fs::copy_options::overwrite_existing, error);
        if (!error)
            return;
        if (askAboutCopies(QStringLiteral("Floppy copy failure! Do you want to try again?")) != PromptAnswer::Yes)
            return;
    }
}

fs::path CalibrationCopies::chooseFolder(const fs::path& folder)
{
    fs::path candidate = folder;
    // create_directory returns false for a folder that is already there and throws when the parent
    // is missing, which ends the backup. The suffix is put on the original name, so the candidates
    // run "12", "12-1", "12-2" and not "12-1-2".
    for (int next = 1; !fs::create_directory(candidate); ++next) {
        const PromptAnswer answer =
            askAboutCopies(shown(candidate) + QStringLiteral(" already exists.  Do you want to backup to the next directory?"),
                PromptButtons::YesNo, QStringLiteral("Existing backup directory"));
        // Declining the next folder means using the existing one, where copyFile() overwrites the
        // files of the same name.
        if (answer != PromptAnswer::Yes)
            return candidate;
        candidate = fs::path(folder.string() + "-" + std::to_string(next));
    }
    return candidate;
}

void CalibrationCopies::backup(const fs::path& report, const fs::path& textFile, const std::string& varrowSerial)
{
    if (backupDir_.empty())
        return;
    try {
        const std::optional<fs::path> folder = backupFolderOf(backupDir_, varrowSerial);
        // A refused name is thrown as a file error so that it ends in the same message as a failed
        // copy.
        if (!folder)
            throw fs::filesystem_error("no backup folder", std::make_error_code(std::errc::invalid_argument));
        const fs::path chosen = chooseFolder(*folder);
        copyFile(report, chosen / Paths::CalibrationReport);
        copyFile(textFile, chosen / Paths::CalibrationOutputFile);
        askAboutCopies(QStringLiteral("Calibration data backed up to ") + shown(chosen) + QStringLiteral("."), PromptButtons::Ok);
    } catch (const fs::filesystem_error&) {
        askAboutCopies(QStringLiteral("Backup failed.  "), PromptButtons::Ok);
    }
}

void CalibrationCopies::print(const fs::path& report)
{
    // print() returns a reason only when it failed; success shows no message.
    if (const std::optional<QString> reason = printer_.print(report))
        askAboutCopies(QStringLiteral("The report could not be printed: ") + *reason, PromptButtons::Ok);
}

} // namespace harlo
