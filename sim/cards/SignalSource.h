#pragma once

namespace harlo {

// What the simulated cards sample: the physical value (volts or amps) that a
// card channel carries at a moment, in seconds of the card's own time.
class SignalSource {
public:
    virtual ~SignalSource() = default;
    virtual double value(int channel, double seconds) const = 0;
    // Called before the card takes samples: a signal that follows
    // something outside the card takes its latest state here.
    virtual void refresh() {}
};

} // namespace harlo
