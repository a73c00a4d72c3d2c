/*
 * Shows a readout as two full sets of labels, one for each layout, of which only the model's shown
 * set is visible. The model holds captions, colours, font sizes and the geometry in twips; the
 * methods here change the model first and then copy the outcome to the labels. A change of one
 * property goes through changed(), which refreshes what it touches and then emits propertyChanged,
 * while loading stored properties and setting the geometry emit nothing themselves. modelPixels_
 * remembers the pixel size that the model's size already stands for.
 */
#include "ReadoutControl.h"

#include "ScreenUnits.h"

#include <QLabel>
#include <QPalette>
#include <QResizeEvent>
#include <cmath>

namespace harlo {
namespace {

int pixels(double twips) { return int(std::lround(twips / TwipsPerPixel)); }

// Edges round on their own, so that labels that meet in twips meet on
// screen.
QRect onScreen(const TwipsRect& twips)
{
    const int left = pixels(twips.left);
    const int top = pixels(twips.top);
    // The width is the difference of two rounded edges, not a rounded width. Edges at 10.4 and
    // 20.6 pixels give 10 and 21, so 11 pixels, though the width of 10.2 alone would round to 10.
    return QRect(left, top, pixels(twips.right()) - left, pixels(twips.bottom()) - top);
}

QLabel* borderedLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // A sunken edge takes the dialog's shades, not the value's text colour.
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    // Without this the label would not paint its own Window colour, and the black set for the
    // value labels would not show.
    label->setAutoFillBackground(true);
    return label;
}

// The design's face is narrow; a condensed face, where the machine has
// one, lets the names fit their labels at the design's sizes.
void setPoints(QLabel& label, float points)
{
    QFont font = label.font();
    font.setPointSizeF(points);
    font.setBold(true);
    font.setStretch(QFont::Condensed);
    label.setFont(font);
}

} // namespace

ReadoutControl::ReadoutControl(ReadoutModel::Kind kind, QWidget* parent) : QWidget(parent), model_(kind)
{
    // The set number doubles as the layout number: it is compared with SideBySide here and handed
    // to the geometry as it is in placeLabels.
    for (int set = 0; set < 2; ++set) {
        QLabel* name = borderedLabel(this, QStringLiteral("Label1_%1").arg(set));
        name->setAlignment(set == ReadoutGeometry::SideBySide ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignHCenter | Qt::AlignTop);
        names_[set] = name;
        for (int phase = 0; phase < model_.valueCount(); ++phase) {
            QLabel* value = borderedLabel(this, QStringLiteral("Label%1_%2").arg(phase + 2).arg(set));
            value->setAlignment(Qt::AlignCenter);
            QPalette palette = value->palette();
            palette.setColor(QPalette::Window, Qt::black);
            value->setPalette(palette);
            // In front of the name label, hiding what it covers.
            value->raise();
            values_[set][phase] = value;
        }
    }
    // Has to wait until the loop above is done, because applyColour writes to the labels of both
    // sets.
    for (int phase = 0; phase < model_.valueCount(); ++phase)
        applyColour(phase);
    applyFonts();
    applyCaptions();
    placeLabels();
    showSet();
}

ReadoutControl::ReadoutControl(const ReadoutInstance& instance, QWidget* parent)
    : ReadoutControl(instance.kind, parent)
{
    // Only a member of a control array carries its index in its name: array Volt at index 2
    // becomes Volt_2.
    setObjectName(instance.index == ReadoutInstance::Single
                      ? QString::fromStdString(instance.array)
                      : QStringLiteral("%1_%2").arg(QString::fromStdString(instance.array)).arg(instance.index));
    readProperties(instance.stored);
    setGeometryTwips(instance.place);
    setVisible(instance.visible);
}

QLabel* ReadoutControl::valueLabel(int set, int phase) const
{
    // The limit is the model's count, because the constructor makes no label past it. A set out of
    // range makes at() throw instead.
    if (phase < 0 || phase >= model_.valueCount())
        throw ReadoutPropertyError("no value of phase " + std::to_string(phase));
    return values_.at(set)[phase];
}

void ReadoutControl::readProperties(const ReadoutPropertyBag& stored)
{
    model_.readProperties(stored);
    for (int phase = 0; phase < model_.valueCount(); ++phase)
        applyColour(phase);
    applyFonts();
    applyCaptions();
    placeLabels();
    showSet();
}

void ReadoutControl::setGeometryTwips(const TwipsRect& place)
{
    model_.resize(place.width, place.height);
    const QRect rect = onScreen(place);
    // Recorded before setGeometry, which may deliver the resize event at once. Otherwise
    // resizeEvent would take the rounded pixels for a new size and overwrite the exact twips in
    // the model.
    modelPixels_ = rect.size();
    setGeometry(rect);
    // Needed here because resizeEvent leaves the labels alone when the size equals modelPixels_.
    placeLabels();
}

void ReadoutControl::setCaption(int number, const std::string& text)
{
    model_.setCaption(number, text);
    changed(captionProperty(number));
}

void ReadoutControl::setValueColor(int phase, int32_t colour)
{
    model_.setValueColor(phase, colour);
    changed(colorProperty(phase));
}

void ReadoutControl::setPropertyText(std::string_view name, std::string_view text)
{
    // The model returns the property that the name stands for, and that one is refreshed and
    // announced.
    changed(model_.setPropertyText(name, text));
}

void ReadoutControl::resizeEvent(QResizeEvent* event)
{
    // A size given in twips stays unrounded in the model; any other size
    // comes from the screen.
    if (event->size() != modelPixels_) {
        model_.resize(pixelsToTwips(event->size().width()), pixelsToTwips(event->size().height()));
        modelPixels_ = event->size();
        placeLabels();
    }
    QWidget::resizeEvent(event);
}

void ReadoutControl::changed(ReadoutProperty property)
{
    // The labels are brought up to date first, so that a listener finds the control already
    // showing the change.
    refresh(property);
    emit propertyChanged(property);
}

// Captions and colours touch their own labels only; everything else is
// rare and re-places the labels.
void ReadoutControl::refresh(ReadoutProperty property)
{
    // Caption numbers start at 1, so 0 means no caption; phases start at 0, so the colour test
    // below needs a negative value for none. Caption 1 is the name label and caption 2 the value
    // of phase 0, hence number - 2. Only the label in the shown set is written.
    if (const int number = captionNumber(property)) {
        const int set = model_.shownSet();
        QLabel* label = number == 1 ? names_[set] : values_[set][number - 2];
        label->setText(QString::fromStdString(model_.caption(number)));
        return;
    }
    if (const int phase = colorPhase(property); phase >= 0) {
        applyColour(phase);
        return;
    }
    applyFonts();
    placeLabels();
    showSet();
}

void ReadoutControl::placeLabels()
{
    const ReadoutGeometry& geometry = model_.geometry();
    for (int set = 0; set < 2; ++set) {
        // The hidden set is placed as well, so that showSet can switch layouts by visibility
        // alone.
        names_[set]->setGeometry(onScreen(geometry.name(set)));
        for (int phase = 0; phase < model_.valueCount(); ++phase)
            values_[set][phase]->setGeometry(onScreen(geometry.value(set, phase)));
    }
}

void ReadoutControl::showSet()
{
    for (int set = 0; set < 2; ++set) {
        const bool shown = set == model_.shownSet();
        names_[set]->setVisible(shown);
        for (int phase = 0; phase < model_.valueCount(); ++phase)
            values_[set][phase]->setVisible(shown);
    }
}

void ReadoutControl::applyFonts()
{
    for (int set = 0; set < 2; ++set) {
        setPoints(*names_[set], model_.label1Size());
        for (int phase = 0; phase < model_.valueCount(); ++phase)
            setPoints(*values_[set][phase], model_.label2Size());
    }
}

void ReadoutControl::applyColour(int phase)
{
    const QColor colour = colorFromWindows(uint32_t(model_.valueColor(phase)));
    for (auto& set : values_) {
        // Starts from the label's own palette, so that the black background set in the constructor
        // is kept. Both sets are coloured, and a switch of layout needs no recolouring.
        QPalette palette = set[phase]->palette();
        palette.setColor(QPalette::WindowText, colour);
        set[phase]->setPalette(palette);
    }
}

void ReadoutControl::applyCaptions()
{
    for (int set = 0; set < 2; ++set) {
        // Each set is asked for its own captions, so the hidden one is filled too and is ready
        // when it is shown.
        names_[set]->setText(QString::fromStdString(model_.captionInSet(set, 1)));
        for (int phase = 0; phase < model_.valueCount(); ++phase)
            values_[set][phase]->setText(QString::fromStdString(model_.captionInSet(set, phase + 2)));
    }
}

} // namespace harlo
