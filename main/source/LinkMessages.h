#pragma once

#include <QString>

namespace harlo {

// The texts of the source link's error codes. Each begins with its code,
// then LF and CR (in that order), as the operators and their notes know them.
namespace LinkMessages {

inline const QString Break = QStringLiteral("\n\r");
// The title of the link's boxes: a box that comes up in the middle of a test
// says where it comes from.
inline const QString Title = QStringLiteral("HARLO ZARN Source Control");

QString E1001(const QString& description);
// `lostLink`, where the link went (SourceLink::linkPlace), when the failure
// means that the link stopped answering.
QString E1002(const QString& description, const QString& lostLink = QString());
QString E1004(const QString& description);
QString E1005(const QString& description);
QString E1006SerialOpen(const QString& description);
QString E1006LanNotConnected(const QString& description);
QString E1006LanError(int number, const QString& description);
// Completed by the GPIB status texts before it is shown.
QString E1010(const QString& command);
// Why a link counts as lost, naming where it went: it stopped answering,
// or it was closed for `why`.
QString StoppedAnswering(const QString& link);
QString LinkClosed(const QString& link, const QString& why);
// A source that no longer answers on a link still open (a frozen source):
// the control failure, naming where the link went.
QString NotAnswering(const QString& link);
// A source whose reply passed the link's bound (LanTransport::MaxReplyBytes):
// the control failure, naming where the link went and why it was closed.
QString ReplyTooLong(const QString& link, const QString& description);
// Why a LAN open failed, naming the link; the scan's callers show it.
QString LanNotOpened(const QString& link, const QString& description);

} // namespace LinkMessages
} // namespace harlo
