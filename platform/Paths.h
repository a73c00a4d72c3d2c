#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace harlo {

// Every fixed file and folder name of the system, spelt once. Code never joins
// these names by hand: it asks for them here so that every program of the
// system finds the same file.
class Paths {
public:
    // Program folder names (relative to programFolder()).
    static constexpr std::string_view DefaultsFile = "harlozarnl.defaults";
    // The calibration program's own defaults.
    static constexpr std::string_view CalibrationDefaultsFile = "HARLO_30.defaults";
    static constexpr std::string_view CardTypeFile = "cardtype.txt";
    static constexpr std::string_view CommandFile = "commands.lst";
    static constexpr std::string_view OutputFile = "output.dat";
    static constexpr std::string_view SimCardFile = "simcard.ini";
    // What a running simulated source puts out, for the simulated card.
    static constexpr std::string_view SimBenchFile = "simbench.txt";
    static constexpr std::string_view DatabaseFolder = "database";
    static constexpr std::string_view TestDatabase = "database/test_summary.db";
    static constexpr std::string_view CalibrationDatabase = "database/calibrate.db";
    static constexpr std::string_view CalibrationReport = "calibrate.log";
    static constexpr std::string_view DestinationFile = "database/destination.harlo";
    static constexpr std::string_view ModelsList = "database/models.list";
    static constexpr std::string_view ProgramIcon = "database/harlol.ico";
    static constexpr std::string_view OemIcon = "database/Orsolan_Pellor.ico";
    static constexpr std::string_view OemPicture = "database/Orsolan_Pellor.bmp";
    // The report window's icon where the help file is "harlo30.chm".
    static constexpr std::string_view Harlo30Icon = "database/harlo.ico";
    // The brand's picture in the harmonics test window.
    static constexpr std::string_view LogoPicture = "database/harlo_logo.bmp";
    static constexpr std::string_view OemLogoPicture = "database/orsolan_Pellor_big.jpg";
    // The mark beside the Class D text of the status bar: the class the
    // windows show agrees with the setup's, or not.
    static constexpr std::string_view ClassAgreesPicture = "database/blue.bmp";
    static constexpr std::string_view ClassDiffersPicture = "database/yellow.bmp";
    // The power indicator of the status bar: output on, output off.
    static constexpr std::string_view PowerOnPicture = "database/red.bmp";
    static constexpr std::string_view PowerOffPicture = "database/green.bmp";
    // The converter of test data files into text files, started at the end
    // of a test.
    static constexpr std::string_view AsciiConverter = "harlozarnl_to_ascii";
    static constexpr std::string_view DataFilesFolder = "data_files";
    static constexpr std::string_view WaveFilesFolder = "wave_files";
    static constexpr std::string_view SimuDataFolder = "SimuData";
    static constexpr std::string_view SimuDataPciFolder = "SimuData/PCI";
    static constexpr std::string_view AsciiFolder = "ASCII_files";
    static constexpr std::string_view AsciiSetupsFolder = "ASCII_files/setups";
    // Where the converter puts the text files of a test's windows.
    static constexpr std::string_view AsciiParametersFolder = "ASCII_files/parameters";
    static constexpr std::string_view AsciiTwoCyclesFolder = "ASCII_files/two cycles";
    static constexpr std::string_view AsciiVoltageWavesFolder = "ASCII_files/voltage waveforms";
    static constexpr std::string_view AsciiCurrentWavesFolder = "ASCII_files/current waveforms";
    static constexpr std::string_view ReportFolder = "report_files";
    static constexpr std::string_view ReportTemplatesFolder = "report_files/Templates";
    // The Word report program, started when a report comes out empty.
    static constexpr std::string_view ReportProgram = "harlozarnl_report_word";
    static constexpr std::string_view ReportDocumentExtension = ".docx";
    // The ending of a setup text file's name.
    static constexpr std::string_view SetupFileExtension = ".harlo_setup";

    // Per-test files: the brand's prefix, the kind, the test number in six
    // digits, the extension ("HARLOL_H-000123.harlo_data" in data_files, the
    // raw sample file of the same name with ".harlo_wave" in wave_files).
    static constexpr std::string_view OwnTestFilePrefix = "HARLOL";
    static constexpr std::string_view OemTestFilePrefix = "KALTO";
    static constexpr std::string_view HarmonicsTestFileKind = "_H-";
    static constexpr std::string_view FlickerTestFileKind = "_F-";
    static constexpr std::string_view DataFileExtension = ".harlo_data";
    static constexpr std::string_view RawFileExtension = ".harlo_wave";

    // Per-report files in report_files: "R-", the test number in six digits,
    // the ending (".rpt_runtime", ".docx", ".wmf_top_a", ...).
    static std::string reportFileName(int32_t testNumber, std::string_view ending);

    // System folder names (relative to systemFolder()), where the programs of
    // the system leave flags and exchange small files.
    static constexpr std::string_view WriteDataFlag = "writedata.flag";
    static constexpr std::string_view FlickerDumpFlag = "flag.pf";
    static constexpr std::string_view AverageFlag = "flag.avg";
    static constexpr std::string_view MainBackupRedirect = "harlozarnl_log.dir";
    static constexpr std::string_view OemBackupRedirect = "kalto_log.dir";
    static constexpr std::string_view ToolsBackupRedirect = "harlo_log.dir";
    static constexpr std::string_view CalibrationImportFile = "HARLOZARNL calibration.dat";
    static constexpr std::string_view CalibrationOutputFile = "HARLO calibration.dat";
    static constexpr std::string_view TunedFrequencyFile = "tempfreq.dat";
    static constexpr std::string_view OldCalibrationFile = "iec1000/cal/cal3c.dat";
    // Its presence marks an installed Exacq card driver.
    static constexpr std::string_view ExacqDriverFile = "Program Files/Exacq/Drivers/EXACQDAQ.SYS";

    // HARLO_HOME, else ~/.local/share/harlo.
    static std::filesystem::path programFolder();
    // HARLO_SYSTEM_DIR, else <program folder>/system.
    static std::filesystem::path systemFolder();
    // HARLO_FLOPPY_DIR, else <program folder>/floppy.
    static std::filesystem::path floppyFolder();
    // HARLO_DATA_DIR, else the data folder of the build.
    static std::filesystem::path shippedDataFolder();
    // The report templates the build wrote: HARLO_DATA_DIR/report_templates
    // when that is set, else the build's own folder.
    static constexpr std::string_view ShippedTemplatesFolder = "report_templates";
    static std::filesystem::path shippedTemplatesFolder();
    // The plans of the window transforms, measured once and shipped (FFTW's
    // wisdom); read where they are shipped, never copied.
    static constexpr std::string_view FftWisdomFile = "harlo_zarnl.wisdom";
    static std::filesystem::path fftWisdomFile();
    // The help pages are read where they are shipped, never copied.
    static constexpr std::string_view HelpFolder = "help";
    static std::filesystem::path helpFolder();

    static std::filesystem::path inProgram(std::string_view name);
    static std::filesystem::path inSystem(std::string_view name);
    // A program of the system beside the running one, in its own folder:
    // programs start each other from there, never from the search path.
    static std::filesystem::path besideThisProgram(std::string_view program);

    // The analysis library's dump files, numbered 0 to 5.
    static std::filesystem::path voltCurrDump(int n);
    static std::filesystem::path flickerVoltDump(int n);

    // Creates the folder tree (the system folder private to the user) and
    // copies in every shipped file that is missing; files already there are
    // the lab's own and are never overwritten. Throws std::filesystem_error.
    static void prepareProgramFolder();

    // Looks up a name in an existing folder without regard to case, for trees
    // copied from systems whose file names ignore case. Returns the exact
    // path when nothing matches.
    static std::filesystem::path findIgnoringCase(const std::filesystem::path& folder,
                                                  std::string_view name);
};

} // namespace harlo
