// Makes the wisdom file of the window transforms (data/harlo_zarnl.wisdom):
// plans the transforms of every harmonics window the card families make,
// each as a session plans it, by timing FFTW's algorithms at length, and
// writes what FFTW learnt.
//
//     fft_wisdom_maker FILE
//
// Timed planning picks a different algorithm from run to run and from
// machine to machine, and two algorithms round a window's lines differently,
// which may move the last bit of a small harmonic in a result record. So the
// shipped file is not made again for a new machine, only where FFTW refuses
// it (another FFTW version or build), and a new file is shipped only when
// library_digest_tests hold with it in place: while a digest moves, make it
// again. Where FFTW cannot use the file, the sessions plan by estimate.

#include "AcquisitionParameters.h"
#include "CardFamily.h"
#include "BaseClockSeek.h"
#include "FftWisdom.h"
#include "HarmonicOrders.h"
#include "WindowLayout.h"

#include <fstream>
#include <iostream>
#include <set>
#include <tuple>
#include <utility>

namespace harlo {
namespace {

using Window = std::pair<int32_t, double>; // samples, cycles

// The windows of the harmonics tests of every card family at 50, 60 and
// 400 Hz, single and three phase, in 16 cycles and in the frequency's
// standard count, over all current ranges; a window of cycles the operator
// chooses is left to estimate.
std::set<Window> cardWindows()
{
    std::set<Window> windows;
    for (int32_t family = NoCard; family <= DaqmxFastCard; ++family)
        for (int16_t freq = 0; freq <= 2; ++freq)
            for (int16_t loadType = 0; loadType <= 2; ++loadType)
                for (int16_t cyclesChoice = 0; cyclesChoice <= 1; ++cyclesChoice)
                    for (int16_t curChan = 0; curChan <= 3; ++curChan) {
                        AcquisitionInputs in;
                        in.setup.test_cat = 1;
                        in.setup.freq = freq;
                        in.setup.load_type = loadType;
                        in.setup.cycle_per_buff = cyclesChoice;
                        in.setup.cur_chan = curChan;
                        in.setup.AnalysisCode = cyclesChoice == 0 ? int16_t{16} : CyclesPerWindow(freq);
                        in.setup.duration = 2.5f;
                        in.cardCode = family;
                        in.baseFreq = seekClockOf(family).nominal;
                        in.daqmxDevice = "Dev1";
                        try {
                            const AcquisitionParameters p = computeAcquisitionParameters(in);
                            const window_span span = spanOf(p.SamplesPerWindow, p.SampleRate, p.NominalFrequency);
                            if (harmonicsWindowFault(span) == WindowFault::None)
                                windows.emplace(span.samples, span.cycles);
                        } catch (const AcquisitionSetupError&) {
                            // A setup the card cannot run has no window.
                        }
                    }
    return windows;
}

int makeWisdom(const char* file)
{
    for (const auto& [samples, cycles] : cardWindows()) {
        std::cout << samples << " samples over " << cycles << " cycles" << std::endl;
        HarmonicOrders orders;
        orders.plan(samples, cycles, FftWisdom::measuring());
    }
    const std::string text = FftWisdom::measuredText();
    if (FftWisdom::fromText(text).empty()) {
        std::cerr << "FFTW does not take back the wisdom it made" << std::endl;
        return 1;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "cannot write " << file << std::endl;
        return 1;
    }
    return FftWisdom::read(file).empty() ? 1 : 0;
}

} // namespace
} // namespace harlo

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fft_wisdom_maker FILE" << std::endl;
        return 2;
    }
    return harlo::makeWisdom(argv[1]);
}
