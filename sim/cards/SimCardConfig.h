#pragma once

#include "Daqmx.h"
#include "SignalSynthesiser.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace harlo {

class SimCardConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class SimFamily { Dataq, NiDaq, Exacq, Daqmx };

// The signal at the card's inputs: three phases 120 degrees apart; on each
// phase p the voltage at channel 4p and the same current at its three range
// channels 4p + 1 to 4p + 3. Values are RMS.
struct SimSignalSettings {
    double frequency = 50.0;
    double voltage = 230.0;     // V
    double current = 5.0;       // A
    double currentAngle = 0.0;  // degrees the current lags the voltage
    std::vector<sim::Harmonic> voltageHarmonics;
    std::vector<sim::Harmonic> currentHarmonics;
    sim::Modulation modulation;        // of the voltages
    sim::Modulation currentModulation; // of the load's current
    // A calibration load in place of the load: the current (A) of the range
    // channels 4p + 1, 4p + 2 and 4p + 3, each in phase with the voltage.
    std::optional<std::array<double, 3>> calibrationLoad;
    // The converter's noise on every sample the card delivers, RMS in A/D
    // points (of the 16-bit codes), the same from one run to the next.
    double converterNoise = 0.0;
};

// What simcard.ini in the program folder says of the simulated card. Every
// number has the range that a real card of its family, and a real lab
// supply and load at its inputs, can have (given after "in"); "whole" takes
// whole numbers only.
//
//   [card]
//   family = DAQmx        ; DATAQ, NI-DAQ, Exacq or DAQmx
//   device_type = 36      ; NI-DAQ device type, Exacq board type (4, 7, 8);
//                         ; whole, in 0 to 32767
//   max_rate = 250000     ; maximum sample clock, samples a second: a DAQmx
//                         ; card has 250000 (family 6) or 1250000 (family
//                         ; 7), the rates by which the programs know its
//                         ; family (Daqmx.h); the other families ignore it
//                         ; and take it whole, in 1000 to 10000000
//   serial = 3054         ; whole, in 0 to 2147483647
//   serial_text = SN3054  ; Exacq: the board's serial text (default: the decimal serial)
//   board = 1             ; Exacq board number; 0: no board initialises;
//                         ; whole, in 0 to 63 (HighestExacqBoard)
//   devices = Dev1        ; DAQmx device names, separated by blanks
//   product = Simulated card ; the product or board name the driver reports
//   base_clock = 16000000 ; true base clock of the card, Hz: DATAQ and NI-DAQ
//                         ; cards sample by it; a card of any family whose
//                         ; clock is not 20 MHz leaks a share of each
//                         ; voltage's fundamental into its second harmonic
//                         ; where the analysis takes it out (SecondHarmonicLeak.h);
//                         ; in 1000000 to 100000000 Hz
//   clock_ppm = 0         ; deviation of every sample clock from its nominal;
//                         ; in -10000 to 10000 ppm
//   sample_and_hold = 0   ; 1: the card holds every position of a scan at one
//                         ; moment; 0: it has no sample-and-hold circuit,
//                         ; and in a harmonics test its reading of each
//                         ; current lags the voltage's by what the analysis
//                         ; corrects for when the setup says "Ph correct = 0"
//                         ; (ScanSkew.h)
//   call_log = calls.log  ; every driver call is appended to this file
//                         ; (relative to the program folder)
//   coding = own.dat      ; a calibration text file (relative to the program
//                         ; folder) giving the card's own gains and offsets,
//                         ; so that it can be out of calibration whatever
//                         ; file the programs import
//
//   [signal]
//   frequency = 50        ; above 0 up to 1000 Hz
//   voltage = 230         ; in 0 to 1000 V
//   current = 5           ; in 0 to 100 A
//   current_angle = 0     ; in -360 to 360 degrees
//   voltage_harmonics = 5:2.3:0  ; order:RMS:degrees, more separated by blanks
//   current_harmonics = 3:1.2:180 5:0.6:0
//                                ; the order whole, in 1 to 100; the RMS in
//                                ; 0 to 1000 V of a voltage, 0 to 100 A of a
//                                ; current; the angle in -360 to 360 degrees
//   modulation = rectangular    ; none, sinusoidal or rectangular
//   modulation_frequency = 8.8  ; above 0 up to 1000 Hz
//   modulation_percent = 0.25   ; relative voltage change, peak to peak;
//                               ; in 0 to 100 %
//   current_modulation = rectangular  ; the load fluctuates: none,
//   current_modulation_frequency = 13.5 ; sinusoidal or rectangular, at
//   current_modulation_percent = 20   ; this rate (above 0 up to 1000 Hz)
//                                     ; and relative current change (peak
//                                     ; to peak, in 0 to 200 %); while a
//                                     ; simulated source is on the bench
//                                     ; (BenchSignal.h) the voltage
//                                     ; fluctuates with it through the
//                                     ; source's impedance; without one it
//                                     ; holds
//   calibration_load = 30 12 3  ; A: a calibration load in place of the load,
//                               ; giving the first, second and third current
//                               ; channel of each phase the current that the
//                               ; calibration program asks for on each, in
//                               ; phase with the voltage; each in 0 to 100 A
//   converter_noise = 0  ; the noise every converter adds to each sample it
//                        ; delivers (zero-mean, triangular), RMS in A/D
//                        ; points of the 16-bit codes; in 0 to 1000 points
//
//   A modulation of p % and f Hz scales the whole waveform, its harmonics
//   with it, by 1 + p/200 x m(t): the voltage or the current swings
//   between (1 - p/200) and (1 + p/200) times its set RMS value, which is
//   the middle of the swing. Sinusoidal, m(t) = sin(2 pi f t); rectangular,
//   m(t) is +1 for the first half of each period and -1 for the second, a
//   step change 2f times a second (r changes a minute: f = r / 120).
//   Over whole periods the RMS value is then about sqrt(1 + (p/200)^2)
//   times the set one when rectangular (exactly when each half-period
//   holds whole cycles of the mains), sqrt(1 + (p/200)^2 / 2) times when
//   sinusoidal.
//   A rectangular current modulation of 200 % is the load switched fully on
//   and off at f Hz, as a heater on its thermostat: twice `current` while
//   on, nothing while off (a heater of 5 A: current = 2.5); a sinusoidal
//   one swells from nothing to twice `current` and back. A supply cannot
//   swing that far: the voltage's modulation stops at 100 %, from half to
//   one and a half times its set value.
//
//   [faults]
//   fail_call = XDA_Ain_Start ; this call returns fail_status
//   fail_status = 5           ; whole, in -2147483648 to 2147483647
//   alloc_fail = 65532        ; di_buffer_alloc fails for these sizes;
//                             ; each whole, in 0 to 65535 samples
//   poll_status = -10         ; the status calls return this (whole, in
//                             ; -2147483648 to 2147483647) ...
//   poll_after_ms = 600       ; ... from this long after the start on
//   gone_after_ms = 3000      ; the card goes this long after sampling
//                             ; starts: from then on every call returns
//                             ; fail_status, the stop's calls included
//                             ; (both times whole, in 0 to 2147483647 ms)
struct SimCardConfig {
    SimFamily family = SimFamily::Daqmx;
    int32_t deviceType = 0;
    double maxRate = Daqmx::Family6MaxRate;
    int32_t serial = 0;
    std::string serialText;
    int16_t board = 1;
    std::vector<std::string> devices {"Dev1"};
    std::string product;
    double baseClock = 16000000.0;
    double clockPpm = 0.0;
    bool sampleAndHold = false;
    std::string callLog;
    std::string coding;
    SimSignalSettings signal;

    std::string failCall;
    int32_t failStatus = -1;
    std::vector<int32_t> allocFailSizes;
    std::optional<int32_t> pollStatus;
    uint32_t pollAfterMs = 0;
    std::optional<uint32_t> goneAfterMs;

    // Throws SimCardConfigError, naming the line, for anything it does not
    // understand; for a value, its key, the value and why, a value out of
    // range with its range, a DAQmx card's max_rate with the rates it takes.
    static SimCardConfig parse(std::string_view text);

    // The true clock behind a nominal one.
    double trueClock(double nominal) const { return nominal * (1.0 + clockPpm * 1e-6); }
};

} // namespace harlo
