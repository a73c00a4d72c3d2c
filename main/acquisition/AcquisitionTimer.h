#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace harlo {

// A test window's acquisition timer AD_timer. One tick runs a whole test's
// acquisition and lets the interface process events while it runs, so a
// tick that falls due meanwhile must not start a second run: such a tick is
// dropped.
class AcquisitionTimer final : public QObject {
    Q_OBJECT
public:
    explicit AcquisitionTimer(QObject* parent = nullptr);

    void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }

    int Interval() const { return timer_.interval(); }
    void setInterval(int milliseconds) { timer_.setInterval(milliseconds); }
    bool Enabled() const { return timer_.isActive(); }
    void setEnabled(bool enabled);

    // What each tick runs: the handler, unless a tick is still running.
    void tick();
    bool ticking() const { return ticking_; }

private:
    QTimer timer_;
    std::function<void()> handler_;
    bool ticking_ = false;
};

} // namespace harlo
