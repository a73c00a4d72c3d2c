#pragma once

#include <QString>
#include <optional>

namespace harlo {

// Numbers between the program and the source, always with a point.
namespace SourceNumbers {

// A number for a command: one blank before a value of 0 or more (a minus
// sign before a negative one), no zero before the point: 50 gives " 50",
// 0.4 gives " .4", so that "freq " and 50 go out as "freq  50".
QString forCommand(double value);
// The shortest text of a number, with a point: "0.4", "230".
QString shortest(double value);
// The number at the start of a reply, 0 when there is none ("230.5V" gives
// 230.5, "ON" gives 0).
double leading(const QString& reply);
// The number at the start of a reply; nothing when the reply does not start
// with one.
std::optional<double> leadingIfAny(const QString& reply);
// A reply without the blanks and line ends around it (a source that ends its
// lines with CR LF leaves a CR before the line feed).
QString word(const QString& reply);

} // namespace SourceNumbers
} // namespace harlo
