#pragma once

#include <QString>
#include <QStringList>

namespace harlo {

// The link settings of the source in the per-user settings store: the
// additional setup window edits them, the source link and the interface scan
// read them.
namespace SourceSettings {

inline const QString Application = QStringLiteral("Norvale");
inline const QString Section = QStringLiteral("HARLO Settings");

inline const QString ComPort = QStringLiteral("Com Port");
inline const QString BaudRate = QStringLiteral("Baud Rate");
inline const QString IpAddress = QStringLiteral("IP Address");
inline const QString IpPort = QStringLiteral("IP Port");
inline const QString Handshake = QStringLiteral("Handshake");
inline const QString InterfaceBus = QStringLiteral("Interface Bus");
inline const QString SendRst = QStringLiteral("Send RST CMD");
// Not shown anywhere: lets a test or a demonstration put the simulated
// source on another TCP port than the SCPI port 5025.
inline const QString LanPortOverride = QStringLiteral("Source TCP Port");

QString get(const QString& key, const QString& defaultValue = QString());
void save(const QString& key, const QString& value);

// A dotted address split into its four boxes the way the additional setup
// window does: the first three parts up to a dot, the rest in the fourth
// (an address without dots ends up all in the fourth box).
QStringList splitIpAddress(const QString& address);

// The TCP port of the source: 5025 unless the hidden setting names another.
quint16 lanPort();

} // namespace SourceSettings
} // namespace harlo
