#pragma once

#include "SourceLink.h"
#include "SourceState.h"

#include <QString>
#include <cstdint>

namespace harlo {

// Asks the source on the link who it is, checks its maker against the
// family chosen in the setup, and finds its model in the model table.
class SourceIdentification {
public:
    enum Result : int16_t { Identified = 0, TooShort = 1002, Failed = 1003 };

    SourceIdentification(SourceLink& link, SourceState& state) : link_(link), state_(state) {}

    // 0 when a source answered (also when it is of the other family: the
    // operator is then told), 1002 when its answer is too short, 1003 on an
    // error. `result` becomes "Found " and the answer, "No response from
    // interface." or the E1001 text.
    int16_t IdentifySource(int16_t port, int16_t gpibAddress, QString& result);
    // The model index of the first record that matches, as decimal text; the
    // empty text when none does. The larger model of the maker's pair becomes
    // its smaller variant when the source's current limit says so.
    QString LookupModelIndex(QString& model);

    static bool IsModelGroupA(int16_t index) { return index >= 16 && index <= 27; }
    static bool IsModelGroupB(int16_t index) { return index >= 31 && index <= 35; }

    // Whether a source answered the last identification, identified or
    // not: something is there that a scan must not pass over in silence.
    bool sourceAnswered() const { return answered_; }

private:
    QString askIdentity();
    QString silenceCause(bool lostBefore) const;

    SourceLink& link_;
    SourceState& state_;
    bool answered_ = false;
};

} // namespace harlo
