#pragma once

#include "gpib/Gpib488.h"

#include <QString>

namespace harlo {

// The three texts that complete a GPIB error box, each beginning with CR LF.
QString IbstaText(const gpib::Status& status);
// Empty for an error code the table does not know.
QString IberrText(const gpib::Status& status);
QString IbcntText(const gpib::Status& status);

} // namespace harlo
