/*
 * Builds a status bar of six sunken labels and a simulated-card mark, and keeps the date and time
 * panels current with a one-second timer. Callers count panels from 1 while the array counts from
 * 0; Panels does that conversion for the text and visibility methods. Double clicks on the labels
 * are caught by an event filter and sent on as a signal.
 */
#include "StatusPanels.h"

#include "Clock.h"
#include "DateTimeText.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <stdexcept>

namespace harlo {

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("sbStatusBar"));
    setSizeGripEnabled(false);
    // The blanks give a panel width before it has real text: "POWER IS OFF" has 12 characters and
    // is padded with 8 more to 20.
    const std::array<QString, PanelCount> designTexts = {
        QStringLiteral("Status"), QString(25, QLatin1Char(' ')),
        QStringLiteral("POWER IS OFF").leftJustified(20), QString(), QString(), QString(),
    };
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new QLabel(designTexts[static_cast<std::size_t>(i)], this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // A QLabel has no double-click signal, so the bar watches its events instead.
        panel->installEventFilter(this);
        // Only the first panel stretches and takes the spare width; the others stay as wide as
        // their text needs.
        addPermanentWidget(panel, i == 0 ? 1 : 0);
        panels_[static_cast<std::size_t>(i)] = panel;
    }
    simulatedCard_ = new QLabel(SimulatedCardText, this);
    simulatedCard_->setObjectName(QStringLiteral("lblSimulatedCard"));
    simulatedCard_->setFrameShape(QFrame::Panel);
    simulatedCard_->setFrameShadow(QFrame::Sunken);
    simulatedCard_->setStyleSheet(QStringLiteral("QLabel { color: #a00000; font-weight: bold; }"));
    simulatedCard_->setToolTip(QStringLiteral("The A/D card is the simulated one that simcard.ini configures."));
    addPermanentWidget(simulatedCard_);
    simulatedCard_->hide();
    // Fills both panels at once instead of after the timer's first second; the panels must already
    // exist here.
    showDateAndTime();
    connect(&clock_, &QTimer::timeout, this, &StatusPanels::showDateAndTime);
    clock_.start(1000);
}

QLabel* StatusPanels::Panels(int index) const
{
    // Index 0 or 7 throws, so a wrong number never reaches the array.
    if (index < 1 || index > PanelCount)
        throw std::out_of_range("the status bar has no panel " + std::to_string(index));
    return panels_[static_cast<std::size_t>(index - 1)];
}

void StatusPanels::setPanelText(int index, const QString& text) { Panels(index)->setText(text); }
QString StatusPanels::panelText(int index) const { return Panels(index)->text(); }
void StatusPanels::setPanelVisible(int index, bool visible) { Panels(index)->setVisible(visible); }
// Asks for the panel's own hidden flag, because isVisible would also be false while the main
// window is not shown.
bool StatusPanels::panelVisible(int index) const { return !Panels(index)->isHidden(); }

const QString StatusPanels::SimulatedCardText = QStringLiteral("SIMULATED CARD");

void StatusPanels::showSimulatedCard(bool shown) { simulatedCard_->setVisible(shown); }
bool StatusPanels::simulatedCardShown() const { return !simulatedCard_->isHidden(); }

bool StatusPanels::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < PanelCount; ++i) {
            if (watched == panels_[static_cast<std::size_t>(i)]) {
                // Back to the callers' numbering: array place 3 is reported as panel 4.
                emit panelDoubleClicked(i + 1);
                return true;
            }
        }
    }
    return QStatusBar::eventFilter(watched, event);
}

void StatusPanels::showDateAndTime()
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        Clock::instance().now().time_since_epoch());
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(now.count());
    setPanelText(4, dateText(local.date()));
    setPanelText(5, timeText(local.time()));
}

} // namespace harlo
