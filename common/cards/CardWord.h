#pragma once

#include <optional>
#include <string>

namespace harlo {

// The card word of cardtype.txt in the program folder (written by the card
// selection utility): its first item, without quotes. Nothing when the file
// is not there; a file there that cannot be read ends the program after a
// message that names it.
std::optional<std::string> readCardWord();

// The Exacq driver file in the system folder marks an Exacq installation.
bool exacqDriverInstalled();

} // namespace harlo
