#pragma once

#include <QString>

namespace harlo {

// The texts of the source link's error codes. Each begins with its code,
// then LF and CR (in that order), as the operators and their notes know them.
namespace LinkMessages {

inline const QString Break = QStringLiteral("\n\r");

QString E1001(const QString& description);
QString E1002(const QString& description);
QString E1004(const QString& description);
QString E1005(const QString& description);
QString E1006SerialOpen(const QString& description);
QString E1006LanNotConnected(const QString& description);
QString E1006LanError(int number, const QString& description);
// Completed by the GPIB status texts before it is shown.
QString E1010(const QString& command);

} // namespace LinkMessages
} // namespace harlo
