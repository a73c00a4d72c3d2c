// Before any Qt header: the block queue names a member "slots".
#include "TestRun.h"

#include "frmFlicker.h"

#include "AppState.h"
#include "ChartWidget.h"
#include "NotYetAvailable.h"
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
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace harlo {
namespace {

// The left column: the readings frames, the test's readouts, the brand's
// picture and the test information, in twips; the inrush cells and message
// lines stand in the chart area.
constexpr int ColumnTwips = 3360;
const QRect FrameTwips{60, 0, 3210, 5100};
const QRect ImageTwips{150, 6400, 3165, 1000};
const QRect InfoTwips{150, 7500, 3165, 2200};
constexpr int ColumnHeightTwips = 9800;
constexpr std::array<int, 1> LinesBetweenCharts{5};
constexpr std::array<int, 2> LinesUnderCharts{6, 4};
constexpr std::array<int, 6> InrushCells{7, 8, 9, 10, 11, 12};
constexpr int MessageLineTwips = 285;
constexpr int LegendReportItem = 0;

int pixels(int twips) { return twips / TwipsPerPixel; }

QLabel* namedLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

frmFlicker::frmFlicker(TestRun& run, AppState& app, SetupState& setupState, ReportWindowSeam* report,
                       QWidget* parent)
    : QWidget(parent), run_(run), app_(app), setupState_(setupState), report_(report),
      model_(run.flickerWindow()), reshow_([this] { redrawCharts(); }, this), legend_(app, this)
{
    setObjectName(QStringLiteral("frmFlicker"));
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

frmFlicker::~frmFlicker() = default;

QPushButton* frmFlicker::cmdGraphics(std::size_t index) const { return buttons_->button(index); }

QWidget* frmFlicker::makeTopRow()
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
    const auto slid = [this](auto action) {
        return [this, action](int value) {
            action(value);
            refresh();
        };
    };
    slider_ = new RecallSliderBar({slid([this](int position) { run_.slider().Scroll(position); }),
                                   slid([this](int position) { run_.slider().Change(position); }),
                                   slid([this](int button) { run_.slider().cmdMove_Click(button); })},
                                  row);
    layout->addWidget(slider_, 2);
    return row;
}

QWidget* frmFlicker::makeLeftColumn()
{
    left_ = new QWidget(this);
    left_->setFixedSize(pixels(ColumnTwips), pixels(ColumnHeightTwips));
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        frames_[i] = new QGroupBox(QStringLiteral("Data for this window"), left_);
        frames_[i]->setObjectName(QStringLiteral("FraGraphics%1").arg(i + 1));
        frames_[i]->setGeometry(fromTwips(FrameTwips));
    }
    readouts_ = std::make_unique<WindowReadouts>(TestWindowDesign::frmFlicker, model_, [this](const std::string& c) {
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

QWidget* frmFlicker::makeChartArea()
{
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const std::array<const char*, 3> names{"cmbTop", "cmbBot", "cmbPhase"};
    for (std::size_t i = 0; i < combos_.size(); ++i) {
        combos_[i] = new QComboBox(area);
        combos_[i]->setObjectName(QString::fromLatin1(names[i]));
        combos_[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    connect(cmbTop(), &QComboBox::activated, this, &frmFlicker::selectTop);
    connect(cmbBot(), &QComboBox::activated, this, &frmFlicker::selectBottom);
    connect(cmbPhase(), &QComboBox::activated, this, &frmFlicker::pickPhase);
    topLegend_ = new QPushButton(QStringLiteral("Legend"), area);
    topLegend_->setObjectName(QStringLiteral("cmdTopLegend"));
    botLegend_ = new QPushButton(QStringLiteral("Legend"), area);
    botLegend_->setObjectName(QStringLiteral("cmdBotLegend"));
    connect(topLegend_, &QPushButton::clicked, this, [this] {
        if (const std::optional<int16_t> kind = FlickerSelectors::topLegendKind(model_.TopChartKind))
            legend_.show(*kind);
    });
    connect(botLegend_, &QPushButton::clicked, this,
            [this] { legend_.show(FlickerSelectors::bottomLegendKind(model_.cmbBot.ListIndex)); });

    const auto row = [&](std::initializer_list<QWidget*> widgets) {
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets)
            line->addWidget(w);
        line->addStretch();
        layout->addLayout(line);
    };
    const auto messageRow = [&](auto lines) {
        auto* line = new QHBoxLayout;
        for (int index : lines) {
            ReadoutControl* control = readouts_->control("Display0", index);
            control->setParent(area);
            control->setMinimumHeight(pixels(MessageLineTwips));
            line->addWidget(control, 1);
        }
        layout->addLayout(line);
    };
    row({cmbTop(), cmbPhase(), topLegend_});
    for (std::size_t i = 0; i < top_.size(); ++i) {
        top_[i] = new chart::ChartWidget(model_.PegoT[i], area);
        top_[i]->setObjectName(QStringLiteral("PegoT_%1").arg(i));
        layout->addWidget(top_[i], 1);
    }
    messageRow(LinesBetweenCharts);
    row({cmbBot(), botLegend_});
    for (std::size_t i = 0; i < bottom_.size(); ++i) {
        bottom_[i] = new chart::ChartWidget(model_.PegoB[i], area);
        bottom_[i]->setObjectName(QStringLiteral("PegoB_%1").arg(i));
        layout->addWidget(bottom_[i], 1);
    }
    messageRow(InrushCells);
    for (int line : LinesUnderCharts)
        messageRow(std::array{line});
    return area;
}

void frmFlicker::load()
{
    boxes_->load();
    showBrand(*this, *image_, app_.defaults.HelpFileName);
    refresh();
}

void frmFlicker::unload()
{
    reshow_.cancel();
    legend_.unload();
}

void frmFlicker::apply(const FlickerSelectors::Choice& choice)
{
    if (!choice.changed)
        return;
    if (choice.legend == FlickerSelectors::Legend::Unload)
        legend_.unload();
    else if (choice.legend == FlickerSelectors::Legend::Reload && legend_.shown())
        legend_.reload(choice.legendKind);
    if (choice.redraw)
        reshow_.request();
    refresh();
}

void frmFlicker::selectTop(int item) { apply(FlickerSelectors::selectTop(model_, item, app_.TestStatus)); }
void frmFlicker::selectBottom(int item) { apply(FlickerSelectors::selectBottom(model_, item, app_.TestStatus)); }

// The phase of the waveform and per-window charts.
void frmFlicker::pickPhase(int item)
{
    const int16_t phase = int16_t(std::max(item, 0));
    if (phase == model_.PlotPhase)
        return;
    model_.cmbPhase.ListIndex = item;
    model_.SelPhase = phase;
    model_.PlotPhase = phase;
    apply({true, FlickerSelectors::Legend::Keep, 0, app_.TestStatus > 5});
}

void frmFlicker::selectPhase(int phase)
{
    pickPhase(phase);
    redrawCharts();
}

void frmFlicker::selectBottomChart(int index)
{
    selectBottom(index);
    redrawCharts();
}

chart::ChartModel& frmFlicker::topChart() { return model_.shownTopChart(); }
chart::ChartModel& frmFlicker::bottomChart() { return model_.shownBottomChart(); }

void frmFlicker::enableReportAndStart()
{
    model_.cmdGraphics[ReportButton].Enabled = true;
    model_.cmdGraphics[StartButton].Enabled = true;
    refresh();
}

void frmFlicker::refreshSelectors()
{
    const std::array<const TestWindowModel::Selector*, 3> selectors{&model_.cmbTop, &model_.cmbBot, &model_.cmbPhase};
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
    topLegend_->setEnabled(FlickerSelectors::topLegendEnabled(model_));
}

void frmFlicker::refresh()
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
    boxes_->setEditable(model_.uiEnabled && app_.TestMode == 2);
    setEnabled(model_.Enabled);
}

// The reshow tick: the charts of the current results as the selections
// now want them.
void frmFlicker::redrawCharts()
{
    run_.redisplayFlicker();
    refresh();
}

// Every button first has the acquisition cut its flicker blocks afresh.
void frmFlicker::click(std::size_t button)
{
    const auto shown = qScopeGuard([this] { refresh(); });
    run_.rearmFlickerRing();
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

// The report writer chooses its charts itself; the window shows the RMS
// voltage of the window again afterwards.
void frmFlicker::report()
{
    if (!report_) {
        tellNotYetAvailable("The report window");
        return;
    }
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto pointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        report_->setTest(app_.CurrentTestNum, this);
        report_->showOnTop();
        model_.cmdGraphics[ReportButton].Enabled = false;
        model_.cmdGraphics[StartButton].Enabled = false;
        if (app_.objMainForm)
            app_.objMainForm->menus().setEnabled("mnuFileClose", false);
        refresh();
        report_->GeneratReport();
    }
    model_.BottomChartKind = -1;
    selectBottom(LegendReportItem);
}

void frmFlicker::closeEvent(QCloseEvent* event)
{
    if (!run_.closeWindow()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace harlo
