#pragma once

#include "ImpedanceRelay.h"
#include "SourceControlPanel.h"
#include "harlo_records_setup.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace harlo {

// What the facade reads of the rest of the program for one test.
struct SourceControlInputs {
    setup_struct* setup = nullptr;   // Interface_method is set to 0 when control fails
    float SourceVoltage = 0;         // the nominal output of the test
    float SourceFrequency = 0;
    float CurrentLimit = 0;          // the defaults file's current limit
    bool HarmImpIncl = false;        // "Include Output Impedance for Harmonic Test"
    ImpedanceRelay* relay = nullptr; // none without a card
    // Field 82 of the last record of table Calibration (the test database by
    // default).
    std::function<float()> readImpedValue;
};

// The narrow way in which test-run control drives the AC source: whether a
// source is under control at all, its output, its front panel, and the
// impedance set-up of a test with the card's relay line. Made anew for each
// test set-up; everything it does goes through the source control panel.
class clsSourceControl {
public:
    static constexpr int16_t True = -1;
    static const QString NotAvailable;

    clsSourceControl(SourceControlPanel& panel, SourceState& state, SourceLink& link, SourceControlInputs inputs);

    QString source_name;
    float imped_value = 0;

    // The setup's interface method when a source was identified and
    // programmed; 0 when there is no computer control.
    int32_t check_source();
    // 1 after switching on, -1 after switching off; 0 without a source.
    int16_t turn_power_on(int16_t on);
    // 1 when the source says its output is on, -1 when off or silent; 0
    // without a source.
    int16_t check_power_on();
    void set_front_panel(int16_t lock);
    // Drives the relay line, then sets the source's impedance for the test;
    // `resistance` and `reactance` receive the pair chosen. Always 0.
    int16_t set_source_impedence(float& resistance, float& reactance);

private:
    bool available() const { return source_name != NotAvailable; }
    void chooseInterface();
    void setRelay(int level);
    void choosePair(float& resistance, float& reactance) const;
    void readImpedValue();
    void impedanceSequence();

    SourceControlPanel& panel_;
    SourceState& state_;
    SourceLink& link_;
    SourceControlInputs inputs_;
};

// Field 82 of the last Calibration record of the program's test database.
float readImpedValueFromTestDatabase();

} // namespace harlo
