/*
 * Turns a chart kind into a small window of colour samples with their texts. Show marks the window
 * loaded and calls reload, which picks a frame number from chart_kind, the test category and
 * NoWaveshapeLimit; drawFrame then builds the widgets from that frame's entries. Closing and
 * destruction both go through Unload, which clears the LegendShown flag that Show set in the
 * shared state. Callers set chart_kind first, because a later change has no effect until the next
 * Show or reload.
 */
#include "frmLegend.h"

#include "AppState.h"
#include "ScreenUnits.h"
#include "WindowPlacement.h"
#include "WindowLook.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <string_view>

namespace harlo {
namespace {

// Geometry in twips.
const QRect WindowTwips(200, 200, 3750, 1800);
const QRect FrameTwips(240, 120, 3132, 1092);
constexpr int LineStart = 240;
constexpr int LineEnd = 960;
constexpr int WideLineEnd = 1400;
constexpr int BarLeft = 540;
constexpr int WideBarLeft = 840;
constexpr int BarWidth = 135;
constexpr int TextLeft = 1200;
constexpr int WideTextLeft = 1560;
constexpr int TextHeight = 255;
constexpr int LinePixels = 3;
constexpr double TextPoints = 8.25;

QWidget* sample(QWidget* parent, const QString& name, const QRect& pixels, int32_t colour)
{
    auto* swatch = new QWidget(parent);
    swatch->setObjectName(name);
    swatch->setGeometry(pixels);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, colorFromWindows(uint32_t(colour)));
    swatch->setPalette(palette);
    // A plain child QWidget paints no background by itself, so without this the colour would not
    // appear.
    swatch->setAutoFillBackground(true);
    return swatch;
}

} // namespace

frmLegend::frmLegend(AppState& state, QWidget* parent) : QWidget(parent, Qt::Window), state_(state)
{
    setObjectName("frmLegend");
    setWindowTitle(Caption);
    // The design's small, narrow face, so that the longest text fits its
    // frame.
    QFont text = font();
    text.setPointSizeF(TextPoints);
    text.setStretch(QFont::Condensed);
    setFont(text);
}

frmLegend::~frmLegend() { Unload(); }

void frmLegend::Show()
{
    loaded_ = true;
    state_.LegendShown = true;
    reload();
    applyOemIcon(*this, state_.defaults.HelpFileName);
    show();
}

void frmLegend::reload()
{
    const int number = legendFrameFor(chart_kind, state_.setup.test_cat, state_.NoWaveshapeLimit);
    drawFrame(legendFrame(number));
    frameShown_ = number;
    placeWindowFrame(*this, fromTwips(WindowTwips).topLeft());
    resize(fromTwips(WindowTwips).size());
}

void frmLegend::Unload()
{
    // The destructor comes here too, so a window already closed or never shown leaves state_
    // untouched.
    if (!loaded_)
        return;
    loaded_ = false;
    state_.LegendShown = false;
    hide();
}

void frmLegend::closeEvent(QCloseEvent* event)
{
    Unload();
    event->accept();
}

// The frame is drawn anew for each legend, so nothing of another legend
// can show.
void frmLegend::drawFrame(const LegendFrame& frame)
{
    // Deleting the group box also deletes its child samples and labels; on the first call frame_
    // is null and nothing happens.
    delete frame_;
    frame_ = new QGroupBox(QString::fromLatin1(frame.caption), this);
    frame_->setObjectName(QStringLiteral("FraLegend_%1").arg(frame.number));
    frame_->setGeometry(fromTwips(FrameTwips));

    const bool topGraph = frame.caption == std::string_view("Legend for top graph");
    const int rows = int(frame.entries.size());
    const int textLeft = frame.wideSamples ? WideTextLeft : TextLeft;
    for (int row = 0; row < rows; ++row) {
        const LegendEntry& entry = frame.entries[std::size_t(row)];
        const int top = legendTextTop(rows, row);
        if (entry.sample == LegendEntry::Sample::Line) {
            const int end = frame.wideSamples ? WideLineEnd : LineEnd;
            const QRect line = fromTwips(QRect(LineStart, legendLineY(rows, row), end - LineStart, 0));
            // Centres the bar on the line's y: LinePixels / 2 is 1, so a line at y 20 fills pixel
            // rows 19 to 21.
            sample(frame_, QStringLiteral("Line1_%1").arg(row),
                   QRect(line.left(), line.top() - LinePixels / 2, line.width(), LinePixels), entry.colour);
        } else {
            const int left = frame.wideSamples ? WideBarLeft : BarLeft;
            sample(frame_, QStringLiteral("Shape1_%1").arg(row), fromTwips(QRect(left, top, BarWidth, TextHeight)),
                   entry.colour);
        }
        auto* text = new QLabel(QString::fromLatin1(entry.text), frame_);
        text->setObjectName(QStringLiteral("%1_%2").arg(topGraph ? "lblTop" : "lblbot").arg(row));
        // The text gets the rest of the frame less 60 twips: 3132 - 1200 - 60 = 1872, or 1512
        // beside wide samples.
        text->setGeometry(fromTwips(QRect(textLeft, top, FrameTwips.width() - textLeft - 60, TextHeight)));
    }
    // Qt leaves a child added to a visible parent hidden, so a reload of the open window needs
    // this call.
    frame_->show();
}

} // namespace harlo
