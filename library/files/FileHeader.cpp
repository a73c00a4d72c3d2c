#include "FileHeader.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>

namespace harlo {
namespace {

// Sanity bounds on the acquisition layout: far above any card's rate or
// window, low enough that every count derived from them fits 32 bits.
constexpr int kMaxChannels = 16;
constexpr double kMaxSampleRate = 1.0e6;
constexpr double kMaxWindowSamples = 1.0e6;
// The code-16 time-window ring holds at most this many windows.
constexpr int kMaxWindows150s = 750;
// Every limit, parameter and setting the analysis reads is a level, a
// percentage, a count, a time or an impedance, far below this; the bound
// keeps a product of three of them finite in single precision and holds
// every count that fits 32 bits.
constexpr float kMaxSettingMagnitude = 1.0e10f;

bool truncFits(double value, double low, double high)
{
    return std::isfinite(value) && std::trunc(value) >= low && std::trunc(value) <= high;
}

bool fitsInt16(double value)
{
    return truncFits(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
}

bool fitsInt32(double value)
{
    return truncFits(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

bool isHarmonicsClassCode(int code)
{
    switch (code) {
    case HARLO_CLASS_A: case HARLO_CLASS_B: case HARLO_CLASS_C: case HARLO_CLASS_D:
    case HARLO_CLASS_C_MEASURING_FIXED: case HARLO_CLASS_C_RATED:
    case HARLO_CLASS_D_MEASURING_FIXED: case HARLO_CLASS_D_RATED: case HARLO_CLASS_D_RATED_ALWAYS:
    case HARLO_CLASS_C_25W:
        return true;
    default:
        return false;
    }
}

bool isFlickerClassCode(int code) { return code >= HARLO_CLASS_FLICKER && code <= HARLO_CLASS_FLICKER + 4; }

std::string_view findSetupProblem(const setup_struct& setup)
{
    if (setup.test_cat < HARLO_TEST_STEADY_HARMONICS || setup.test_cat > HARLO_TEST_FLICKER)
        return "test_cat";
    if (setup.freq < 0 || setup.freq > 2)
        return "freq";
    if (setup.cur_chan < 0 || setup.cur_chan > 3)
        return "cur_chan";
    if (!std::isfinite(setup.test_input.duration) || setup.test_input.duration < 0.0f)
        return "test_input.duration";
    if (!std::isfinite(setup.filter_time) || setup.filter_time < 0.0f)
        return "filter_time";
    return {};
}

std::string_view findLayoutProblem(const harlo_ini& ini, bool flicker)
{
    if (ini.channels < 1 || ini.channels > kMaxChannels)
        return "channels";
    if (ini.load_type < 0 || ini.load_type > 2)
        return "load_type";
    if (ini.cycles_per_window < 1)
        return "cycles_per_window";
    // A 16-bit card's code is one point, a 12-bit card's 16; 0 is a file of
    // before the settings kept it. Any other step would make readings
    // short of the end count as clipped.
    if (ini.points_per_code != 0 && ini.points_per_code != 1 && ini.points_per_code != 16)
        return "points_per_code";
    if (!std::isfinite(ini.sample_rate) || ini.sample_rate < 1.0f || ini.sample_rate > kMaxSampleRate)
        return "sample_rate";
    if (!std::isfinite(ini.window_samples) || ini.window_samples < 1.0f || ini.window_samples > kMaxWindowSamples)
        return "window_samples";
    const bool mainsFrequency = ini.f_nominal == 50.0f || ini.f_nominal == 60.0f;
    // The flicker analysis has half-cycle tables for 50 and 60 Hz only.
    if (!mainsFrequency && (flicker || ini.f_nominal != 400.0f))
        return "f_nominal";
    const bool classFits = flicker ? isFlickerClassCode(ini.class_code) : isHarmonicsClassCode(ini.class_code);
    if (!classFits)
        return "class_code";
    return {};
}

float misc(const harlo_ini& ini, harlo_misc_entry entry) { return ini.misc[entry]; }

// The windows of the prefilter time, worked out in singles as the session
// works them out, so that the check and the session agree to the last bit.
float offsetWindows(const harlo_ini& ini)
{
    return misc(ini, HARLO_MISC_PREFILTER_TIME) * ini.sample_rate / ini.window_samples;
}

std::string_view findParameterProblem(const harlo_ini& ini, bool flicker)
{
    if (flicker) {
        if (!fitsInt32(misc(ini, HARLO_MISC_FLICKER_SAVES_FIRST)))
            return "misc flicker saves_first";
        if (!fitsInt32(misc(ini, HARLO_MISC_FLICKER_SAVES_PERIODIC)))
            return "misc flicker saves_periodic";
        if (!fitsInt16(misc(ini, HARLO_MISC_FLICKER_SAVES_PER_FAILURE)))
            return "misc flicker saves_per_failure";
        if (!truncFits(misc(ini, HARLO_MISC_SETTLE_BLOCKS), 1, std::numeric_limits<int32_t>::max()))
            return "misc settle_blocks";
        if (!fitsInt16(misc(ini, HARLO_MISC_FLICKER_MIN_PEAK)))
            return "misc flicker min_peak";
        return {};
    }
    if (!fitsInt32(misc(ini, HARLO_MISC_SAVES_FIRST)))
        return "misc saves_first";
    if (!fitsInt32(misc(ini, HARLO_MISC_SAVES_PERIODIC)))
        return "misc saves_periodic";
    if (!fitsInt16(misc(ini, HARLO_MISC_SAVES_PER_FAILURE)))
        return "misc saves_per_failure";
    if (!fitsInt16(misc(ini, HARLO_MISC_MIN_PEAK)))
        return "misc min_peak";
    if (!fitsInt16(misc(ini, HARLO_MISC_SHOW_FUNDAMENTAL)))
        return "misc show_fundamental";
    if (!fitsInt16(misc(ini, HARLO_MISC_CLASS_D_MIN_POWER_RULE)))
        return "misc class_d_min_power_rule";
    if (ini.offset_flag != 0 && !fitsInt16(offsetWindows(ini)))
        return "misc prefilter_time";
    return {};
}

bool isUsableSetting(float value) { return std::isfinite(value) && std::fabs(value) <= kMaxSettingMagnitude; }

struct SettingFloats {
    std::string_view name;
    std::span<const float> values;
};

// The floats of the analysis settings and every float of the setup record,
// its copy of the calibration among them: whatever reads the header (a
// replay, the converter, a report) finds numbers. The test's duration and
// the filter time have their own checks.
std::string_view findSettingProblem(const FileHeader& header)
{
    const harlo_ini& ini = header.ini;
    const setup_struct& setup = header.setup;
    const cal_record& cal = setup.cal;
    constexpr std::size_t pairs = std::extent_v<decltype(cal_record::Imp_pair)>;
    std::array<float, 2 * pairs> impedances{};
    for (std::size_t k = 0; k < pairs; ++k) {
        impedances[2 * k] = cal.Imp_pair[k].R;
        impedances[2 * k + 1] = cal.Imp_pair[k].L;
    }
    const SettingFloats settings[] = {
        {"voltage_limits", ini.voltage_limits},
        {"steady_limits", ini.steady_limits},
        {"transitory_limits", ini.transitory_limits},
        {"waveshape_table", ini.waveshape_table},
        {"misc", ini.misc},
        {"chan_scale", ini.chan_scale},
        {"u_nominal", {&ini.u_nominal, 1}},
        {"fixed_value1", ini.fixed_value1},
        {"fixed_value2", ini.fixed_value2},
        {"rated_value", {&setup.rated_value, 1}},
        {"comp_r", {&setup.comp_r, 1}},
        {"comp_l", {&setup.comp_l, 1}},
        {"dt_time", {&setup.dt_time, 1}},
        {"distort_pct", {&setup.distort_pct, 1}},
        {"other_voltage", {&setup.other_voltage, 1}},
        {"default_input.duration", {&setup.default_input.duration, 1}},
        {"cal.Chan_scale", cal.Chan_scale},
        {"cal.Chan_offset", cal.Chan_offset},
        {"cal.Chan_coef", cal.Chan_coef},
        {"cal.Max_range", cal.Max_range},
        {"cal.Imp_pair", impedances},
    };
    for (const SettingFloats& setting : settings)
        for (float value : setting.values)
            if (!isUsableSetting(value))
                return setting.name;
    return {};
}

std::string_view findCountProblem(const FileHeader& header, bool flicker)
{
    const harlo_ini& ini = header.ini;
    const double windowSeconds = ini.window_samples / ini.sample_rate;
    const double totalWindows =
        60.0 * std::trunc(ini.sample_rate) * header.setup.test_input.duration / ini.window_samples;
    if (!fitsInt32(totalWindows))
        return "test_input.duration";
    // A harmonics session counts its windows with the prefilter's added.
    const bool offset = !flicker && ini.offset_flag != 0;
    if (offset && !fitsInt32(std::trunc(totalWindows) + std::trunc(offsetWindows(ini))))
        return "misc prefilter_time";
    if (!fitsInt16(std::ceil(header.setup.filter_time / windowSeconds)))
        return "filter_time";
    if (!flicker && header.setup.window_cycles == 16
        && (ini.windows_150s < 0 || ini.windows_150s > kMaxWindows150s || ini.windows_150s_10pct < 0))
        return "windows_150s";
    return {};
}

} // namespace

harlo_version currentVersion()
{
    return harlo_version{HARLO_PROGRAM_MAJOR, HARLO_PROGRAM_MINOR, HARLO_PROGRAM_REVISION, 1, 0};
}

bool hasOldHarmonicsLayout(const harlo_version& version)
{
    if (version.major != HARLO_NEW_LAYOUT_MAJOR)
        return version.major < HARLO_NEW_LAYOUT_MAJOR;
    return version.minor < HARLO_NEW_LAYOUT_MINOR;
}

std::size_t harmonicsOutputBytes(const harlo_version& version)
{
    return hasOldHarmonicsLayout(version) ? HARLO_OUTPUT_OLD_SIZE : sizeof(harlo_output);
}

RecordKind recordKind(const setup_struct& setup)
{
    return setup.test_cat > HARLO_TEST_HARMONICS ? RecordKind::Flicker : RecordKind::Harmonics;
}

std::string_view findHeaderProblem(const FileHeader& header)
{
    if (std::string_view problem = findSetupProblem(header.setup); !problem.empty())
        return problem;
    const bool flicker = recordKind(header.setup) == RecordKind::Flicker;
    if (std::string_view problem = findLayoutProblem(header.ini, flicker); !problem.empty())
        return problem;
    if (std::string_view problem = findParameterProblem(header.ini, flicker); !problem.empty())
        return problem;
    if (std::string_view problem = findCountProblem(header, flicker); !problem.empty())
        return problem;
    return findSettingProblem(header);
}

bool writeHeader(BinaryFile& file, const FileHeader& header)
{
    return writeRecord(file, header.version) && writeRecord(file, header.setup) && writeRecord(file, header.ini);
}

FileStatus readHeader(BinaryFile& file, FileHeader& header)
{
    FileHeader read;
    const std::size_t got = readRecord(file, read.version) + readRecord(file, read.setup) + readRecord(file, read.ini);
    if (got != kFileHeaderSize)
        return file.readFailed() ? FileStatus::ReadFailed : FileStatus::Truncated;
    if (!findHeaderProblem(read).empty())
        return FileStatus::Invalid;
    header = read;
    return FileStatus::Ok;
}

FileStatus createWithHeader(BinaryFile& file, const std::filesystem::path& path, const FileHeader& header,
                            BinaryFile::Writes writes)
{
    file.close();
    if (!findHeaderProblem(header).empty())
        return FileStatus::Invalid;
    file = BinaryFile::createForWriting(path, writes);
    if (!file.isOpen())
        return FileStatus::CannotOpen;
    return writeHeader(file, header) ? FileStatus::Ok : FileStatus::WriteFailed;
}

FileStatus openWithHeader(BinaryFile& file, const std::filesystem::path& path, FileHeader& header)
{
    file = BinaryFile::openForReading(path);
    if (!file.isOpen())
        return FileStatus::CannotOpen;
    const FileStatus status = readHeader(file, header);
    if (status != FileStatus::Ok)
        file.close();
    return status;
}

} // namespace harlo
