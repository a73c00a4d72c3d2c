#pragma once

#include "HarmonicsPhase.h"

#include <map>
#include <string>
#include <utility>

namespace harlo {

// The values of the harmonics body that judge the test, for one phase: the
// verdicts, the source-quality word, the Class D envelope sentence, the
// worst harmonics, the notes and the Class C waveform block.
class HarmonicsVerdicts {
public:
    // sourceQualityCode: the source-quality code as raised so far in this
    // report; the source-quality word may raise it further.
    HarmonicsVerdicts(const HarmonicsPhase& phase, int16_t& sourceQualityCode);

    std::string verdict() const;      // bk13
    std::string shortVerdict() const; // bk18
    std::string sourceQuality();      // bk14
    std::string envelope() const;     // bk17
    std::pair<std::string, std::string> worstHarmonics() const; // bk19, bk20
    std::string note() const;         // bk123
    std::pair<std::string, std::string> distortionNotes() const; // bk223, bk224
    // bk225 to bk228 and bk231 to bk238.
    void classCWaveform(std::map<int, std::string>& values) const;

private:
    std::string pohcRule() const;
    std::string classC25WVerdict() const;
    std::string classCNote() const;
    std::string classDNote() const;
    std::string lowPowerNote(const std::string& watts) const;
    std::string angleText() const;
    std::string polarityCurrent(float current) const;

    const HarmonicsPhase& phase_;
    int16_t& sourceQualityCode_;
};

} // namespace harlo
