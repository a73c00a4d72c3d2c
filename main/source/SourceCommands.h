#pragma once

#include "SourceLink.h"
#include "SourceState.h"

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace harlo {

// The SCPI command library of the source: its error queue, its limits, its
// present settings and its waveform catalog, and the programming of the
// nominal output. Each routine is a fixed sequence chosen by the model index.
// Commands go with the link's pause after them, queries with none and one
// reply read.
class SourceCommands {
public:
    SourceCommands(SourceLink& link, SourceState& state) : link_(link), state_(state) {}

    // The last error the source reported before "No error"; "Time out" for
    // an answer that is neither.
    QString QuerySourceErrors();

    int16_t QuerySourceLimits(QString& message);
    int16_t QueryLimitsGroupB(QString& message);
    int16_t QueryLimitsModel40(QString& message);
    int16_t QueryLimitsGeneral(QString& message);

    int16_t QuerySteadyState(QString& message);
    int16_t QuerySteadyStateGroupB(QString& message);
    int16_t QuerySteadyStateGeneral(QString& message);

    void QueryWaveformCatalog(QString& message);
    void ClearWaveformCatalog(int first, int last);
    // True when the source's SCPI version is 1995 or later.
    bool FirmwareAtLeast1995();

    // Programs frequency, voltage, range and current limit (0: the source's
    // own limit) and checks the output voltage within the tolerance. False
    // when the source reports an error or measures outside it.
    bool ProgramSourceNominal(float voltage, float frequency, float current, float tolerance);

    // What went wrong in the last nominal programming: an error the source
    // reported, or a measured voltage outside the tolerance while the
    // output was on; "" otherwise.
    const QString& lastProgrammingProblem() const { return problem_; }

private:
    // A reply that the routine cannot take in (a number beyond what its field
    // holds, a catalog too long): the routine's failure path.
    class ReplyError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    QString query(const QString& text, int32_t wait = 0);
    void command(const QString& text);
    // The error loop of the group-B routines: false with "Time out" for an
    // answer that is neither an error nor "No error".
    bool drainErrors(QString& message, bool* anyError = nullptr);
    static int16_t toInt16(double value);
    void criticalBox(const QString& description);
    void readPhase(int phase);
    void readOutputImpedance(int phase);
    bool rangeChange(float voltage, float& current, bool outputOn, bool& changed);
    bool readBack(float voltage, float tolerance, bool outputOn);

    SourceLink& link_;
    SourceState& state_;
    QString problem_;
};

} // namespace harlo
