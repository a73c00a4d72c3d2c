/*
 * Turns a GPIB status into the three text blocks of an error box: the status bits by name, the
 * error code and the byte count. Two tables map driver constants to their wording, and the
 * functions only read the status handed to them. Each block brings its own leading line break, so
 * the blocks can simply be appended to a message.
 */
#include "GpibStatusText.h"

#include <array>
#include <utility>

namespace harlo {
namespace {

const QString crlf = QStringLiteral("\r\n");

// The names appear in the order of this table, whatever the bits' values.
constexpr std::array<std::pair<uint16_t, const char*>, 14> bitNames = {{
    {gpib::ERR, "ERR"},   {gpib::TIMO, "TIMO"}, {gpib::END, "END"},   {gpib::SRQI, "SRQI"}, {gpib::RQS, "RQS"},
    {gpib::CMPL, "CMPL"}, {gpib::LOK, "LOK"},   {gpib::REM, "REM"},   {gpib::CIC, "CIC"},   {gpib::ATN, "ATN"},
    {gpib::TACS, "TACS"}, {gpib::LACS, "LACS"}, {gpib::DTAS, "DTAS"}, {gpib::DCAS, "DCAS"},
}};

constexpr std::array<std::pair<int16_t, const char*>, 15> errorLines = {{
    {gpib::EDVR, "iberr = EDVR <DOS Error>"},
    {gpib::ECIC, "iberr = ECIC <Not CIC>"},
    {gpib::ENOL, "iberr = ENOL <No Listener>"},
    {gpib::EADR, "iberr = EADR <Address Error>"},
    {gpib::EARG, "iberr = EARG <Invalid argument>"},
    {gpib::ESAC, "iberr = ESAC <Not Sys Ctrlr>"},
    {gpib::EABO, "iberr = EABO <Op. aborted>"},
    {gpib::ENEB, "iberr = ENEB <No GPIB board>"},
    {gpib::EOIP, "iberr = EOIP <Async I/O in prg>"},
    {gpib::ECAP, "iberr = ECAP <No capability>"},
    {gpib::EFSO, "iberr = EFSO <File sys. error>"},
    {gpib::EBUS, "iberr = EBUS <Command error>"},
    {gpib::ESTB, "iberr = ESTB <Status byte lost>"},
    {gpib::ESRQ, "iberr = ESRQ <SRQ stuck high>"},
    {gpib::ETAB, "iberr = ETAB <Table overflow>"},
}};

} // namespace

QString IbstaText(const gpib::Status& status)
{
    QString names;
    // Each name carries its own leading blank: ERR and CMPL together give "< ERR CMPL>", and no
    // known bit gives "<>".
    for (const auto& [bit, name] : bitNames)
        if (status.ibsta & bit)
            names += QLatin1Char(' ') + QLatin1String(name);
    return crlf + QStringLiteral("ibsta = &H") + QString::number(status.ibsta, 16).toUpper() + QStringLiteral(" <")
        + names + QLatin1Char('>');
}

QString IberrText(const gpib::Status& status)
{
    // iberr holds a valid error code only while the ERR bit is set, so the table is not consulted
    // without it.
    if (!(status.ibsta & gpib::ERR)) {
        // Non-negative numbers are shown with the blank that stands for the
        // sign, hence two blanks after the equals sign for 0.
        const QString number = status.iberr >= 0 ? QLatin1Char(' ') + QString::number(status.iberr)
                                                 : QString::number(status.iberr);
        return crlf + QStringLiteral("No error, iberr = ") + number;
    }
    for (const auto& [code, line] : errorLines)
        if (code == status.iberr)
            return crlf + QLatin1String(line);
    // An unknown code adds nothing, not even the line break.
    return {};
}

// A count of -1 becomes 65535 and shows as 0xFFFF; a positive count keeps all its digits, so 70000
// shows as 0x11170.
QString IbcntText(const gpib::Status& status)
{
    // The count was a 16-bit integer: negative values show in two's
    // complement.
    const uint32_t count = status.ibcnt < 0 ? uint16_t(status.ibcnt) : uint32_t(status.ibcnt);
    return crlf + QStringLiteral("ibcnt = 0x") + QString::number(count, 16).toUpper();
}

} // namespace harlo
