#pragma once

#include "SimulatedSource.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

namespace harlo::sim {

// The simulated source at the far end of a pseudo-terminal: a program opens
// the terminal's device as its serial port. When the personality names a
// baud rate, the source hears only while the port is set to it.
class PtySource final : public QObject {
    Q_OBJECT
public:
    explicit PtySource(SimulatedSource& source, QObject* parent = nullptr);
    ~PtySource() override;

    // False with errorString() when no terminal can be had.
    bool open();
    QString devicePath() const { return devicePath_; }
    QString errorString() const { return error_; }
    // The rate the program set on its side (0 when unknown).
    int32_t portBaud() const;

private:
    void readMaster();

    SimulatedSource& source_;
    int master_ = -1;
    int slave_ = -1; // held open so that the terminal outlives each client
    QString devicePath_;
    QString error_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace harlo::sim
