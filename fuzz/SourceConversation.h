#pragma once

#include "serial/SerialDevice.h"

#include <cstdint>

namespace harlo::fuzz {

// What the program asks a source before a test, over a serial port from
// `port`: identification with the model table, the error queue, the limits,
// the present settings, the waveform catalog, the firmware version and the
// programming of a nominal output. Prompts are cancelled, time passes on a
// virtual clock. The setup's source choice and the model variant of the
// routines (whatever identification found) are given.
void holdSourceConversation(const SerialPortFactory& port, int16_t sourceChoice, bool threePhase,
                            int16_t modelIndex);

} // namespace harlo::fuzz
