/*
 * Builds the coloured result window that ends a test. The constructor lays out the text and the OK
 * button, places the window relative to the main one, judges the test from the records it is
 * handed, and paints the window, text and button through their palettes. It keeps the verdict but
 * no reference to the records.
 */
#include "frmBanner.h"

#include "AppState.h"
#include "ScreenUnits.h"
#include "WindowPlacement.h"
#include "WindowLook.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

namespace harlo {
namespace {

// Geometry in twips.
constexpr int ClientWidth = 9915;
constexpr int ClientHeight = 5625;
constexpr int Offset = 1000;

// The design's 72 points suit a narrower face than this system's: the size
// comes down until each word fits the label's width.
void fitWords(QLabel& label)
{
    // The label wraps at spaces, so the widest single word decides, not the whole text. Height is
    // not checked.
    const QStringList words = label.text().split(QLatin1Char(' '));
    QFont font = label.font();
    const auto widest = [&] {
        const QFontMetrics metrics(font);
        int width = 0;
        for (const QString& word : words)
            width = std::max(width, metrics.horizontalAdvance(word));
        return width;
    };
    // Goes down in steps of 2 points and stops at 8 even if a word is still too wide: from 72 the
    // sizes tried are 70, 68 and so on. The lambda reads font by reference and so measures the new
    // size on each pass.
    while (widest() > label.width() && font.pointSizeF() > 8)
        font.setPointSizeF(font.pointSizeF() - 2);
    label.setFont(font);
}

// Changes one role in a copy of the palette; the widget's other colours stay.
void setColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
}

} // namespace

frmBanner::Colours frmBanner::passedColours()
{
    return {QColor(0x00, 0xFF, 0x00), QColor(0x00, 0x00, 0xFF), QColor(0xC0, 0xFF, 0xC0)};
}

frmBanner::Colours frmBanner::failedColours()
{
    return {QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0xFF, 0x00), QColor(0xFF, 0xC0, 0xC0)};
}

// Just one of the two records is read, chosen by the category, so the other may hold anything. Any
// value but 0 means failed.
bool frmBanner::testPassed(int16_t testCategory, const harlo_stats& stats, const harlo_output_f& flickerOutput)
{
    if (testCategory < HARLO_TEST_FLICKER)
        return stats.test_verdict == 0;
    return flickerOutput.fail_any == 0;
}

frmBanner::frmBanner(const AppState& state, const harlo_stats& stats, const harlo_output_f& flickerOutput,
                     QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmBanner");
    setWindowTitle(QString());
    setFixedSize(twipsToPixels(ClientWidth), twipsToPixels(ClientHeight));
    setAutoFillBackground(true);

    Label1 = new QLabel(QString::fromLatin1(Text), this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(fromTwips(QRect(1200, 840, 7545, 3435)));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    setBoldFont(*Label1, 72);
    // Needs the text, the geometry and the bold 72 point font set above, since it measures the
    // words in that font against the label's width.
    fitWords(*Label1);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(fromTwips(QRect(3555, 4725, 2910, 660)));
    setBoldFont(*Command1, 24);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    // With no main window the corner is the screen's origin, and the banner stands 1000 twips in
    // from it both ways.
    placeWindowFrame(*this, mainWindowTopLeft(state) + QPoint(twipsToPixels(Offset), twipsToPixels(Offset)));
    passed_ = testPassed(state.setup.test_cat, stats, flickerOutput);
    colour(passed_ ? passedColours() : failedColours());
    applyOemIcon(*this, state.defaults.HelpFileName);
}

// Label1 and Command1 must exist before this is called, as both are dereferenced.
void frmBanner::colour(const Colours& colours)
{
    setColour(*this, QPalette::Window, colours.window);
    setColour(*Label1, QPalette::WindowText, colours.text);
    setColour(*Command1, QPalette::Button, colours.button);
}

} // namespace harlo
