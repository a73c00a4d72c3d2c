/*
 * Gives the windows their common look: rectangles and fonts of the design, and the brand's icon
 * and logo. The font helpers change a copy of the widget's own font and set it back, so attributes
 * they do not name stay as they were.
 */
#include "WindowLook.h"

#include "AppState.h"
#include "Paths.h"
#include "PictureFile.h"
#include "ScreenUnits.h"
#include "frmHARLOMain.h"

#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace harlo {

QPoint mainWindowTopLeft(const AppState& state)
{
    if (state.objMainForm == nullptr)
        return QPoint(0, 0);
    return state.objMainForm->pos();
}

QRect fromTwips(const QRect& twips)
{
    return QRect(twipsToPixels(twips.x()), twipsToPixels(twips.y()), twipsToPixels(twips.width()),
                 twipsToPixels(twips.height()));
}

void setDesignFont(QWidget& window)
{
    QFont font = window.font();
    font.setFamily(QStringLiteral("DejaVu Sans Condensed"));
    font.setPointSizeF(8.25);
    window.setFont(font);
}

void setBoldFont(QWidget& widget, double pointSize)
{
    QFont font = widget.font();
    font.setPointSizeF(pointSize);
    font.setBold(true);
    widget.setFont(font);
}

// The help file name decides the edition for both files. A missing icon leaves the window's
// present one, while a missing logo empties the label. The logo is scaled to the label's size at
// the time of the call, so lay the label out first.
void showBrand(QWidget& window, QLabel& picture, std::string_view helpFileName)
{
    const bool oem = oemEdition(helpFileName);
    const QIcon icon = readIcon(Paths::inProgram(oem ? Paths::OemIcon : Paths::ProgramIcon));
    if (!icon.isNull())
        window.setWindowIcon(icon);
    const QPixmap logo = readPicture(Paths::inProgram(oem ? Paths::OemLogoPicture : Paths::LogoPicture));
    if (logo.isNull())
        picture.clear();
    else
        picture.setPixmap(logo.scaled(picture.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace harlo
