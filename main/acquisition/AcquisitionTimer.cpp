#include "AcquisitionTimer.h"

namespace harlo {

AcquisitionTimer::AcquisitionTimer(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("AD_timer"));
    connect(&timer_, &QTimer::timeout, this, &AcquisitionTimer::tick);
}

void AcquisitionTimer::setEnabled(bool enabled)
{
    if (enabled)
        timer_.start();
    else
        timer_.stop();
}

void AcquisitionTimer::tick()
{
    if (ticking_ || !handler_)
        return;
    ticking_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done {ticking_};
    handler_();
}

} // namespace harlo
