#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace harlo {

// The test window's one-shot chart redraw (reshow): a request draws once,
// 25 ms later; requests while one waits or draws add nothing.
class RedrawTimer final : public QObject {
    Q_OBJECT
public:
    static constexpr int DelayMs = 25;

    explicit RedrawTimer(std::function<void()> redraw, QObject* parent = nullptr);

    void request();
    // Disabled: a waiting redraw is dropped (the window unloads).
    void cancel() { timer_.stop(); }
    bool Enabled() const { return timer_.isActive(); }

private:
    void tick();

    std::function<void()> redraw_;
    QTimer timer_;
    bool drawing_ = false;
};

} // namespace harlo
