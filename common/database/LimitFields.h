#pragma once

// Records and field ordinals of the limits tables standard_limits, new_limits
// and customer_limits. Value k of a record (k = 0 to 51, the 52 values that
// the analysis settings take) is field k + 2.
namespace harlo::db::limits {

// Records in table order (0-based; the main program counts them from 1).
enum Record {
    VoltageRecord = 0,
    SteadyClassA = 1, // classes A to D: 1 to 4
    TransitoryClassA = 5, // classes A to D: 5 to 8
    WaveshapeRecord = 9,
    Flicker50Hz = 10, // read for the 50 Hz frequency code
    Flicker60Hz = 11, // read for every other frequency code
    MiscRecord = 12,  // the last record
    RecordCount = 13,
};

namespace field {
constexpr int SetNum = 0;
constexpr int SetName = 1;
constexpr int FirstValue = 2; // value k at FirstValue + k
constexpr int ClassDMinPowerOfSet = 3; // harmonics records 4 and 8
constexpr int HarmonicOrder2 = 4;      // limit of order h at field h + 2, h = 2 to 50
constexpr int LastValue = 53;
constexpr int UpdateBy = 54;
constexpr int UpdateDate = 55;
constexpr int UpdateTime = 56;
constexpr int Count = 57;

// Flicker records.
constexpr int CalPoints = 3;
constexpr int FlickerCoef = 4;  // 15 filter coefficients, fields 4 to 18
constexpr int Cpm16 = 19;       // "cpm #16" to "cpm #25", fields 19 to 28
constexpr int Factor1 = 29;     // "Factor #1" to "Factor #25", fields 29 to 53

// Miscellaneous record.
constexpr int FailWindowCode = 3;
constexpr int SavesFirst = 4;
constexpr int SavesPeriodic = 5;
constexpr int SavesPerFailure = 6;
constexpr int VoltageDistortionBand = 7;
constexpr int FrequencyTolerance = 8;
constexpr int VoltageTolerance = 9;
constexpr int EnvelopeLimit = 10;
constexpr int MinPeak = 11;
constexpr int MinHarmonicCurrent = 12;
constexpr int MinHarmonicPercent = 13;
constexpr int ShowFundamental = 14;
constexpr int SmoothingWeight = 15;
constexpr int ClassDMinPower = 16;
constexpr int ClassDMaxPower = 17;
constexpr int ClassDMinPowerRule = 18;
constexpr int PrefilterTime = 19;
constexpr int RollOff = 20;
constexpr int VoltageCompensation = 21;
constexpr int FlickerFailWindowCode = 23;
constexpr int FlickerSavesFirst = 24;
constexpr int FlickerSavesPeriodic = 25;
constexpr int FlickerSavesPerFailure = 26;
constexpr int FlickerLimitScale = 30;
constexpr int InrushThresholdCurrent = 31;
constexpr int MinChange = 32; // the analysis reads field 32 as thresh_dc and 33 as the smallest judged dc
constexpr int ThreshDc = 33;
constexpr int FrequencyLimit = 35;
constexpr int VoltageTargetLimit = 36;
constexpr int VoltageDeviationLimit = 37;
constexpr int PltLimit = 38;
constexpr int PstLimit = 39;
constexpr int DcLimit = 40;
constexpr int DmaxLimit = 41;
constexpr int DtLimit = 42;
constexpr int VennicR = 43;
constexpr int VennicL = 44;
constexpr int SettleBlocks = 45;
constexpr int FlickerMinPeak = 46;
constexpr int FlickerNormalisation = 47;
constexpr int DtTime = 48;
constexpr int DistortionPercent = 49;
constexpr int StartingPhase = 52;
} // namespace field

} // namespace harlo::db::limits
