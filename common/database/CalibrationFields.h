#pragma once

// Field ordinals of table Calibration of the test database. Table calibrate
// of the calibration database holds fields 0 to 76 in the same order.
// Channels are 0 to 15: channel 4p is the voltage of phase p + 1, channels
// 4p + 1 to 4p + 3 its low, middle and high current ranges, 12 to 15 spare.
namespace harlo::db::calibration_field {

constexpr int CalibrationNum = 0;
constexpr int PcCard = 1; // -1: card not tracked
constexpr int Date = 2;
constexpr int Time = 3;
constexpr int ChanScale = 4;   // + channel
constexpr int ChanOffset = 20; // + channel
constexpr int ChanCoef = 36;   // + channel
constexpr int MaxRange = 52;   // + 0, 1, 2
constexpr int BaseFreq = 55;
constexpr int SystemCode = 56;
constexpr int ImpPair = 57; // R of pair i at ImpPair + 2i, L at ImpPair + 2i + 1
constexpr int ExternalCT = 73;
constexpr int VarrowSerial = 74;
constexpr int SourceSerial = 75;
constexpr int CalBy = 76;
constexpr int UpdateBy = 77;
constexpr int UpdateDate = 78;
constexpr int UpdateTime = 79;
constexpr int OperParam1 = 80;
constexpr int OperParam2 = 81;
constexpr int TovikZ = 82;

constexpr int Channels = 16;
constexpr int ImpPairs = 8;
constexpr int Count = 83;          // fields of Calibration
constexpr int CalibrateCount = 77; // fields of calibrate

} // namespace harlo::db::calibration_field
