// Before any Qt header: the block queue names a member "slots".
#include "TestRun.h"

#include "frmGraphics.h"

#include "AppState.h"
#include "ChartWidget.h"
#include "NotYetAvailable.h"
#include "Paths.h"
#include "ReadoutControl.h"
#include "RecallSliderBar.h"
#include "ReportWindowSeam.h"
#include "ScreenUnits.h"
#include "SetupState.h"
#include "TestButtonBar.h"
#include "TestInfoBoxes.h"
#include "WindowLook.h"
#include "WindowReadouts.h"
#include "frmHARLOMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace harlo {
namespace {

constexpr int32_t Green = 65280;
// The left column: the readings frames, the test's readouts, the brand's
// picture and the test information, in twips.
constexpr int ColumnTwips = 3360;
const QRect FrameTwips{60, 0, 3210, 4740};
const QRect ImageTwips{150, 6300, 3165, 1000};
const QRect InfoTwips{150, 7400, 3165, 2200};
constexpr int ColumnHeightTwips = 9700;
// Message lines 4 to 8 lie between and under the charts.
constexpr std::array<int, 3> LinesBetweenCharts{5, 7, 8};
constexpr std::array<int, 2> LinesUnderCharts{6, 4};
constexpr int MessageLineTwips = 285;

int pixels(int twips) { return twips / TwipsPerPixel; }

QLabel* namedLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}


} // namespace

frmGraphics::frmGraphics(TestRun& run, AppState& app, SetupState& setupState, ReportWindowSeam* report,
                         QWidget* parent)
    : QWidget(parent), run_(run), app_(app), setupState_(setupState), report_(report),
      model_(run.harmonicsWindow()), reshow_([this] { redrawCharts(); }, this), legend_(app, this)
{
    setObjectName(QStringLiteral("frmGraphics"));
    setWindowTitle(QString::fromLatin1(Caption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(makeTopRow());
    auto* body = new QHBoxLayout;
    body->addWidget(makeLeftColumn(), 0, Qt::AlignTop);
    body->addWidget(makeChartArea(), 1);
    layout->addLayout(body, 1);
    refresh();
}

frmGraphics::~frmGraphics() = default;

QPushButton* frmGraphics::cmdGraphics(std::size_t index) const { return buttons_->button(index); }

QWidget* frmGraphics::makeTopRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    buttons_ = new TestButtonBar([this](std::size_t button) { click(button); }, row);
    layout->addWidget(buttons_);
    const std::array<const char*, 4> graphics{"Progress:", "% complete", "Win. #", "of"};
    for (std::size_t i = 0; i < lblGraphics_.size(); ++i)
        lblGraphics_[i] = namedLabel(QString::fromLatin1(graphics[i]), QStringLiteral("lblGraphics_%1").arg(i), row);
    // Room for the largest figures each shows: a percentage, a window
    // number, a day's windows.
    const std::array<const char*, 3> widest{"100.00", "8640000", "8640000"};
    for (std::size_t i = 0; i < lblProgress_.size(); ++i) {
        lblProgress_[i] = namedLabel(QString(), QStringLiteral("lblProgress_%1").arg(i), row);
        lblProgress_[i]->setMinimumWidth(lblProgress_[i]->fontMetrics().horizontalAdvance(QLatin1String(widest[i])));
    }
    progress_ = new QProgressBar(row);
    progress_->setObjectName(QStringLiteral("ProgressBar"));
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    layout->addWidget(lblGraphics_[0]);
    layout->addWidget(lblProgress_[0]);
    layout->addWidget(lblGraphics_[1]);
    layout->addWidget(progress_, 1);
    layout->addWidget(lblGraphics_[2]);
    layout->addWidget(lblProgress_[1]);
    layout->addWidget(lblGraphics_[3]);
    layout->addWidget(lblProgress_[2]);
    slider_ = new RecallSliderBar({[this](int position) {
                                       run_.slider().Scroll(position);
                                       refresh();
                                   },
                                   [this](int position) {
                                       run_.slider().Change(position);
                                       refresh();
                                   },
                                   [this](int button) {
                                       run_.slider().cmdMove_Click(button);
                                       refresh();
                                   }},
                                  row);
    layout->addWidget(slider_, 2);
    return row;
}

QWidget* frmGraphics::makeLeftColumn()
{
    left_ = new QWidget(this);
    left_->setFixedSize(pixels(ColumnTwips), pixels(ColumnHeightTwips));
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        frames_[i] = new QGroupBox(QStringLiteral("Data for this window"), left_);
        frames_[i]->setObjectName(QStringLiteral("FraGraphics%1").arg(i + 1));
        frames_[i]->setGeometry(fromTwips(FrameTwips));
    }
    readouts_ = std::make_unique<WindowReadouts>(TestWindowDesign::frmGraphics, model_, [this](const std::string& c) {
        for (QGroupBox* frame : frames_)
            if (frame->objectName().toStdString() == c)
                return static_cast<QWidget*>(frame);
        return left_;
    });
    image_ = new QLabel(left_);
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setGeometry(fromTwips(ImageTwips));
    image_->setAlignment(Qt::AlignCenter);
    boxes_ = new TestInfoBoxes(app_.setup, [this] { setupState_.SetupStored = false; }, left_);
    boxes_->setGeometry(fromTwips(InfoTwips));
    return left_;
}

QWidget* frmGraphics::makeChartArea()
{
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const std::array<const char*, 5> names{"cmbTop", "cmbBot", "cmbPhase", "cmbHarm", "cmbRMS"};
    const std::array<HarmonicsSelector, 5> selectors{HarmonicsSelector::Top, HarmonicsSelector::Bottom,
                                                     HarmonicsSelector::Phase, HarmonicsSelector::Harmonic,
                                                     HarmonicsSelector::Parameter};
    for (std::size_t i = 0; i < combos_.size(); ++i) {
        combos_[i] = new QComboBox(area);
        combos_[i]->setObjectName(QString::fromLatin1(names[i]));
        combos_[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        connect(combos_[i], &QComboBox::activated, this, [this, s = selectors[i]](int index) { select(s, index); });
    }
    topLegend_ = new QPushButton(QStringLiteral("Legend"), area);
    topLegend_->setObjectName(QStringLiteral("cmdTopLegend"));
    botLegend_ = new QPushButton(QStringLiteral("Legend"), area);
    botLegend_->setObjectName(QStringLiteral("cmdBotLegend"));
    connect(topLegend_, &QPushButton::clicked, this, [this] { selection().cmdTopLegend_Click(); });
    connect(botLegend_, &QPushButton::clicked, this, [this] { selection().cmdBotLegend_Click(); });

    auto* topRow = new QHBoxLayout;
    topRow->addWidget(cmbTop());
    topRow->addWidget(cmbPhase());
    topRow->addWidget(topLegend_);
    topRow->addStretch();
    layout->addLayout(topRow);
    for (std::size_t i = 0; i < top_.size(); ++i) {
        top_[i] = new chart::ChartWidget(model_.PegoT[i], area);
        top_[i]->setObjectName(QStringLiteral("PegoT_%1").arg(i));
        layout->addWidget(top_[i], 1);
    }
    const auto messageRow = [&](auto lines) {
        auto* row = new QHBoxLayout;
        for (int line : lines) {
            ReadoutControl* control = readouts_->control("Display0", line);
            control->setParent(area);
            control->setFixedHeight(pixels(MessageLineTwips));
            control->installEventFilter(this);
            row->addWidget(control, 1);
        }
        return row;
    };
    layout->addLayout(messageRow(LinesBetweenCharts));
    auto* bottomRow = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cmbBot(), cmbHarm(), cmbRMS(), botLegend_})
        bottomRow->addWidget(w);
    bottomRow->addStretch();
    layout->addLayout(bottomRow);
    for (std::size_t i = 0; i < bottom_.size(); ++i) {
        bottom_[i] = new chart::ChartWidget(model_.PegoB[i], area);
        bottom_[i]->setObjectName(QStringLiteral("PegoB_%1").arg(i));
        layout->addWidget(bottom_[i], 1);
    }
    for (int line : LinesUnderCharts)
        layout->addLayout(messageRow(std::array{line}));
    return area;
}

// A message line is as wide as the charts; its value covers its name.
bool frmGraphics::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        if (auto* line = qobject_cast<ReadoutControl*>(watched))
            line->setPropertyText("label2_WH", std::to_string(static_cast<QResizeEvent*>(event)->size().width() *
                                                              TwipsPerPixel));
    return QWidget::eventFilter(watched, event);
}

void frmGraphics::load()
{
    boxes_->load();
    colourReadouts();
    showBrand();
    refresh();
}

void frmGraphics::unload()
{
    reshow_.cancel();
    legend_.unload();
}

// Values shown in green: the test number and start time, the frequency, and
// the readings of the load type's frame.
void frmGraphics::colourReadouts()
{
    const auto green = [](TestWindowModel::Reading& reading) { reading.Color.fill(Green); };
    model_.Display3A[0].Color[0] = Green;
    if (app_.setup.load_type == 0) {
        for (std::size_t i = 0; i <= 8; ++i)
            model_.Display1[i].Color[0] = Green;
    } else {
        if (ReadoutControl* phases = readouts_->control("display2", 0))
            for (int phase = 0; phase < 3; ++phase)
                phases->setValueColor(phase, Green);
        for (std::size_t i = 0; i <= 8; ++i)
            green(model_.Display3B[i]);
        model_.Display3A[1].Color[0] = Green;
    }
    model_.Display0[0].Color[0] = Green;
    model_.Display0[3].Color[0] = Green;
}

// The brand's picture and icon; a picture that is missing is left out.
void frmGraphics::showBrand() { harlo::showBrand(*this, *image_, app_.defaults.HelpFileName); }

// The window's own selections redraw it and keep its legend.
HarmonicsSelection frmGraphics::selection() { return HarmonicsSelection(model_, app_, *this); }

void frmGraphics::select(HarmonicsSelector selector, int index)
{
    selection().select(selector, index);
    refresh();
}

void frmGraphics::selectPhase(int phase)
{
    selection().select(HarmonicsSelector::Phase, phase);
    redrawCharts();
}

void frmGraphics::selectBottomChart(int index)
{
    selection().select(HarmonicsSelector::Bottom, index);
    redrawCharts();
}

chart::ChartModel& frmGraphics::topChart() { return model_.shownTopChart(); }
chart::ChartModel& frmGraphics::bottomChart() { return model_.shownBottomChart(); }

void frmGraphics::enableReportAndStart()
{
    model_.cmdGraphics[ReportButton].Enabled = true;
    model_.cmdGraphics[StartButton].Enabled = true;
    refresh();
}

void frmGraphics::refreshSelectors()
{
    const std::array<const TestWindowModel::Selector*, 5> selectors{&model_.cmbTop, &model_.cmbBot, &model_.cmbPhase,
                                                                    &model_.cmbHarm, &model_.cmbRMS};
    for (std::size_t i = 0; i < combos_.size(); ++i) {
        QComboBox& combo = *combos_[i];
        const TestWindowModel::Selector& selector = *selectors[i];
        const QSignalBlocker quiet(combo);
        if (combo.count() != selector.ListCount()) {
            combo.clear();
            for (const std::string& item : selector.items)
                combo.addItem(QString::fromStdString(item));
        }
        combo.setCurrentIndex(selector.ListIndex);
        combo.setVisible(selector.Visible);
    }
    topLegend_->setVisible(model_.cmdTopLegendVisible);
    topLegend_->setEnabled(model_.cmdTopLegendEnabled);
    botLegend_->setEnabled(model_.cmdBotLegendEnabled);
}

void frmGraphics::refresh()
{
    buttons_->showFrom(model_.cmdGraphics);
    readouts_->refresh();
    frames_[0]->setVisible(model_.FraGraphics1);
    frames_[1]->setVisible(model_.FraGraphics2);
    frames_[2]->setVisible(model_.FraGraphics3);
    image_->setVisible(model_.Image1);
    refreshSelectors();
    for (std::size_t i = 0; i < top_.size(); ++i)
        top_[i]->setVisible(model_.PegoT[i].Visible);
    for (std::size_t i = 0; i < bottom_.size(); ++i)
        bottom_[i]->setVisible(model_.PegoB[i].Visible);
    for (chart::ChartWidget* chart : top_)
        if (!chart->isHidden())
            chart->refresh();
    for (chart::ChartWidget* chart : bottom_)
        if (!chart->isHidden())
            chart->refresh();
    for (std::size_t i = 0; i < lblGraphics_.size(); ++i)
        lblGraphics_[i]->setVisible(model_.lblGraphics[i]);
    for (std::size_t i = 0; i < lblProgress_.size(); ++i) {
        lblProgress_[i]->setVisible(model_.lblProgress[i].Visible);
        lblProgress_[i]->setText(QString::fromStdString(model_.lblProgress[i].Caption));
    }
    progress_->setVisible(model_.ProgressBar.Visible);
    progress_->setValue(model_.ProgressBar.value);
    slider_->showFrom(model_.Slider, model_.cmdMove);
    // enable_UI: the test information is edited only for a live test.
    boxes_->setEditable(model_.uiEnabled && app_.TestMode == 2);
    setEnabled(model_.Enabled);
}

// The reshow tick: the charts and message lines of the current results, as
// the selections now want them.
void frmGraphics::redrawCharts()
{
    run_.redisplay();
    refresh();
}

void frmGraphics::click(std::size_t button)
{
    const auto shown = qScopeGuard([this] { refresh(); });
    switch (button) {
    case StartButton: run_.Start(); break;
    case StopButton: run_.Stop(); break;
    case PowerButton: run_.Power(); break;
    case ReportButton: report(); break;
    case PauseButton: run_.Pause(); break;
    case ContinueButton: run_.Continue(); break;
    default: break;
    }
}

// The report shows the highest peak current waveform and the highest
// current harmonics; the report window enables nothing of this window again.
void frmGraphics::report()
{
    if (!report_) {
        tellNotYetAvailable("The report window");
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto pointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    report_->setTest(app_.CurrentTestNum, this);
    selection().select(HarmonicsSelector::Top, 1);
    selection().select(HarmonicsSelector::Bottom, 2);
    report_->showOnTop();
    model_.cmdGraphics[ReportButton].Enabled = false;
    model_.cmdGraphics[StartButton].Enabled = false;
    if (app_.objMainForm)
        app_.objMainForm->menus().setEnabled("mnuFileClose", false);
    refresh();
    report_->GeneratReport();
}

void frmGraphics::closeEvent(QCloseEvent* event)
{
    if (!run_.closeWindow()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace harlo
