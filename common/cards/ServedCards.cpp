/*
 * Turns the card word of cardtype.txt, or the machine's own answer when the word is empty, into a
 * choice and into the sentences an operator reads about it. CardChoice::ofThisMachine settles the
 * word and whether the file named it. The texts are then built from those two values without
 * looking at the machine again, and refusal adds what the tool itself serves.
 */
#include "ServedCards.h"

#include "CardWord.h"
#include "ServiceCardDetection.h"

#include <algorithm>

namespace harlo {
namespace {

// The card that a card word chooses, as the operator knows it; empty for a
// word that chooses none.
std::string cardOfWord(const std::string& word)
{
    if (word == "MNI")
        return "an NI-DAQmx card";
    if (word == "NI")
        return "an NI-DAQ or DATAQ card";
    if (word == "EXACQ")
        return "an Exacq card";
    return {};
}

// Each of the three texts is the opening of a sentence that refusal completes with " is not one of
// them.", so new wording here must still read on into it.
std::string chosenCardText(const CardChoice& choice)
{
    const std::string card = choice.card();
    if (!choice.named)
        return "cardtype.txt of the program folder names no card, and with neither the Exacq driver nor an NI-DAQ "
               "card found, the card is taken for "
             + card + ", which";
    if (card.empty())
        return "The card word \"" + choice.word + "\" of cardtype.txt in the program folder chooses no card family, "
             + "and so";
    return "The card chosen in cardtype.txt of the program folder, " + card + " (\"" + choice.word + "\"),";
}

} // namespace

CardChoice CardChoice::ofThisMachine(NiDaq& nidaq)
{
    const std::string word = readCardWord().value_or("");
    // The flag is taken from the word as read, because the resolved word is never empty: an empty
    // word with the Exacq driver installed gives {"EXACQ", false}.
    return {resolveCardWord(word, nidaq), !word.empty()};
}

std::string CardChoice::card() const { return cardOfWord(word); }

std::string CardChoice::how() const
{
    const std::string noCardNamed = "cardtype.txt of the program folder names no card, and ";
    if (named)
        return "cardtype.txt of the program folder chooses it (\"" + word + "\")";
    if (word == "EXACQ")
        return noCardNamed + "the Exacq driver is installed";
    if (word == "NI")
        return noCardNamed + "NI-DAQ device 1 answers";
    return noCardNamed + "neither the Exacq driver nor an NI-DAQ card is found";
}

std::optional<std::string> ServedCards::refusal(const CardChoice& choice, const std::string& consequence) const
{
    if (std::find(words.begin(), words.end(), choice.word) != words.end())
        return std::nullopt;
    return program + " serves " + families + ".  " + chosenCardText(choice) + " is not one of them.  " + consequence;
}

} // namespace harlo
