/*
 * Takes SCPI messages apart and compares header words with mnemonics. parseScpiMessage() cuts a
 * message at ';', then each unit into header and parameters, and carries the header path from one
 * unit to the next. The pieces are views into the message until they are copied into the units,
 * which therefore do not depend on the caller's text.
 */
#include "ScpiMessage.h"

#include <algorithm>
#include <cctype>

namespace harlo::sim {
namespace {

std::string_view trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Splits at a separator that is not inside a quoted string.
std::vector<std::string_view> splitOutsideQuotes(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    // Holds the quote character that is open, so the other kind counts as plain text inside it. A
    // quote that is never closed protects the rest of the text.
    char quote = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last part is added even when empty: "1,,3" gives three parts and an empty text gives
    // one.
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<std::string> splitNodes(std::string_view header)
{
    std::vector<std::string> nodes;
    for (std::string_view node : splitOutsideQuotes(header, ':'))
        if (!node.empty())
            nodes.push_back(upperCase(node));
    return nodes;
}

char upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

// Every unknown header is held against each command of the source: these
// compare without building a string.
bool sameIgnoringCase(std::string_view node, std::string_view mnemonic)
{
    return node.size() == mnemonic.size()
        && std::equal(node.begin(), node.end(), mnemonic.begin(), [](char n, char m) { return upper(n) == upper(m); });
}

// The short form is the mnemonic's capitals and digits.
bool matchesShortForm(std::string_view node, std::string_view mnemonic)
{
    // Counts the characters of the node matched so far. Against "VOLTage", "VOLT" ends at 4 of 4
    // and matches, while "VOLTA" ends at 4 of 5 and does not.
    size_t at = 0;
    for (const char c : mnemonic) {
        if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)))
            continue;
        if (at == node.size() || upper(node[at]) != c)
            return false;
        ++at;
    }
    return at == node.size();
}

} // namespace

std::vector<ScpiUnit> parseScpiMessage(std::string_view message)
{
    std::vector<ScpiUnit> units;
    std::vector<std::string> path; // nodes that a relative header continues
    for (std::string_view raw : splitOutsideQuotes(message, ';')) {
        const std::string_view text = trim(raw);
        if (text.empty())
            continue;
        size_t end = 0;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '?')
            ++end;
        ScpiUnit unit;
        unit.text = std::string(text);
        std::string_view header = text.substr(0, end);
        if (end < text.size() && text[end] == '?') {
            unit.query = true;
            ++end;
        }
        const std::string_view rest = trim(text.substr(end));
        // Without this test a unit with no parameters would get one empty parameter, since a split
        // yields at least one part.
        if (!rest.empty())
            for (std::string_view parameter : splitOutsideQuotes(rest, ','))
                unit.parameters.emplace_back(trim(parameter));

        // A common unit leaves the path alone: after "inst:coup all;*opc", "nsel 1" still means
        // INST:NSEL.
        if (!header.empty() && header.front() == '*') {
            unit.common = true;
            unit.nodes = {upperCase(header.substr(1))};
        } else {
            const bool absolute = !header.empty() && header.front() == ':';
            std::vector<std::string> nodes = splitNodes(header);
            unit.nodes = absolute ? std::vector<std::string>() : path;
            unit.nodes.insert(unit.nodes.end(), nodes.begin(), nodes.end());
            // The path is the header without its last node: INST:COUP leaves INST. A header
            // without nodes has no last one to take off.
            path.assign(unit.nodes.begin(), unit.nodes.end() - (unit.nodes.empty() ? 0 : 1));
        }
        units.push_back(std::move(unit));
    }
    return units;
}

std::string upperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool matchesMnemonic(std::string_view node, std::string_view mnemonic)
{
    return sameIgnoringCase(node, mnemonic) || matchesShortForm(node, mnemonic);
}

} // namespace harlo::sim
