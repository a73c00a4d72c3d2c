#pragma once

#include "ChannelMeasurements.h"

#include <QString>
#include <optional>

namespace harlo {

// What the calibration procedure asks of its window.
class CalibrationView : public ChartSink {
public:
    // lblTrack
    virtual void showTrack(const QString& text) = 0;
    // The value captions of Display_A1 (card serial) and Display_A2 (base
    // frequency, with its name caption).
    virtual void showCardSerial(const QString& text) = 0;
    virtual void showBaseFrequency(const QString& name, const QString& value) = 0;
    // The chart's fixed range, plus and minus the volts given.
    virtual void setupChart(double maxVolt) = 0;
    // The Equipment form, modal.
    virtual void showEquipment() = 0;
    // The reference value of a grid row from the operator; nothing when the
    // dialog was closed without a value.
    virtual std::optional<float> askReferenceValue(int row) = 0;
    // Lets the window draw what changed.
    virtual void refresh() = 0;
};

} // namespace harlo
