/*
 * Builds the tuning window and passes its choices to a FrequencyTuning object, which does the
 * seeking and storing. The constructor lays out the widgets, hooks itself into that object's
 * change callback, loads it and draws the first state. A seek copies the checked options into the
 * object just before it starts, and results come back through refresh(), which reads the object
 * afresh and keeps no copy. Closing the window unloads the object and then unhooks the callback.
 */
#include "frmMian.h"

#include "FrequencyTuning.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace harlo {
namespace {

// Appends the index after an underscore, so "OptFreq" with 2 gives the object name "OptFreq_2".
QString indexed(const char* name, int index) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index); }

// A frame of option buttons, one a line, the default one checked.
template <std::size_t N>
QGroupBox* optionFrame(int frameIndex, const QString& caption, const char* name, const std::array<const char*, N>& texts,
                       int checked, std::array<QRadioButton*, N>* buttons = nullptr)
{
    // The frame starts without a parent and gets one when the window's layout takes it in. The
    // buttons become children of the frame through its own layout, which makes them exclusive
    // within this frame and independent of the other frames.
    auto* frame = new QGroupBox(caption);
    frame->setObjectName(indexed("Frame1", frameIndex));
    auto* layout = new QVBoxLayout(frame);
    for (std::size_t i = 0; i < N; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(texts[i]));
        option->setObjectName(indexed(name, int(i)));
        // An index outside 0 to N-1 leaves the whole frame unchecked.
        option->setChecked(int(i) == checked);
        layout->addWidget(option);
        if (buttons)
            (*buttons)[i] = option;
    }
    return frame;
}

QLabel* caption(int index, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(indexed("lblCap", index));
    return label;
}

} // namespace

frmMian::frmMian(FrequencyTuning& tuning, QWidget* parent) : QWidget(parent), tuning_(tuning)
{
    setObjectName(QStringLiteral("frmMian"));
    setWindowTitle(QStringLiteral("Frequency tuning for HARLO"));

    // The size follows FamilyOptions, and optionFrame deduces one N from both this array and
    // OptFreq_, so a family added without resizing OptFreq_ fails to compile.
    std::array<const char*, FrequencyTuning::FamilyOptions.size()> families {};
    for (std::size_t i = 0; i < families.size(); ++i)
        families[i] = FrequencyTuning::FamilyOptions[i].caption;
    // Families count from 1 and buttons from 0: family 3 checks button 2. cmdFind_Click adds the 1
    // back.
    auto* cards = optionFrame(0, QStringLiteral("A/D Card Base Frequency"), "OptFreq", families,
                              int(tuning_.family) - 1, &OptFreq_);
    // Families not offered are hidden rather than left out, so each button's position still gives
    // its family number.
    for (std::size_t i = 0; i < families.size(); ++i) {
        if (!FrequencyTuning::FamilyOptions[i].offered)
            OptFreq_[i]->hide();
    }
    // The seek always tracks 50 Hz: the source frequency is only shown.
    auto* source = optionFrame<3>(1, QStringLiteral("Tuning Source Frequency"), "OptSFreq",
                                  {"50 Hz", "60 Hz", "400 Hz"}, 0);
    auto* duration = optionFrame<3>(2, QStringLiteral("Frequency seeking duration"), "Opttime",
                                    {"1 minute", "2 minutes", "5 minutes"}, 1, &Opttime_);

    value_ = caption(3, QString());
    iterations_ = caption(4, QString());
    value_->setMinimumWidth(110);
    value_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    iterations_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* results = new QGridLayout;
    results->addWidget(caption(5, QStringLiteral("Frequency found (Hz) :")), 0, 0);
    results->addWidget(value_, 0, 1);
    results->addWidget(caption(6, QStringLiteral("Iteration number (1/sec) :")), 1, 0);
    results->addWidget(iterations_, 1, 1);

    cmdFind_ = new QPushButton(QStringLiteral("Seek now"));
    cmdFind_->setObjectName(QStringLiteral("cmdFind"));
    auto* cmdstop = new QPushButton(QStringLiteral("Stop seeking"));
    cmdstop->setObjectName(QStringLiteral("cmdstop"));
    cmdUpdate_ = new QPushButton(QStringLiteral("Update database"));
    cmdUpdate_->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate_->setVisible(!tuning_.calMode());
    auto* commands = new QHBoxLayout;
    commands->addWidget(cmdFind_);
    commands->addWidget(cmdstop);
    commands->addWidget(cmdUpdate_);

    auto* options = new QHBoxLayout;
    options->addWidget(cards);
    options->addWidget(source);
    options->addWidget(duration);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(results);
    layout->addLayout(commands);

    connect(cmdFind_, &QPushButton::clicked, this, &frmMian::cmdFind_Click);
    connect(cmdstop, &QPushButton::clicked, this, &frmMian::cmdstop_Click);
    connect(cmdUpdate_, &QPushButton::clicked, this, &frmMian::cmdUpdate_Click);
    // The callback captures this window, so it must be cleared before the window goes away;
    // closeEvent does that. It is set after the labels and buttons exist, because refresh() uses
    // them.
    tuning_.changed = [this] { refresh(); };
    tuning_.load();
    refresh();
}

void frmMian::refresh()
{
    // The test is on whether a value is present, not on the number itself: a found 0 would show as
    // "0", while no result blanks both labels.
    const std::optional<int32_t> found = tuning_.found();
    value_->setText(found ? QString::number(*found) : QString());
    iterations_->setText(found ? QString::number(tuning_.iterations()) : QString());
    cmdUpdate_->setEnabled(tuning_.canUpdate());
    // repaint() draws at once instead of queueing a paint event, so progress shows even while a
    // seek keeps the event loop from running.
    value_->repaint();
    iterations_->repaint();
}

void frmMian::cmdFind_Click()
{
    // Entries stand in the order of the duration captions: button 2, "5 minutes", gives 5.0.
    static constexpr std::array<double, 3> minutes = {1.0, 2.0, 5.0};
    for (std::size_t i = 0; i < OptFreq_.size(); ++i) {
        if (OptFreq_[i]->isChecked())
            tuning_.family = int32_t(i) + 1;
    }
    for (std::size_t i = 0; i < Opttime_.size(); ++i) {
        if (Opttime_[i]->isChecked())
            tuning_.minutes = minutes[i];
    }
    // Disabled until seek() returns, so that a click handled during the seek cannot start a second
    // one inside it.
    cmdFind_->setEnabled(false);
    tuning_.seek();
    cmdFind_->setEnabled(true);
    refresh();
}

void frmMian::cmdstop_Click() { tuning_.stopSeeking(); }

void frmMian::cmdUpdate_Click() { tuning_.updateDatabase(); }

void frmMian::closeEvent(QCloseEvent* event)
{
    // Unloading comes before the callback is cleared, so a change reported while unloading still
    // reaches the labels.
    tuning_.unload();
    tuning_.changed = nullptr;
    QWidget::closeEvent(event);
}

} // namespace harlo
