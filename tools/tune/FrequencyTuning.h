#pragma once

#include "BaseClockSeek.h"
#include "CardAccess.h"
#include "CardDrivers.h"
#include "Clock.h"
#include "EventPump.h"
#include "ServiceCard.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace harlo {

// The rules of the tuning tool: the base-clock seek on the card family the
// operator chose, the stop, the result stored as BaseFreq of the current
// calibration, and in the Cal mode the result handed out through
// tempfreq.dat of the system folder.
class FrequencyTuning final : public SeekReadout {
public:
    // A card family option of the window: its caption, the card word of
    // cardtype.txt that chooses a card of the family, and whether the window
    // offers it.
    struct FamilyOption {
        const char* caption;
        const char* cardWord;
        bool offered;
    };
    // By family 1 to 5; the 1 MHz cards are not offered.
    static constexpr std::array<FamilyOption, 5> FamilyOptions {{
        {"16 MHz (Dataq ISA Card)", "NI", true},
        {"20 MHz (NI E Cards)", "NI", true},
        {"1 MHz (NI DAQCard700)", "NI", false},
        {"20 MHz (Exacq CM Card)", "EXACQ", true},
        {"1 MHz (Exacq CM-2210)", "EXACQ", false},
    }};

    // Exactly the one word "Cal" selects the Cal mode; any other words, as
    // none, the normal mode. `words`: the program's own words, joined with
    // blanks.
    static bool isCalMode(const QString& words);
    // What standard error says of words the program did not take, so that
    // a "cal" meant as "Cal" is seen; empty when it took them (none, or the
    // one word "Cal").
    static QString wordsNotTaken(const QString& words);
    // Why a base frequency may not be stored for the family: more than 1 %
    // from the card's nominal clock. Nothing when it may.
    static std::optional<std::string> refusal(int32_t baseFrequency, int32_t family);

    FrequencyTuning(CardDrivers& drivers, bool calMode, Clock& clock = Clock::instance(),
                    EventPump& pump = EventPump::instance());

    bool calMode() const { return calMode_; }
    // Card family 1 to 5 (DATAQ, NI-DAQ E series, DAQCard-700, Exacq,
    // Exacq CM-2210).
    int32_t family = ExacqCard;
    double minutes = 2.0;

    // Runs the seek; the values shown are found() and iterations(). A card
    // of cardtype.txt that the tool does not serve is refused, saying which
    // it serves, and so is a family that is not that card, saying which
    // options are; neither touches the card.
    void seek();
    // Stops a running seek after its block, and the card at once.
    void stopSeeking();
    bool seeking() const { return seeking_; }

    std::optional<int32_t> found() const { return found_; }
    int iterations() const { return iterations_; }
    bool canUpdate() const { return !calMode_ && found_.has_value(); }
    // Stores the value found into the current calibration of the test
    // database, with who and when; messages say why not. True when stored.
    bool updateDatabase();

    // The Cal mode's result file: created when the window loads, its one
    // line written when it unloads.
    void load();
    void unload();

    // Called whenever a value shown changes.
    std::function<void()> changed;

    // SeekReadout
    void clear() override;
    void show(int32_t baseFrequency, int iterations) override;

private:
    void message(const std::string& text);
    // Stores the value found; why not when it is not stored.
    std::optional<std::string> storeFound();

    CardDrivers& drivers_;
    bool calMode_;
    Clock& clock_;
    EventPump& pump_;
    ServiceCard card_;
    std::unique_ptr<CardAccess> access_;
    std::unique_ptr<BaseClockSeek> seek_;
    bool seeking_ = false;
    std::optional<int32_t> found_;
    int iterations_ = 0;
};

} // namespace harlo
