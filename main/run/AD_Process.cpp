#include "AD_Process.h"

#include "AppState.h"
#include "Clock.h"
#include "FileHeader.h"
#include "FixedReferenceValues.h"
#include "IniPreparation.h"
#include "LimitTableRows.h"
#include "Paths.h"
#include "Prompt.h"
#include "RunError.h"
#include "SessionFailure.h"
#include "SetupState.h"
#include "TestFileNames.h"
#include "TestInHand.h"

#include <QDateTime>
#include <QTime>
#include <cmath>

namespace harlo {
namespace {

// The runs that follow or replace a measuring run are sized afresh from the
// test's duration.
bool sizedFromDuration(int32_t classCode)
{
    return classCode == HARLO_CLASS_C_RATED || classCode == HARLO_CLASS_D_RATED ||
           classCode == HARLO_CLASS_D_RATED_ALWAYS || classCode == HARLO_CLASS_C_25W;
}

// The session writes a data file: save code 3, unless the run only
// measures fixed values.
bool keepsDataFile(const harlo_ini& ini)
{
    return ini.save_code == 3 && !AD_Process::measuresFixedValues(ini.class_code);
}

// A file, a folder or a link, even a broken one, holds the name.
bool pathTaken(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

QTime timeOfDay(Clock& clock)
{
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(since.count()).time();
}

// Samples of all channels that a measuring run of fixed values takes: its
// own duration, and at least one window.
float measuringRunSamples(const setup_struct& setup, const AcquisitionParameters& acquisition)
{
    const double samples = double(setup.fixed_dura) * acquisition.SampleRate * acquisition.ChannelCount;
    const double window = double(acquisition.ChannelCount) * acquisition.WindowSamples;
    return static_cast<float>(std::max(samples, window));
}

float testSamples(const setup_struct& setup, const AcquisitionParameters& acquisition)
{
    const double seconds = double(setup.test_input.duration) * 60.0 + acquisition.ExtraSeconds;
    return static_cast<float>(seconds * acquisition.ChannelCount * acquisition.SampleRate);
}

} // namespace

bool AD_Process::measuresFixedValues(int32_t classCode)
{
    return classCode == HARLO_CLASS_C_MEASURING_FIXED || classCode == HARLO_CLASS_D_MEASURING_FIXED;
}

bool AD_Process::ClassDCheck() const { return app_.NoWaveshapeLimit; }

void AD_Process::ini_prepare(const AcquisitionParameters& acquisition)
{
    if (app_.TestDb == nullptr)
        throw RunError("The test database is not open.");
    const LimitTableRows limits(*app_.TestDb, app_.setup.limit_table);
    const IniSources sources{app_.setup,          app_.Air_Conditioner,  acquisition,
                             run_.SourceFrequency, run_.SourceVoltage, run_.PowerSourceName,
                             run_.TestDate};
    const PreparedIni prepared = prepareIni(sources, app_.ini, limits);

    app_.version = currentVersion();
    app_.ini = prepared.ini;
    if (prepared.LastRowCode)
        app_.harmonicVar.limit_table_value = *prepared.LastRowCode;
    if (prepared.ClassDCheck)
        app_.NoWaveshapeLimit = *prepared.ClassDCheck;
    for (const std::string& line : prepared.MonitorLines)
        host_.addMonitorLine(line);
}

void AD_Process::initializing(int32_t classCode, AcquisitionParameters& acquisition)
{
    const setup_struct& setup = app_.setup;
    const std::filesystem::path programFolder = Paths::programFolder();
    const int32_t nextNumber = nextTestNumber(app_.CurrentTestNum, programFolder, app_.defaults.HelpFileName);
    if (!nextTestNumberFits(nextNumber - 1))
        throw RunError("The last test has the number " + std::to_string(nextNumber - 1) +
                       "; test numbers go up to " + std::to_string(HighestTestNumber) +
                       ", so no further test can be numbered.");

    harlo_ini ini = app_.ini;
    ini.class_code = static_cast<int16_t>(classCode);
    int32_t testNumber = app_.CurrentTestNum;
    std::chrono::seconds startTime = app_.TestStartTime;
    float totalSamples = acquisition.TotalSamples;
    // A measuring run belongs to the test that follows it: its files take
    // that test's number, never the number of a test already made.
    int32_t fileNumber = nextNumber;

    if (measuresFixedValues(classCode)) {
        totalSamples = measuringRunSamples(setup, acquisition);
    } else {
        if (sizedFromDuration(classCode))
            totalSamples = testSamples(setup, acquisition);
        testNumber = nextNumber;
        const QTime now = timeOfDay(Clock::instance());
        startTime = std::chrono::seconds(now.msecsSinceStartOfDay() / 1000);
        ini.test_number = static_cast<int16_t>(testNumber);
        ini.start_time[0] = static_cast<int16_t>(now.hour());
        ini.start_time[1] = static_cast<int16_t>(now.minute());
        ini.start_time[2] = static_cast<int16_t>(now.second());
        fileNumber = ini.test_number;
    }

    const TestFileNames names = testFileNames(programFolder, app_.defaults.HelpFileName, setup.test_cat, fileNumber);
    if (keepsDataFile(ini) && pathTaken(names.dataFile))
        throw RunError("The test cannot start: the file " + names.dataFile.string() +
                       " already exists, and no data file is ever written over.");
    const std::string dataFile = names.dataFile.string();
    const std::string rawFile = names.rawFile.string();
    const harlo_fn fn{dataFile.c_str(), rawFile.c_str()};
    const int32_t result = library_.harlo_initialization(app_.version, setup, ini, fn, app_.harmonicVar, app_.flickerVar);
    if (result < 0)
        throw RunError(sessionFailureText(result, ini.save_code, names));

    app_.ini = ini;
    app_.CurrentTestNum = testNumber;
    app_.TestStartTime = startTime;
    acquisition.TotalSamples = totalSamples;
    acquisition.MinimumVoltagePeak = ini.misc[HARLO_MISC_FLICKER_MIN_PEAK];
    app_.setFileNames(dataFile, rawFile);
    app_.DataFileName = dataFile;
    run_.FlickerSupply.reset();
    run_.DataNotKept.clear();
    run_.StopCause.clear();
    run_.OverRange.reset();
    run_.SessionOpen = true;
    run_.RecordsMade.emplace();
    // A test under way is the one whose report follows; a measuring run
    // keeps the test before it, whose records it sets aside before it
    // clears its own.
    if (measuresFixedValues(classCode))
        TestInHand::setRecordsAside(run_);
    else
        run_.LastTest.reset();
    run_.records->clearResults();
}

int32_t AD_Process::termination()
{
    if (!run_.SessionOpen)
        return 0;
    run_.SessionOpen = false;
    return library_.harlo_termination();
}

void AD_Process::getting_fixed_values()
{
    const FixedReferenceValues values =
        determineFixedValues(app_.setup, app_.D_VSD_Fixed, app_.objDiskIO.getDef("FixedType"), run_.records->stats);
    run_.FixValue1 = values.value1;
    run_.FixValue2 = values.value2;
    for (std::size_t p = 0; p < 3; ++p) {
        app_.ini.fixed_value1[p] = values.value1[p];
        app_.ini.fixed_value2[p] = values.value2[p];
    }
    // The entered values take them, power factor included: a later Class C
    // test on entered values is judged on that factor, where a 0 would make
    // every third-order limit 0.
    setupState_.FixedValue1 = values.value1;
    setupState_.FixedValue2 = values.value2;
    host_.showFixedValues(values);
    const PromptAnswer answer = Prompt::instance().message(QStringLiteral("Determine fixed values"),
                                                           QStringLiteral("Do you want to accept the determined value(s)?"),
                                                           PromptButtons::YesNo);
    host_.unloadFixedValues();
    FixedAccepted = answer == PromptAnswer::Yes;
    // Refused values are in force for no test: the next Start measures again.
    if (FixedAccepted) {
        setupState_.TestFixedValue1 = values.value1;
        setupState_.TestFixedValue2 = values.value2;
    }
}

} // namespace harlo
