/*
 * Switches the impedance relay through whichever card family card_.CardCode names. Each call looks
 * the family up anew and sends the level with that family's own driver calls, or through AD's line
 * buffer for DAQmx.
 */
#include "CardRelayLine.h"

#include <algorithm>

namespace harlo {
namespace {

constexpr int Port = 0;
constexpr int RelayLine = 2;
constexpr int16_t RelayBit = 1 << RelayLine;

} // namespace

void CardRelayLine::setLevel(int level)
{
    // Any non-zero level, negative ones included, means on.
    const bool high = level != 0;
    switch (card_.CardCode) {
    case DataqCard:
        // The output byte goes as a whole: with the relay on, only line 2 is
        // high.
        drivers_.dataq->di_open();
        drivers_.dataq->di_digout(high ? RelayBit : 0);
        drivers_.dataq->di_close();
        break;
    case NiDaqCard:
    case NiDaqIntervalCard: drivers_.nidaq->DIG_Out_Line(card_.NiDevice, Port, RelayLine, high ? 1 : 0); break;
    case ExacqCard:
    case ExacqThreePhaseCard:
        drivers_.exacq->XDA_Dout_Config(card_.ExacqBoard, Port, -1, 0);
        drivers_.exacq->XDA_Dout_Write(card_.ExacqBoard, Port, RelayLine, high ? 1 : 0);
        break;
    case DaqmxCard:
    case DaqmxFastCard:
        // On sets element 2 alone and leaves its neighbours as they are; off clears all eight
        // elements.
        if (high)
            ad_.DaqmxDOData[RelayLine] = 1;
        else
            std::fill_n(ad_.DaqmxDOData.begin(), 8, uint8_t(0));
        ad_.WriteDaqmxDigitalLines();
        break;
    default: break;
    }
}

} // namespace harlo
