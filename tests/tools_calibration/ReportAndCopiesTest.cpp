/*
 * Checks the text of the calibration report, the backup folder name made from a serial number, and
 * the copies that go to the floppy, the backup folder and the printer. The report tests give a
 * hand-built input to calibrationReport and compare the lines it returns, blank by blank. The copy
 * tests move two small files with known contents between temporary folders. There the operator's
 * answers are queued before the call that asks, and the prompts gather in one list for the whole
 * test, so a later count or last text includes what earlier calls asked.
 */
#include "CalibrationCopies.h"
#include "CalibrationReport.h"
#include "CalibrationTesting.h"
#include "CrLfLines.h"

#include <algorithm>

namespace harlo {
namespace {

using testing::CalibrationTest;
using testing::RecordingPrinter;
namespace fs = std::filesystem;

CalibrationReportInput reportInput()
{
    CalibrationReportInput input;
    input.record.values.baseFreq = 16000500;
    input.record.values.varrowSerial = "PA-77";
    // One negative and one positive offset show the place kept for the sign: in the table -3
    // starts in column 7, while 12 has a blank there and starts in column 8.
    input.record.values.chanOffset[0] = -3;
    input.record.values.chanOffset[1] = 12;
    // Printed as 2 in the mV/pt column, since the report multiplies the coefficient by 1000.
    input.record.values.chanCoef[0] = 0.002f;
    input.fileDate = "03/07/2024";
    input.fileTime = "1:05:09 PM";
    input.cardCode = ExacqCard;
    input.cardSerial = 1234567;
    input.serialCaption = QStringLiteral("Varrow serial number: ");
    // Given without a colon, because the report itself puts ": " between this and the impedance
    // caption; the serial caption above brings its own.
    input.systemCaption = QStringLiteral("HARLO system");
    input.impedanceCaption = QStringLiteral("No Qx power source");
    input.values.fill(QStringLiteral("0"));
    input.factors.fill(QStringLiteral("0"));
    input.values[0] = QStringLiteral("230.1");
    input.factors[0] = QStringLiteral("1.00400");
    input.values[1] = QStringLiteral("a value of twenty chars");
    // European, Japanese, American, Customer single phase (pairs 0-3), then
    // the same three phase (pairs 4-7).
    const std::array<float, 16> pairs = {400, 796, 400, 370, 1, 2, 3, 4.5f, 240, 477, 190, 230, 5, 6, 7, 8};
    // A report row takes its single phase numbers from two neighbouring elements and its three
    // phase ones from eight further on: European is 400 and 796 from elements 0 and 1, then 240
    // and 477 from 8 and 9.
    std::copy(pairs.begin(), pairs.end(), input.record.values.impPair.begin());
    return input;
}

// The expected blanks are written as counts because they depend on the text before them. The date
// text takes 16 columns and the card type text 34, so 33 and 15 blanks both bring the next text to
// column 50.
TEST(CalibrationReport, ColumnsAreReachedByBlanksAndATextPastItsColumnGoesOnTheNextLine)
{
    CalibrationReportInput input = reportInput();
    input.equipment = {{QStringLiteral("1"), QStringLiteral("Fluke 8846A"), QStringLiteral("01/05/2024"),
                        QStringLiteral("Voltage")},
                       {QStringLiteral("22"), QStringLiteral("A current clamp with a very long name"),
                        QStringLiteral("02/05/2024"), QStringLiteral("Current")}};
    const std::vector<std::string> lines = testing::crLfLines(calibrationReport(input));
    const std::vector<std::string> head(lines.begin(), lines.begin() + 12);
    EXPECT_EQ(head, (std::vector<std::string> {
                        "Calibration Report", "", "Varrow serial number: PA-77", "Source information: ",
                        "Calibration done by: ", "",
                        "Date: 03/07/2024" + std::string(33, ' ') + "Time: 1:05:09 PM",
                        "Card Type: Exacq DAQ_Card CM-2110 " + std::string(15, ' ') + "Card SN: 1234567",
                        "Base Frequency (Hz): 16000500", "", "HARLO system: No Qx power source",
                        "Current transformer source: Internal"}));
    const std::vector<std::string> impedance(lines.begin() + 12, lines.begin() + 21);
    EXPECT_EQ(impedance, (std::vector<std::string> {
                             "External CT scale (Amps/Volt): N/A", "Impedance values:",
                             "\t\tR-1(mO)\tL-1(uH)\tR-3(mO)\tL-3(uH)", "\t\t" + std::string(31, '-'),
                             "European\t400\t796\t240\t477", "Japanese\t400\t370\t190\t230",
                             "American\t1\t2\t5\t6", "Customer\t3\t4.5\t7\t8", "\t\t" + std::string(31, '-')}));
    const auto table = std::find(lines.begin(), lines.end(), "Calibration values:");
    ASSERT_NE(table, lines.end());
    EXPECT_EQ(table[1], "Chan DC(pts) Measured(V/A)" + std::string(5, ' ') + "Factor" + std::string(7, ' ')
                            + "Sensitivity(mV/pt)");
    EXPECT_EQ(table[2], std::string(78, '-'));
    // The value starts in column 14, the factor in 32 and the sensitivity in 50. The factor text
    // 1.00400 loses its trailing zeros.
    EXPECT_EQ(table[3], " 0    -3     230.1" + std::string(13, ' ') + "1.004" + std::string(13, ' ') + "2");
    // The value runs from column 14 to 36, past column 32.
    EXPECT_EQ(table[4], " 1     12    a value of twenty chars");
    // The rest of the row keeps its own columns on the new line: 31 blanks lead to column 32, and
    // 17 more after the factor lead to column 50.
    EXPECT_EQ(table[5], std::string(31, ' ') + "0" + std::string(17, ' ') + "0");
    const auto equipment = std::find(lines.begin(), lines.end(), "Equipment and instruments used for this calibration:");
    ASSERT_NE(equipment, lines.end());
    EXPECT_EQ(equipment[1], "Item #   Name" + std::string(24, ' ') + "Cal date    Purpose");
    EXPECT_EQ(equipment[3], "1        Fluke 8846A" + std::string(17, ' ') + "01/05/2024  Voltage");
    // The name has 37 characters from column 10, so it ends in column 46, past column 38 where the
    // date belongs; date and purpose move to the next line.
    EXPECT_EQ(equipment[4], "22       A current clamp with a very long name");
    EXPECT_EQ(equipment[5], std::string(37, ' ') + "02/05/2024  Current");
    EXPECT_EQ(lines.back(), std::string(78, '-'));
}

TEST(CalibrationReport, AnEmptyEquipmentListStillGivesItsHeaderAndTwoDashLines)
{
    const std::vector<std::string> lines = testing::crLfLines(calibrationReport(reportInput()));
    ASSERT_GE(lines.size(), 4u);
    const std::vector<std::string> tail(lines.end() - 4, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string> {"Equipment and instruments used for this calibration:",
                                               "Item #   Name" + std::string(24, ' ') + "Cal date    Purpose",
                                               std::string(78, '-'), std::string(78, '-')}));
}

// The trailing blanks are part of the name and count towards the column that follows it, so
// trimming them would change the number of fill blanks, not the place of the card's serial number.
// A code without a name, such as 0, gives an empty text.
TEST(CalibrationReport, CardNamesKeepTheirTrailingBlanks)
{
    EXPECT_EQ(cardName(2), "NI-E series    ");
    EXPECT_EQ(cardName(6), "NI-M Series DAQ_Card PCI-6220 ");
    EXPECT_EQ(cardName(7), "NI-M Series DAQ_Card PCI-6250");
    EXPECT_EQ(cardName(0), "");
}

// A slash becomes an underscore, so "../x" turns into the single name ".._x" below the backup
// folder. Replacement goes byte by byte: the two UTF-8 bytes of the accented letter give two
// underscores. Dots are allowed characters, so "." and ".." would pass unchanged and are refused
// as a whole, as is the empty serial, which would name the backup folder itself.
TEST(BackupFolder, TheSerialCannotLeadOutOfTheBackupFolder)
{
    testing::TempFolder backup;
    struct Case {
        const char* serial;
        const char* folder; // nullptr: none
    } cases[] = {
        {"PA 1234-b.c_d", "PA 1234-b.c_d"},
        {"../x", ".._x"},
        {"a/b", "a_b"},
        {"..", nullptr},
        {".", nullptr},
        {"", nullptr},
        {"/etc", "_etc"},
        {"caf\xC3\xA9", "caf__"},
    };
    for (const Case& c : cases) {
        const std::optional<fs::path> folder = backupFolderOf(backup.path(), c.serial);
        // Has to stop the test on a mismatch: the comparison below would otherwise build a path
        // from a null folder.
        ASSERT_EQ(folder.has_value(), c.folder != nullptr) << c.serial;
        if (folder) {
            EXPECT_EQ(*folder, backup.path() / c.folder) << c.serial;
        }
    }
}

class Copies : public CalibrationTest {
protected:
    void SetUp() override
    {
        CalibrationTest::SetUp();
        report = program.path() / "calibrate.log";
        textFile = Paths::inSystem(Paths::CalibrationOutputFile);
        // The two contents differ, so that a copy stored under the other file's name is noticed.
        std::ofstream(report, std::ios::binary) << "report";
        std::ofstream(textFile, std::ios::binary) << "calibration";
    }
    fs::path report, textFile;
};

// The floppy folder does not exist at first, so each try fails and asks: Yes, Yes and No make
// three tries and three questions.
TEST_F(Copies, AFailedFloppyCopyIsTriedAgainForEveryYes)
{
    testing::TempFolder parent;
    const fs::path floppy = parent.path() / "floppy";
    testing::ScopedEnv floppyDir {"HARLO_FLOPPY_DIR", floppy.string()};
    CalibrationCopies copies(printer, {});
    prompt->answer(PromptAnswer::Yes);
    prompt->answer(PromptAnswer::Yes);
    prompt->answer(PromptAnswer::No);
    copies.copyToFloppy(textFile);
    EXPECT_EQ(promptTexts(), std::vector<QString>(3, QStringLiteral("Floppy copy failure! Do you want to try again?")));

    // The same object succeeds once the folder is there, so an earlier failure is not remembered.
    fs::create_directories(floppy);
    copies.copyToFloppy(textFile);
    EXPECT_EQ(prompt->records().size(), 3u) << "a copy that works asks nothing";
    EXPECT_EQ(readBytes(floppy / Paths::CalibrationOutputFile), "calibration");
}

// The number is added to the serial's own name, not to the last name tried: after 1234 and 1234-1
// comes 1234-2. Each taken folder costs one question, and the last answer closes the message that
// names the folder used.
TEST_F(Copies, AnExistingBackupFolderLeadsToTheNextFreeOne)
{
    testing::TempFolder backup;
    fs::create_directories(backup.path() / "1234");
    fs::create_directories(backup.path() / "1234-1");
    CalibrationCopies copies(printer, backup.path().string());
    prompt->answer(PromptAnswer::Yes);
    prompt->answer(PromptAnswer::Yes);
    prompt->answer(PromptAnswer::Ok);
    copies.backup(report, textFile, "1234");
    const QString base = QString::fromStdString((backup.path() / "1234").string());
    EXPECT_EQ(promptTexts(), (std::vector<QString> {
                                 base + QStringLiteral(" already exists.  Do you want to backup to the next directory?"),
                                 base + QStringLiteral("-1 already exists.  Do you want to backup to the next directory?"),
                                 QStringLiteral("Calibration data backed up to ") + base + QStringLiteral("-2.")}));
    EXPECT_EQ(prompt->records()[0].title, QStringLiteral("Existing backup directory"));
    EXPECT_EQ(readBytes(backup.path() / "1234-2" / Paths::CalibrationReport), "report");
    EXPECT_EQ(readBytes(backup.path() / "1234-2" / Paths::CalibrationOutputFile), "calibration");

    // No takes the existing folder.
    prompt->answer(PromptAnswer::No);
    // No second question comes although 1234-1 and 1234-2 exist too, because No ends the search at
    // the first folder.
    prompt->answer(PromptAnswer::Ok);
    copies.backup(report, textFile, "1234");
    EXPECT_EQ(promptTexts().back(), QStringLiteral("Calibration data backed up to ") + base + QStringLiteral("."));
    EXPECT_EQ(readBytes(backup.path() / "1234" / Paths::CalibrationReport), "report");
}

// A refused serial is reported and leaves the backup folder empty, whereas an empty backup path
// skips the backup silently, so the prompt count stays at 1.
TEST_F(Copies, ABackupThatCannotBeMadeSaysSoAndNoBackupFolderMeansNoBackup)
{
    testing::TempFolder backup;
    CalibrationCopies copies(printer, backup.path().string());
    prompt->answer(PromptAnswer::Ok);
    copies.backup(report, textFile, "..");
    EXPECT_EQ(promptTexts().back(), QStringLiteral("Backup failed.  "));
    EXPECT_EQ(std::distance(fs::directory_iterator(backup.path()), fs::directory_iterator()), 0);

    CalibrationCopies none(printer, {});
    none.backup(report, textFile, "1234");
    EXPECT_EQ(prompt->records().size(), 1u);
}

TEST_F(Copies, YesCopiesBacksUpAndPrintsOnce)
{
    testing::TempFolder backup;
    CalibrationCopies copies(printer, backup.path().string());
    // Two answers are enough: the floppy folder was made in the base SetUp and PA-77 is new in the
    // backup folder, so neither step has a question of its own.
    prompt->answer(PromptAnswer::Yes); // the copies question
    prompt->answer(PromptAnswer::Ok);  // backed up
    copies.offer(report, textFile, "PA-77");
    EXPECT_EQ(printer.printed, std::vector<fs::path> {report});
    EXPECT_TRUE(fs::exists(Paths::floppyFolder() / Paths::CalibrationOutputFile));
    EXPECT_TRUE(fs::exists(backup.path() / "PA-77" / Paths::CalibrationReport));

    // Set only after the list of printed files was compared, since the recording printer also
    // notes a file whose printing fails.
    printer.failure = QStringLiteral("lp: not found");
    prompt->answer(PromptAnswer::Ok);
    copies.print(report);
    EXPECT_EQ(promptTexts().back(), QStringLiteral("The report could not be printed: lp: not found"));
}

} // namespace
} // namespace harlo
