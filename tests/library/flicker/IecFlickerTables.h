/*
 * Supplies expected-value tables for the flickermeter's tests, chosen by mains frequency and
 * nominal voltage. Each table function picks one of four arrays of changes and pairs it by
 * position with a list of frequencies, giving points a test can feed straight to a modulated
 * supply. Position is the only link between the two, so a frequency added, dropped or moved needs
 * the same edit in the arrays that go with it. The 60 Hz lists of the first two tables are the 50
 * Hz ones with points added at the end.
 */
#pragma once

// The test tables of the IEC 61000-4-15 flickermeter (edition 2): the
// relative voltage changes (peak to peak, %) that give a largest
// instantaneous flicker sensation of 1.00, for sinusoidal and rectangular
// fluctuations, and the rectangular changes that give a short-term severity
// of 1.00. A rectangular fluctuation of f Hz makes two changes a cycle, so r
// changes a minute are f = r / 120 Hz.
#include <vector>

namespace harlo::testing {

// One point of a table: how often the fluctuation repeats, in whole cycles a second, and its peak
// to peak change in percent, so 0.25 means 0.25 % and not a fraction of 0.25.
struct FluctuationPoint {
    double frequencyHz;
    double changePercent;
};

struct FlickerSystem {
    const char* name;
    double mainsHz;
    double nominalVolts;
};

// Returns a reference to a function-local static, which lasts for the whole program, so callers
// may hold it without copying. There are 37 frequencies without 40 Hz and 38 with it.
inline const std::vector<double>& sinusoidalFrequencies(bool withForty)
{
    static const std::vector<double> base = {0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5,
                                             7, 7.5, 8, 8.8, 9.5, 10, 10.5, 11, 11.5, 12, 13, 14, 15,
                                             16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 100.0 / 3};
    // Built once from a copy of `base`, which must therefore be declared first. The 40 Hz goes
    // last to line up with the last entry of the 60 Hz arrays.
    static const std::vector<double> withFortyHz = [] {
        std::vector<double> v = base;
        v.push_back(40);
        return v;
    }();
    return withForty ? withFortyHz : base;
}

// Table 1: sinusoidal fluctuations.
inline std::vector<FluctuationPoint> sinusoidalTable(double mainsHz, double nominalVolts)
{
    static const double k230v50[] = {2.325, 1.397, 1.067, 0.879, 0.747, 0.645, 0.564, 0.497, 0.442, 0.396,
                                     0.357, 0.325, 0.3,   0.280, 0.265, 0.256, 0.250, 0.254, 0.261, 0.271,
                                     0.283, 0.298, 0.314, 0.351, 0.393, 0.438, 0.486, 0.537, 0.590, 0.646,
                                     0.704, 0.764, 0.828, 0.894, 0.964, 1.037, 2.128};
    static const double k230v60[] = {2.325, 1.397, 1.067, 0.879, 0.747, 0.645, 0.564, 0.497, 0.442, 0.396,
                                     0.357, 0.325, 0.3,   0.280, 0.265, 0.256, 0.250, 0.254, 0.261, 0.271,
                                     0.283, 0.298, 0.314, 0.351, 0.393, 0.438, 0.486, 0.537, 0.590, 0.645,
                                     0.703, 0.764, 0.826, 0.892, 0.959, 1.029, 1.758, 2.963};
    static const double k120v50[] = {2.453, 1.465, 1.126, 0.942, 0.815, 0.717, 0.637, 0.570, 0.514, 0.466,
                                     0.426, 0.393, 0.366, 0.346, 0.332, 0.323, 0.321, 0.329, 0.341, 0.355,
                                     0.373, 0.394, 0.417, 0.469, 0.528, 0.592, 0.660, 0.734, 0.811, 0.892,
                                     0.978, 1.068, 1.162, 1.261, 1.365, 1.476, 3.111};
    static const double k120v60[] = {2.453, 1.465, 1.126, 0.942, 0.815, 0.717, 0.637, 0.570, 0.514, 0.466,
                                     0.426, 0.393, 0.366, 0.346, 0.332, 0.323, 0.321, 0.329, 0.341, 0.355,
                                     0.373, 0.394, 0.417, 0.469, 0.528, 0.592, 0.660, 0.734, 0.811, 0.892,
                                     0.977, 1.067, 1.160, 1.257, 1.359, 1.464, 2.570, 4.393};
    // An exact comparison: any value other than 60.0 selects the 50 Hz arrays.
    const bool sixty = mainsHz == 60.0;
    const bool lamp120 = nominalVolts <= 130.0;
    // The arrays decay to a pointer here and lose their length, so the loop below relies on the
    // frequency list being as long as the chosen array. At 50 Hz and 230 V, index 16 pairs 8.8 Hz
    // with 0.250 %; at 120 V the same index gives 0.321 %.
    const double* changes = lamp120 ? (sixty ? k120v60 : k120v50) : (sixty ? k230v60 : k230v50);
    const auto& frequencies = sinusoidalFrequencies(sixty);
    std::vector<FluctuationPoint> table;
    for (std::size_t k = 0; k < frequencies.size(); ++k)
        table.push_back({frequencies[k], changes[k]});
    return table;
}

// Table 2: rectangular fluctuations.
inline std::vector<FluctuationPoint> rectangularTable(double mainsHz, double nominalVolts)
{
    // This list differs from the sinusoidal one: it has 41 entries, among them 21.5, 25.5, 28 and
    // 30.5 Hz, so the two tables' arrays cannot be exchanged.
    static const std::vector<double> base = {0.5,  1,  1.5, 2,  2.5, 3,  3.5,  4,  4.5,  5,  5.5,   6,  6.5, 7,
                                             7.5,  8,  8.8, 9.5, 10, 10.5, 11, 11.5, 12, 13, 14, 15, 16, 17,
                                             18,   19, 20,  21, 21.5, 22, 23, 24, 25, 25.5, 28, 30.5, 100.0 / 3};
    static const double k230v50[] = {0.509, 0.467, 0.429, 0.398, 0.370, 0.352, 0.342, 0.332, 0.312, 0.291, 0.268,
                                     0.248, 0.231, 0.216, 0.207, 0.199, 0.196, 0.199, 0.203, 0.212, 0.222, 0.233,
                                     0.245, 0.272, 0.308, 0.341, 0.376, 0.411, 0.446, 0.497, 0.553, 0.585, 0.592,
                                     0.612, 0.680, 0.743, 0.764, 0.806, 0.915, 0.847, 1.671};
    static const double k230v60[] = {0.510, 0.468, 0.429, 0.399, 0.371, 0.351, 0.342, 0.331, 0.313, 0.291, 0.269,
                                     0.249, 0.231, 0.217, 0.206, 0.200, 0.196, 0.199, 0.203, 0.212, 0.222, 0.233,
                                     0.244, 0.275, 0.306, 0.338, 0.376, 0.420, 0.457, 0.498, 0.537, 0.584, 0.600,
                                     0.611, 0.678, 0.753, 0.778, 0.768, 0.962, 1.105, 1.258, 0.975, 2.327};
    static const double k120v50[] = {0.597, 0.547, 0.503, 0.468, 0.438, 0.420, 0.408, 0.394, 0.372, 0.348, 0.323,
                                     0.302, 0.283, 0.269, 0.259, 0.253, 0.252, 0.258, 0.265, 0.278, 0.293, 0.308,
                                     0.325, 0.363, 0.413, 0.460, 0.511, 0.562, 0.611, 0.683, 0.768, 0.811, 0.820,
                                     0.852, 0.957, 1.052, 1.087, 1.148, 1.303, 1.144, 2.443};
    static const double k120v60[] = {0.598, 0.548, 0.503, 0.469, 0.439, 0.419, 0.408, 0.394, 0.373, 0.348, 0.324,
                                     0.302, 0.283, 0.269, 0.258, 0.253, 0.252, 0.258, 0.266, 0.278, 0.292, 0.308,
                                     0.324, 0.367, 0.411, 0.457, 0.509, 0.575, 0.626, 0.688, 0.746, 0.815, 0.837,
                                     0.851, 0.946, 1.067, 1.088, 1.072, 1.383, 1.602, 1.823, 1.304, 3.451};
    const bool sixty = mainsHz == 60.0;
    const bool lamp120 = nominalVolts <= 130.0;
    // A copy, because pushing onto the static list would lengthen it for every later call.
    std::vector<double> frequencies = base;
    if (sixty) {
        // The order matters: 37 Hz and then 40 Hz match the last two of the 43 entries in the 60
        // Hz arrays, 0.975 and 2.327 for 230 V.
        frequencies.push_back(37);
        frequencies.push_back(40);
    }
    const double* changes = lamp120 ? (sixty ? k120v60 : k120v50) : (sixty ? k230v60 : k230v50);
    std::vector<FluctuationPoint> table;
    for (std::size_t k = 0; k < frequencies.size(); ++k)
        table.push_back({frequencies[k], changes[k]});
    return table;
}

// Table 5: rectangular changes per minute that give a short-term severity of
// 1.00 (the last point 4000 a minute on 50 Hz systems, 4800 on 60 Hz).
inline std::vector<FluctuationPoint> severityTable(double mainsHz, double nominalVolts)
{
    const bool sixty = mainsHz == 60.0;
    const bool lamp120 = nominalVolts <= 130.0;
    const double last = sixty ? 4800 : 4000;
    // Not static, unlike the arrays of changes, since its last entry depends on the mains
    // frequency of this call.
    const double perMinute[] = {1, 2, 7, 39, 110, 1620, last};
    static const double k230v50[] = {2.715, 2.191, 1.450, 0.894, 0.722, 0.407, 2.343};
    static const double k230v60[] = {2.719, 2.194, 1.450, 0.895, 0.723, 0.409, 3.263};
    static const double k120v50[] = {3.178, 2.561, 1.694, 1.045, 0.844, 0.545, 3.426};
    static const double k120v60[] = {3.181, 2.564, 1.694, 1.040, 0.844, 0.548, 4.837};
    const double* changes = lamp120 ? (sixty ? k120v60 : k120v50) : (sixty ? k230v60 : k230v50);
    std::vector<FluctuationPoint> table;
    // Dividing by 120 turns changes a minute into cycles a second: 1620 a minute is 13.5 Hz, 4000
    // is 33.3 Hz and 4800 is 40 Hz. The slowest point, one change a minute, has a period of 120 s,
    // so a test of it needs a long run.
    for (int k = 0; k < 7; ++k)
        table.push_back({perMinute[k] / 120.0, changes[k]});
    return table;
}

// Tolerances of the standard: the largest sensation of tables 1 and 2 within
// 8 %, the short-term severity of table 5 within 5 %.
inline constexpr double kSensationTolerance = 0.08;
// Relative to the target of 1.00, this spans severities from 0.95 to 1.05.
inline constexpr double kSeverityTolerance = 0.05;

} // namespace harlo::testing
