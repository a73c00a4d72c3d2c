/*
 * Turns a few test choices into a file header for synthetic data. makeHeader starts from the
 * initial set-up record, writes the choices into the set-up and the ini block, then lets helpers
 * fill in the calibration and one acquisition layout, for flicker or for harmonics. Both
 * acquisition helpers derive the sample rate from ini.f_nominal, so it must be set before they
 * run.
 */
#include "SyntheticTest.h"

#include "SetupRecord.h"

#include <cmath>

namespace harlo::sim {
namespace {

constexpr float kFrequencies[] = {50.0f, 60.0f, 400.0f};

bool isFlicker(const SyntheticTest& test) { return test.testCategory == HARLO_TEST_FLICKER; }

// 20 cycles of 400 Hz last 50 ms, which with 6144 samples a window makes 122880 samples a second.
int standardCycles(int frequencyChoice) { return frequencyChoice == 0 ? 10 : frequencyChoice == 1 ? 12 : 20; }

void setHarmonicsAcquisition(const SyntheticTest& test, setup_struct& setup, harlo_ini& ini)
{
    const int cycles = test.analysisCode > 0 ? test.analysisCode : standardCycles(test.frequencyChoice);
    setup.window_cycles = static_cast<int16_t>(cycles);
    setup.cycle_per_buff = cycles == 16 ? 0 : 1;
    ini.cycles_per_window = static_cast<int16_t>(cycles);
    // The window holds its cycles exactly: 30720 samples a second for 10
    // cycles of 50 Hz and 12 of 60 Hz, 19200 for 16 cycles of 50 Hz.
    ini.window_samples = 6144.0f;
    ini.sample_rate = ini.window_samples * ini.f_nominal / static_cast<float>(cycles);
    // Windows in 150 s and their tenth, halves to the even neighbour.
    ini.windows_150s = static_cast<int16_t>(std::nearbyint(ini.f_nominal * 150.0 / cycles));
    // The tenth is taken of the count already rounded: 16 cycles of 60 Hz give 562.5 windows,
    // stored as 562, whose tenth of 56.2 is stored as 56.
    ini.windows_150s_10pct = static_cast<int16_t>(std::nearbyint(ini.windows_150s * 0.1));
    ini.misc[HARLO_MISC_SAVES_FIRST] = 10.0f;
    ini.misc[HARLO_MISC_SAVES_PERIODIC] = 100.0f;
    ini.misc[HARLO_MISC_SAVES_PER_FAILURE] = 4.0f;
    ini.misc[HARLO_MISC_MIN_PEAK] = 10.0f;
}

void setFlickerAcquisition(const SyntheticTest& test, harlo_ini& ini)
{
    const int samplesPerHalfCycle = ini.f_nominal == 60.0f && test.threePhase ? 80 : 100;
    ini.cycles_per_window = static_cast<int16_t>(ini.f_nominal);
    // Two half-cycles a cycle: 2 x 50 x 100 = 10000 samples a second at 50 Hz, 2 x 60 x 80 = 9600
    // for three phases at 60 Hz. The window takes the same number, so it lasts one second.
    ini.sample_rate = 2.0f * ini.f_nominal * samplesPerHalfCycle;
    ini.window_samples = ini.sample_rate;
    ini.misc[HARLO_MISC_FLICKER_SAVES_FIRST] = 10.0f;
    ini.misc[HARLO_MISC_FLICKER_SAVES_PERIODIC] = 100.0f;
    ini.misc[HARLO_MISC_FLICKER_SAVES_PER_FAILURE] = 4.0f;
    ini.misc[HARLO_MISC_SETTLE_BLOCKS] = 5.0f;
    ini.misc[HARLO_MISC_FLICKER_MIN_PEAK] = 100.0f;
}

void setCalibration(const SyntheticTest& test, harlo_ini& ini)
{
    // Four scales a phase, the voltage first and then the currents from low to high range: the
    // second phase has its voltage at 4 and its currents at 5, 6 and 7. All three phases are
    // filled, for a single-phase test too.
    for (int p = 0; p < 3; ++p) {
        ini.chan_scale[4 * p] = test.voltsPerPoint;
        for (int range = 1; range <= 3; ++range)
            ini.chan_scale[4 * p + range] = test.ampsPerPoint[range - 1];
    }
    for (int range = 0; range < 3; ++range)
        ini.max_range[range] = 30000;
}

} // namespace

int scanChannels(const SyntheticTest& test)
{
    const int phases = test.threePhase ? 3 : 1;
    if (isFlicker(test))
        return test.threePhase ? 3 : (test.currentRanges == 0 ? 3 : 2);
    // With a current range chosen a phase takes two channels; with 0 it takes four, as many as
    // setCalibration gives scales for.
    if (test.currentRanges != 0)
        return 2 * phases;
    return test.threePhase ? 12 : 4;
}

FileHeader makeHeader(const SyntheticTest& test)
{
    FileHeader header;
    header.version = currentVersion();
    setup_struct& setup = header.setup;
    setup = initialSetup();
    setup.test_cat = static_cast<int16_t>(test.testCategory);
    setup.freq = static_cast<int16_t>(test.frequencyChoice);
    setup.load_type = test.threePhase ? 2 : 0;
    setup.cur_chan = static_cast<int16_t>(test.currentRanges);
    setup.save_code = static_cast<int16_t>(test.saveCode);
    setup.filter_time = 1.5f;
    setup.test_input.duration = test.durationMinutes;
    setup.test_input.margin = 100;

    harlo_ini& ini = header.ini;
    const int usualClass = isFlicker(test) ? HARLO_CLASS_FLICKER : HARLO_CLASS_A;
    ini.class_code = static_cast<int16_t>(test.classCode != 0 ? test.classCode : usualClass);
    ini.save_code = static_cast<int16_t>(test.saveCode);
    ini.load_type = setup.load_type;
    ini.channels = static_cast<int16_t>(scanChannels(test));
    ini.offset_flag = test.testCategory == HARLO_TEST_STEADY_HARMONICS ? 0 : 1;
    ini.u_nominal = test.nominalVoltage;
    // The choice indexes the table directly, so it must be 0, 1 or 2.
    ini.f_nominal = kFrequencies[test.frequencyChoice];
    setCalibration(test, ini);
    if (isFlicker(test))
        setFlickerAcquisition(test, ini);
    else
        setHarmonicsAcquisition(test, setup, ini);
    return header;
}

} // namespace harlo::sim
