/*
 * Carries bytes between a pseudo-terminal and a simulated source. open() makes the terminal and
 * has the Qt event loop call readMaster() when the program at the other end has sent something;
 * replies go back through the same master descriptor. The slave end, kept open here too, lets
 * portBaud() read the speed that the program set.
 */
#include "PtySource.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace harlo::sim {
namespace {

// The B constants are codes that need not equal the rate, hence the table. A speed outside it
// gives 0, which matches no rate that a personality names.
int32_t rateOfSpeed(speed_t speed)
{
    static constexpr std::array<std::pair<speed_t, int32_t>, 13> table = {{
        {B1200, 1200}, {B2400, 2400}, {B4800, 4800}, {B9600, 9600}, {B19200, 19200},
        {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
        {B460800, 460800}, {B500000, 500000}, {B921600, 921600}, {B1000000, 1000000},
    }};
    for (const auto& [code, rate] : table)
        if (code == speed)
            return rate;
    return 0;
}

} // namespace

PtySource::PtySource(SimulatedSource& source, QObject* parent) : QObject(parent), source_(source) {}

PtySource::~PtySource()
{
    // The notifier goes first, while the descriptor it watches is still open.
    notifier_.reset();
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

bool PtySource::open()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    char name[128] = {};
    if (ptsname_r(master_, name, sizeof name) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    devicePath_ = QString::fromLocal8Bit(name);
    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal.
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Raw until the program sets the port up: no echo of our own replies.
    termios raw {};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);

    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &PtySource::readMaster);
    return true;
}

int32_t PtySource::portBaud() const
{
    termios settings {};
    if (slave_ < 0 || tcgetattr(slave_, &settings) != 0)
        return 0;
    return rateOfSpeed(cfgetospeed(&settings));
}

void PtySource::readMaster()
{
    std::array<char, 4096> buffer {};
    const ssize_t count = ::read(master_, buffer.data(), buffer.size());
    if (count <= 0)
        return;
    // The bytes are already read at this point, so those sent at a wrong rate are dropped and do
    // not wake the notifier again.
    const int32_t rate = source_.personality().baud;
    if (rate != 0 && rate != portBaud())
        return; // at a wrong rate the source hears only noise
    const std::string reply = source_.receive(std::string_view(buffer.data(), size_t(count)));
    if (!reply.empty() && ::write(master_, reply.data(), reply.size()) < 0)
        error_ = QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace harlo::sim
