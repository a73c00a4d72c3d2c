#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace harlo {

// What the program knows of the AC source beyond the link: who it is, what
// the last scan found, its limits and present settings. One instance for the
// run (instance()); each query overwrites only the fields it reads.
struct SourceState {
    // Identification and the model table.
    QString SourceModel;
    QString IdentifyReply;
    int16_t ModelIndex = 0;
    QString ModelName;
    // The source family and interface chosen in the setup (0 none, 1 and 2
    // the own series over RS232C/USB and GPIB, 3 and 4 the second family,
    // 5 LAN); identification checks the maker against it.
    int16_t SourceChoice = 0;

    // The interface scan, and why the last one found no source: the link it
    // tried and what failed there (empty when it found one).
    bool SourceFound = false;
    QString ScanProblem;
    int16_t SerialPort = 0;
    int32_t SerialBaud = 0;
    bool SerialPortKnown = false;
    int16_t SavedComPort = 2;
    int32_t SavedBaud = 460800;

    // Limits.
    float VoltLow = 0;
    float VoltHigh = 0;
    float CurrLimit = 0;
    float FreqLow = 0;
    float FreqHigh = 0;
    int16_t ImpedanceRealMax = 0, ImpedanceRealMin = 0;
    int16_t ImpedanceReactiveMax = 0, ImpedanceReactiveMin = 0;
    int16_t PhaseLimit = 0;
    std::array<int16_t, 8> OptionFlags {}; // positions 1 to 7

    // The steady-state record.
    struct Phase {
        float Voltage = 0;
        float Current = 0;
        float Angle = 0;
        int16_t Waveform = 0;
        int16_t ClipLevel = 0;
        float Offset = 0;
        float ImpedanceReal = 0;
        float ImpedanceReactive = 0;
        int16_t ImpedanceState = 0;
    };
    float SourceFreq = 0;
    int16_t HighRange = 0;
    int16_t SourceMode = 0; // 0 AC, 1 DC, 2 AC+DC
    int16_t ThreePhase = 0;
    int16_t OutputState = 0;
    int16_t ProtectionState = 0;
    float ProtectionDelay = 0;
    int16_t FrequencyMode = 0;
    int16_t DisplayMode = 0;
    int16_t AutoRange = 0;
    int16_t MeasureCurrentRange = 0;
    std::array<Phase, 4> Phases {}; // phases 1 to 3

    // The waveform catalog.
    static constexpr int CatalogSize = 65;
    std::array<QString, CatalogSize> Catalog {};
    int CatalogCount = 0;

    // From the rest of the program: the "Send RST CMD" setting, whether the
    // acquisition measures three phases, the setup's impedance set-up, and
    // whether an operator is there to answer boxes.
    int16_t SendRST = 0;
    bool ThreePhaseSystem = false;
    int16_t SystemCode = 0;
    bool Interactive = true;

    // Computer control of the source (the facade).
    bool SourceIdentified = false;
    bool PowerIsOn = false;
    QString PowerSourceName;

    // The program's state, with the settings of the settings store read once.
    static SourceState& instance();
    void loadSettings();
};

} // namespace harlo
