// Before any Qt header: the block queue names a member "slots".
#include "TestRun.h"

#include "TestWindowForm.h"

#include "AppState.h"
#include "NotYetAvailable.h"
#include "NumberText.h"
#include "ProgramInfo.h"
#include "Prompt.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <exception>

namespace harlo {
namespace {

// A caption's position is also its button number: the constructor passes it to click, and reshow
// reads the model's cmdGraphics at the same index. Changing the order here alone would put
// captions on the wrong actions.
constexpr std::array<const char*, 6> ButtonCaptions{"Start", "Stop", "Power", "Report", "Pause", "Continue"};
// The readings are refreshed this often while the window is open.
constexpr int ReshowMs = 200;

} // namespace

// Keeps run and app by reference, so both must outlive the form. The last call to reshow fills the
// form at once instead of leaving it blank until the first timer tick.
TestWindowForm::TestWindowForm(TestRun& run, AppState& app, QWidget* parent) : QWidget(parent), run_(run), app_(app)
{
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = new QPushButton(QString::fromLatin1(ButtonCaptions[i]), this);
        connect(buttons_[i], &QPushButton::clicked, this, [this, i] { click(i); });
        buttons->addWidget(buttons_[i]);
    }
    layout->addLayout(buttons);
    auto* readings = new QGridLayout;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        captions_[i] = new QLabel(this);
        values_[i] = new QLabel(this);
        values_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        readings->addWidget(captions_[i], int(i), 0);
        readings->addWidget(values_[i], int(i), 1);
    }
    layout->addLayout(readings);
    latest_ = new QLabel(this);
    latest_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(latest_);
    progressCaption_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    layout->addWidget(progressCaption_);
    layout->addWidget(progress_);
    layout->addStretch();
    reshow_.setInterval(ReshowMs);
    connect(&reshow_, &QTimer::timeout, this, &TestWindowForm::reshow);
    reshow_.start();
    reshow();
}

// Rebuilds the whole text from the run's records at each call. The timer does not do this, since
// reshow leaves this label alone, so the text changes when a caller asks for it.
void TestWindowForm::showLatest()
{
    const AnalysisRecords& records = run_.records();
    const setup_struct& setup = app_.setup;
    // Load type 0 gives one line without a prefix; any other type gives three, "Phase A: " to
    // "Phase C: ", the letter being 'A' plus the index.
    const int phases = setup.load_type == 0 ? 1 : 3;
    QStringList lines;
    for (int p = 0; p < phases; ++p) {
        const QString phase = phases == 1 ? QString() : QStringLiteral("Phase %1: ").arg(QChar(u'A' + p));
        // A test_cat below 2 takes the electrical readings from the statistics; from 2 upwards the
        // lines come from the flicker output instead.
        if (setup.test_cat < 2) {
            const harlo_phase_values& v = records.stats.phase[p].values;
            lines << phase + QString::fromStdString(formatNumber(v.frequency, "0.00") + " Hz   " +
                                                    formatNumber(v.v_rms, "0.0") + " V   " +
                                                    formatNumber(v.i_rms, "0.000") + " A rms   " +
                                                    formatNumber(v.active_power * 1000.0f, "0.0") + " W   PF " +
                                                    formatNumber(v.power_factor, "0.000"));
        } else {
            const flicker_phase& f = records.output_f.phase[p];
            lines << phase + QString::fromStdString("Pst " + formatNumber(f.pst_rec.value, "0.000") + "   Plt " +
                                                    formatNumber(f.plt_rec.value, "0.000") + "   " +
                                                    formatNumber(f.last_rms, "0.0") + " V");
        }
    }
    latest_->setText(lines.join(QLatin1Char('\n')));
}

// Copies the model's state into the widgets, on each timer tick and after each click. A change in
// the run therefore appears within about 200 ms without the run having to signal it.
void TestWindowForm::reshow()
{
    const TestWindowModel& model = run_.window();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setVisible(model.cmdGraphics[i].Visible);
        buttons_[i]->setEnabled(model.cmdGraphics[i].Enabled);
    }
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const TestWindowModel::Reading& reading = model.Display0[i];
        // A row needs its name or its first value to be shown; text in the later entries alone
        // does not bring it up.
        const bool shown = reading.Visible && !(reading.Caption[0].empty() && reading.Caption[1].empty());
        captions_[i]->setVisible(shown);
        values_[i]->setVisible(shown);
        captions_[i]->setText(QString::fromStdString(reading.Caption[0]));
        QString value = QString::fromStdString(reading.Caption[1]);
        // Entry 0 is the name and entry 1 the first value; later ones are appended after three
        // spaces and empty ones skipped. Entries "U", "230.1", "", "229.8" give the value "230.1
        // 229.8".
        for (std::size_t phase = 2; phase < reading.Caption.size(); ++phase)
            if (!reading.Caption[phase].empty())
                value += QStringLiteral("   ") + QString::fromStdString(reading.Caption[phase]);
        values_[i]->setText(value);
    }
    progress_->setVisible(model.ProgressBar.Visible);
    progress_->setValue(model.ProgressBar.value);
    progressCaption_->setVisible(model.ProgressBar.Visible);
    progressCaption_->setText(QString::fromStdString(model.lblProgress[0].Caption));
    // Disabling the form disables its children too, whatever the loop above set; once it is
    // enabled again, each button returns to its own state.
    setEnabled(model.Enabled);
}

// A button's handling that fails leaves the test in the state it reached
// and says why.
void TestWindowForm::click(std::size_t button)
{
    // Qt does not support exceptions leaving a slot, so those derived from std::exception end here
    // as a message.
    try {
        switch (button) {
        case StartButton: run_.Start(); break;
        case StopButton: run_.Stop(); break;
        case PowerButton: run_.Power(); break;
        case ReportButton: report(); break;
        case PauseButton: run_.Pause(); break;
        case ContinueButton: run_.Continue(); break;
        default: break;
        }
    } catch (const std::exception& error) {
        Prompt::instance().message(QString::fromLatin1(ProgramInfo::Title), QString::fromLocal8Bit(error.what()),
                                   PromptButtons::Ok, PromptIcon::Information);
    }
    // Also reached after a failure, so the buttons show the resulting state without waiting for
    // the timer.
    reshow();
}

void TestWindowForm::report() { tellNotYetAvailable("The report window"); }

// The run decides: on false the event is ignored and Qt keeps the window open. Accepting only
// hides the form unless WA_DeleteOnClose is set, and the refresh timer goes on running.
void TestWindowForm::closeEvent(QCloseEvent* event)
{
    if (!run_.closeWindow()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace harlo
