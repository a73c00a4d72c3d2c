#include "IecHarmonicLimits.h"

namespace harlo::iec {

// IEC 61000-3-2, Table 1: Class A, maximum permissible harmonic current in A.
double classALimit(int n)
{
    switch (n) {
    case 2: return 1.08;
    case 3: return 2.30;
    case 4: return 0.43;
    case 5: return 1.14;
    case 6: return 0.30;
    case 7: return 0.77;
    case 9: return 0.40;
    case 11: return 0.33;
    case 13: return 0.21;
    }
    if (n < 2 || n > 40)
        return 0.0;
    return n % 2 == 0 ? 0.23 * 8.0 / n   // 8 <= n <= 40
                      : 0.15 * 15.0 / n; // 15 <= n <= 39
}

// IEC 61000-3-2, Table 1 for Class B: 1.5 times the Class A values.
double classBLimit(int n) { return 1.5 * classALimit(n); }

// IEC 61000-3-2, Table 2: Class C, % of the fundamental current. The third
// harmonic's limit is 30·λ: the analysis multiplies it by the power factor.
double classCLimit(int n)
{
    switch (n) {
    case 2: return 2.0;
    case 3: return 30.0;
    case 5: return 10.0;
    case 7: return 7.0;
    case 9: return 5.0;
    }
    return n % 2 == 1 && n >= 11 && n <= 39 ? 3.0 : 0.0;
}

// IEC 61000-3-2, Table 3: Class D, mA/W (the analysis multiplies by the power
// in kW, which gives amperes).
double classDLimit(int n)
{
    switch (n) {
    case 3: return 3.4;
    case 5: return 1.9;
    case 7: return 1.0;
    case 9: return 0.5;
    case 11: return 0.35;
    }
    return n % 2 == 1 && n >= 13 && n <= 39 ? 3.85 / n : 0.0;
}

// IEC 61000-3-2, Annex A: harmonic ratios of the test voltage, in % of it.
double supplyVoltageLimit(int n)
{
    switch (n) {
    case 3: return 0.9;
    case 5: return 0.4;
    case 7: return 0.3;
    case 9: return 0.2;
    }
    if (n < 2 || n > 40)
        return 0.0;
    return n % 2 == 0 && n <= 10 ? 0.2 : 0.1;
}

} // namespace harlo::iec
