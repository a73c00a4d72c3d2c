#pragma once

#include "NiDaq.h"

#include <optional>
#include <string>
#include <vector>

namespace harlo {

// The card a service tool is to work on: the card word of cardtype.txt,
// where a missing file or an empty word is decided by the machine as
// resolveCardWord does.
struct CardChoice {
    std::string word;
    bool named = false; // cardtype.txt named the word itself

    static CardChoice ofThisMachine(NiDaq& nidaq);

    // The card as the operator knows it, "an Exacq card"; empty for a word
    // that chooses none.
    std::string card() const;
    // How the card came to be chosen: by cardtype.txt, or, when it names
    // none, by what the machine has.
    std::string how() const;
};

// The card families that a service tool serves, by the card words that
// choose them.
struct ServedCards {
    std::string program;            // as the operator starts it
    std::string families;           // e.g. "the Exacq cards (cardtype.txt EXACQ)"
    std::vector<std::string> words; // the card words of those families

    // What the tool tells the operator when the card chosen is none of its
    // families: which families it serves and which card was chosen, then
    // `consequence`. Nothing when it serves the card.
    std::optional<std::string> refusal(const CardChoice& choice, const std::string& consequence) const;
};

} // namespace harlo
