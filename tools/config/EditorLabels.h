#pragma once

#include <QString>
#include <map>

namespace harlo {

// The editor's brand texts: 1 to 5 replace captions in the own brand, 6 names
// the OEM product in the limit window; any other index gives an empty text.
QString strLabels(int index);

// The captions that database/destination.harlo of the program folder gives,
// by their key ("kerrow_scale =", blanks and case as written), each value as
// it stands after the "="; the last line of a key holds. Empty when the file
// is missing or cannot be read.
std::map<QString, QString> destinationCaptions();

// A record's time and date as one label: the time, " on " and the date.
// What the record lacks is left out, so a record never stamped shows
// nothing rather than a lone " on ".
QString timeOnDate(const QString& time, const QString& date);

} // namespace harlo
