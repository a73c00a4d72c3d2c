#pragma once

// The limits of IEC 61000-3-2 and of its test supply, one value per
// harmonic order n; orders the standard sets no limit for give 0.

namespace harlo::iec {

// Class A, maximum permissible harmonic current in A.
double classALimit(int n);
// Class B, in A.
double classBLimit(int n);
// Class C, % of the fundamental current.
double classCLimit(int n);
// Class D, mA/W.
double classDLimit(int n);
// Harmonics of the test voltage, % of it.
double supplyVoltageLimit(int n);

// Class D applies from 75 W up to 600 W: IEC 61000-3-2 specifies no limits
// outside.
constexpr double ClassDMinimumPower = 75.0;
constexpr double ClassDMaximumPower = 600.0;

// Fluctuating harmonics may reach 1.5 times the steady-state limits
// (IEC 61000-3-2 with amendment A14, transitory harmonic currents).
constexpr double TransitoryFactor = 1.5;

// The test supply of IEC 61000-3-2 Annex A, in % of the nominal value.
constexpr double SupplyFrequencyTolerance = 0.5;
constexpr double SupplyVoltageTolerance = 2.0;

// IEC 61000-3-2 disregards harmonic currents below 5 mA and below 0.6 % of
// the input current.
constexpr double MinHarmonicCurrent = 0.005;
constexpr double MinHarmonicPercent = 0.6;

} // namespace harlo::iec
