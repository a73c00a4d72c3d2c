/*
 * Builds a dialog window of two centred labels, the instruction above the current reading, and
 * moves it to a fixed offset from the corner its caller passes; it neither shows itself nor
 * changes its texts afterwards.
 */
#include "frmMsgBox.h"

#include "ScreenUnits.h"
#include "WindowPlacement.h"

#include <QLabel>
#include <QVBoxLayout>

namespace harlo {
namespace {

// Where the window stands from the main window's top left corner, in twips.
constexpr int OffsetDown = 2500;
constexpr int OffsetRight = 3400;

} // namespace

frmMsgBox::frmMsgBox(const QIcon& oemIcon, QWidget* parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmMsgBox"));
    setWindowTitle(QString::fromLatin1(DesignCaption));
    if (!oemIcon.isNull())
        setWindowIcon(oemIcon);

    lblTestInstruction = new QLabel(QString::fromLatin1(DesignInstruction), this);
    lblTestInstruction->setObjectName(QStringLiteral("lblTestInstruction"));
    lblTestInstruction->setAlignment(Qt::AlignCenter);
    LabelCurrent = new QLabel(this);
    LabelCurrent->setObjectName(QStringLiteral("LabelCurrent"));
    LabelCurrent->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTestInstruction);
    layout->addWidget(LabelCurrent);
}

void frmMsgBox::placeBeside(const QPoint& mainWindowTopLeft)
{
    // QPoint takes x before y, so the right offset comes first here although the down offset is
    // declared first; swapping them would misplace the window.
    placeWindowFrame(*this, mainWindowTopLeft + QPoint(twipsToPixels(OffsetRight), twipsToPixels(OffsetDown)));
}

} // namespace harlo
