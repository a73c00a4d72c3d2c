/*
 * Builds the calibration window and passes data both ways between its widgets and the
 * CalibrationProcedure. Clicks and finished edits go to the procedure, and the texts it returns
 * are written back into the boxes. The procedure in turn drives the readouts, chart and dialogs
 * through the CalibrationView overrides. The constructor creates the widgets first, then loads the
 * procedure, then sets the starting choices. The service boxes are different: their contents reach
 * the procedure when Calibrate is clicked.
 */
#include "frmCalibrate.h"

#include "CalibrationProcedure.h"
#include "ChartWidget.h"
#include "ColumnCaptions.h"
#include "Equipment.h"
#include "ReadoutControl.h"
#include "frmEntry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace harlo {
namespace {

// Point count given to the chart model at construction; setSeries passes the length of its own
// buffer.
constexpr int ChartPoints = 1000;

// Makes a titled frame with one radio button per text and stores the buttons in options by index.
// Sharing the frame as parent makes the buttons exclude each other without affecting other frames.
// Object names carry the index, so the third CT button is opCT_2.
template <std::size_t N>
QGroupBox* optionFrame(QWidget* parent, const QString& name, const QString& caption, const char* optionName,
                       const std::array<const char*, N>& texts, std::array<QRadioButton*, N>& options)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    auto* layout = new QVBoxLayout(frame);
    for (std::size_t i = 0; i < N; ++i) {
        options[i] = new QRadioButton(QString::fromLatin1(texts[i]), frame);
        options[i]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(optionName)).arg(i));
        layout->addWidget(options[i]);
    }
    return frame;
}

QLineEdit* box(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

// The procedure is kept by reference and must outlive the window. Widgets are owned by their Qt
// parents, so the stored pointers are never deleted here.
frmCalibrate::frmCalibrate(CalibrationProcedure& procedure, QWidget* parent)
    : QWidget(parent), procedure_(procedure)
{
    setObjectName(QStringLiteral("frmCalibrate"));
    setWindowTitle(QStringLiteral("Calibration"));
    auto* layout = new QGridLayout(this);

    auto* people = new QFormLayout;
    static constexpr std::array<const char*, 3> uiCaptions = {"Varrow serial number: ", "Power source info:",
                                                              "Calibrated by:"};
    for (int i = 0; i < 3; ++i) {
        txtUI_[i] = box(this, QStringLiteral("txtUI_%1").arg(i), i == 0 ? QStringLiteral("0") : QString());
        // The filter lets eventFilter select the whole text when the box gains focus.
        txtUI_[i]->installEventFilter(this);
        auto* label = new QLabel(QString::fromLatin1(uiCaptions[i]), this);
        // The names run from Label4 to Label6; the first label is kept because
        // applyEditionCaptions changes its text.
        label->setObjectName(QStringLiteral("Label%1").arg(4 + i));
        if (i == 0)
            Label4_ = label;
        people->addRow(label, txtUI_[i]);
        // textChanged also fires for setText, so texts filled in by loadChoices pass through
        // setUiText as well.
        connect(txtUI_[i], &QLineEdit::textChanged, this, [this, i](const QString& text) { procedure_.setUiText(i, text); });
    }
    layout->addLayout(people, 0, 0, 1, 2);
    layout->addWidget(buildSystemFrames(), 1, 0, 1, 2);

    auto* commands = new QHBoxLayout;
    Command1_ = new QPushButton(QStringLiteral("&Calibrate"), this);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command2_ = new QPushButton(QStringLiteral("&Accept"), this);
    Command2_->setObjectName(QStringLiteral("Command2"));
    // Accept stays disabled until Command1_Click finds that the procedure allows it.
    Command2_->setEnabled(false);
    connect(Command1_, &QPushButton::clicked, this, &frmCalibrate::Command1_Click);
    connect(Command2_, &QPushButton::clicked, this, &frmCalibrate::Command2_Click);
    commands->addWidget(Command1_);
    commands->addWidget(Command2_);
    commands->addStretch();
    layout->addLayout(commands, 2, 0, 1, 2);

    DBGrid1_ = new QTableView(this);
    DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1_->verticalHeader()->hide();
    DBGrid1_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGrid1_->setMinimumWidth(330);
    layout->addWidget(DBGrid1_, 0, 2, 3, 1);

    Display_A1_ = new ReadoutControl(ReadoutModel::Kind::Display_A, this);
    Display_A1_->setObjectName(QStringLiteral("Display_A1"));
    // Caption 1 holds the readout's title and caption 2 its value, which stays blank until the
    // procedure supplies one.
    Display_A1_->setCaption(1, " Card Serial #");
    Display_A1_->setCaption(2, "");
    Display_A2_ = new ReadoutControl(ReadoutModel::Kind::Display_A, this);
    Display_A2_->setObjectName(QStringLiteral("Display_A2"));
    Display_A2_->setPropertyText("label2_WH", "1700");
    Display_A2_->setCaption(1, " Base frequency after n iterations (Hz)");
    Display_A2_->setCaption(2, "");
    for (ReadoutControl* readout : {Display_A1_, Display_A2_})
        readout->setMinimumSize(420, 40);
    layout->addWidget(Display_A1_, 3, 0, 1, 3);
    layout->addWidget(Display_A2_, 4, 0, 1, 3);

    chartModel_.setSubsets(1);
    chartModel_.setPoints(ChartPoints);
    chartModel_.setSubsetColour(0, chart::Yellow);
    Pego_0_ = new chart::ChartWidget(chartModel_, this);
    Pego_0_->setObjectName(QStringLiteral("Pego_0"));
    Pego_0_->setMinimumSize(420, 180);
    layout->addWidget(Pego_0_, 5, 0, 1, 3);

    lblTrack_ = new QLabel(this);
    lblTrack_->setObjectName(QStringLiteral("lblTrack"));
    // A QLabel has no clicked signal, so presses on the track line are caught by the event filter.
    lblTrack_->installEventFilter(this);
    layout->addWidget(lblTrack_, 6, 0, 1, 3);
    // The service frame starts hidden and is revealed by a double click on the window.
    Frame2_ = buildServiceFrame();
    Frame2_->hide();
    layout->addWidget(Frame2_, 7, 0, 1, 3);

    // The procedure receives this view here, so every widget that the view methods touch must
    // already exist. loadChoices follows because it reads the texts and the grid from the
    // procedure.
    procedure_.load(*this);
    loadChoices();
    // The operator's path through the window: the three boxes, then
    // Calibrate; Accept joins it after a calibration.
    QWidget::setTabOrder(txtUI_[0], txtUI_[1]);
    QWidget::setTabOrder(txtUI_[1], txtUI_[2]);
    QWidget::setTabOrder(txtUI_[2], Command1_);
}

frmCalibrate::~frmCalibrate() = default;

// Builds the four option frames, the CT scale box and the two impedance value frames, then
// connects them. All connections use clicked, which setChecked does not emit, so a choice made in
// code must call its handler itself.
QGroupBox* frmCalibrate::buildSystemFrames()
{
    auto* frames = new QGroupBox(this);
    frames->setFlat(true);
    auto* layout = new QGridLayout(frames);
    fraHARLO_ = optionFrame<2>(frames, QStringLiteral("fraHARLO"), QStringLiteral("HARLO system"), "opHARLO_sys",
                               {"Single phase", "Three phase"}, opHARLO_sys_);
    auto* fraFreq = optionFrame<3>(frames, QStringLiteral("fraFreq"), QStringLiteral("Frequency"), "opFreq",
                                   {"50 Hz", "60 Hz", "400 Hz"}, opFreq_);
    // The 400 Hz button is hidden but keeps its place in the array and its connection, so the
    // index loops still cover three entries.
    opFreq_[2]->hide();
    auto* fraCT = optionFrame<4>(frames, QStringLiteral("fraCT"), QStringLiteral("CT source"), "opCT",
                                 {"Internal", "External on low range", "External on mid range", "External on high range"},
                                 opCT_);
    auto* scaleLine = new QHBoxLayout;
    auto* scaleLabel = new QLabel(QStringLiteral("Scale (Amps/Volt)"), fraCT);
    scaleLabel->setObjectName(QStringLiteral("lblR_2"));
    txtScale_ = box(fraCT, QStringLiteral("txtScale"));
    // The scale starts locked because the internal CT is the first choice; opCT_Click unlocks it
    // for the external ones.
    txtScale_->setEnabled(false);
    scaleLine->addWidget(scaleLabel);
    scaleLine->addWidget(txtScale_);
    // The cast relies on optionFrame giving its frame a QVBoxLayout; changing the layout type
    // there would break this line.
    static_cast<QVBoxLayout*>(fraCT->layout())->addLayout(scaleLine);
    auto* Frame1 = optionFrame<4>(frames, QStringLiteral("Frame1"), QStringLiteral("Impedance set up"), "optImp",
                                  {"No Qx power source", "External Lumet exists", "Lumet included in the Varrow",
                                   "Power Source with Programmable Impedance"},
                                  optImp_);
    layout->addWidget(fraHARLO_, 0, 0);
    layout->addWidget(fraFreq, 0, 1);
    layout->addWidget(fraCT, 1, 0);
    layout->addWidget(Frame1, 1, 1);
    fraImpVal_[0] = buildImpedanceValues(0);
    fraImpVal_[1] = buildImpedanceValues(1);
    // Both value frames share one grid cell, and opHARLO_sys_Click shows one while hiding the
    // other.
    layout->addWidget(fraImpVal_[0], 2, 0, 1, 2);
    layout->addWidget(fraImpVal_[1], 2, 0, 1, 2);

    for (int i = 0; i < 2; ++i)
        connect(opHARLO_sys_[i], &QRadioButton::clicked, this, [this, i] { opHARLO_sys_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(opFreq_[i], &QRadioButton::clicked, this, [this, i] { procedure_.setNominalFrequency(i); });
    for (int i = 0; i < 4; ++i) {
        connect(opCT_[i], &QRadioButton::clicked, this, [this, i] { opCT_Click(i); });
        connect(optImp_[i], &QRadioButton::clicked, this, [this, i] { procedure_.setImpedanceSetUp(i); });
    }
    // editingFinished reports the scale on Enter or when focus leaves, so half-typed numbers do
    // not reach the procedure.
    connect(txtScale_, &QLineEdit::editingFinished, this, [this] { procedure_.scaleEdited(txtScale_->text()); });
    return frames;
}

// Builds one set of impedance choices with its R and L boxes. Group 0 serves the single-phase
// system and group 1 the three-phase one.
QGroupBox* frmCalibrate::buildImpedanceValues(int group)
{
    auto* frame = new QGroupBox(group == 0 ? QStringLiteral("Impedance values") : QStringLiteral("Impedence values per phase"),
                                this);
    frame->setObjectName(QStringLiteral("fraImpVal_%1").arg(group));
    auto* layout = new QGridLayout(frame);
    static constexpr std::array<const char*, 4> names = {"European", "Japanese", "American", "Customer"};
    for (int k = 0; k < 4; ++k) {
        // Buttons of both groups share one index range: group 0 takes 0 to 3 and group 1 takes 4
        // to 7, so Japanese in group 1 is 4 * 1 + 1 = 5.
        const int i = 4 * group + k;
        optVal_[i] = new QRadioButton(QString::fromLatin1(names[k]), frame);
        optVal_[i]->setObjectName(QStringLiteral("optVal_%1").arg(i));
        // The first two choices are visible; American and Customer exist but are hidden.
        optVal_[i]->setVisible(k < 2);
        layout->addWidget(optVal_[i], 0, k);
        connect(optVal_[i], &QRadioButton::clicked, this, [this, i] { optVal_Click(i); });
    }
    txtR_[group] = box(frame, QStringLiteral("txtR_%1").arg(group));
    txtL_[group] = box(frame, QStringLiteral("txtL_%1").arg(group));
    layout->addWidget(new QLabel(QStringLiteral("R (mOhms)"), frame), 1, 0);
    layout->addWidget(txtR_[group], 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("L (uH)"), frame), 1, 2);
    layout->addWidget(txtL_[group], 1, 3);
    // The second argument tells the values apart: 0 for R and 1 for L, the same order as the pair
    // used in optVal_Click.
    connect(txtR_[group], &QLineEdit::editingFinished, this,
            [this, group] { procedure_.impedanceEdited(group, 0, txtR_[group]->text()); });
    connect(txtL_[group], &QLineEdit::editingFinished, this,
            [this, group] { procedure_.impedanceEdited(group, 1, txtL_[group]->text()); });
    return frame;
}

// Builds the service settings, filled from the procedure's fields as they stand at this moment. No
// signals are connected, so later edits stay in the widgets until readServiceBoxes copies them.
QGroupBox* frmCalibrate::buildServiceFrame()
{
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame2"));
    auto* layout = new QHBoxLayout(frame);
    txtPause_ = box(frame, QStringLiteral("txtPause"), procedure_.pauseText);
    txtmaxvolt_ = box(frame, QStringLiteral("txtmaxvolt"), procedure_.maxVoltText);
    txtFDura_ = box(frame, QStringLiteral("txtFDura"), procedure_.seekMinutesText);
    layout->addWidget(new QLabel(QStringLiteral("Pause (ms)"), frame));
    layout->addWidget(txtPause_);
    layout->addWidget(new QLabel(QStringLiteral("Max volt"), frame));
    layout->addWidget(txtmaxvolt_);
    layout->addWidget(new QLabel(QStringLiteral("F seek time (min)"), frame));
    layout->addWidget(txtFDura_);
    Check1_ = new QCheckBox(QStringLiteral("Entire buffer"), frame);
    Check1_->setObjectName(QStringLiteral("Check1"));
    Check1_->setChecked(procedure_.entireBuffer);
    Check2_ = new QCheckBox(QStringLiteral("A-B-C phase"), frame);
    Check2_->setObjectName(QStringLiteral("Check2"));
    Check2_->setChecked(procedure_.abcPhase);
    layout->addWidget(Check1_);
    layout->addWidget(Check2_);
    return frame;
}

// Puts the window into its starting state. The system, impedance value and CT handlers are called
// explicitly after setChecked, so that the procedure and the dependent boxes follow the checked
// button.
void frmCalibrate::loadChoices()
{
    auto* columns = new ColumnCaptions(
        {QStringLiteral("Chan"), QStringLiteral("Value"), QStringLiteral("DC"), QStringLiteral("Factor")}, this);
    columns->setSourceModel(&procedure_.grid());
    DBGrid1_->setModel(columns);
    for (int i = 0; i < 3; ++i)
        txtUI_[i]->setText(procedure_.uiText(i));
    opHARLO_sys_[0]->setChecked(true);
    opHARLO_sys_Click(0);
    // Both groups get their first choice, indexes 0 and 4, so the R and L boxes of the hidden
    // frame are filled before it is ever shown.
    optVal_[0]->setChecked(true);
    optVal_Click(0);
    optVal_[4]->setChecked(true);
    optVal_Click(4);
    // Frequency and impedance set-up have no dependent widgets here; the window reports them to
    // the procedure on a click.
    opFreq_[0]->setChecked(true);
    opCT_[0]->setChecked(true);
    opCT_Click(0);
    optImp_[0]->setChecked(true);
    applyEditionCaptions();
}

// Replaces the texts given at construction with those of the procedure, so the four impedance
// captions written in buildSystemFrames do not stay on screen.
void frmCalibrate::applyEditionCaptions()
{
    Label4_->setText(procedure_.serialCaption());
    fraHARLO_->setTitle(procedure_.systemCaption());
    for (int i = 0; i < 4; ++i)
        optImp_[i]->setText(procedure_.impedanceCaption(i));
}

// Index 1 means three phase. The visible value frame changes together with the procedure's
// setting, so the operator edits the values of the chosen system.
void frmCalibrate::opHARLO_sys_Click(int index)
{
    procedure_.setThreePhase(index == 1);
    fraImpVal_[0]->setVisible(index == 0);
    fraImpVal_[1]->setVisible(index == 1);
}

// The procedure returns the scale text that belongs to the chosen source. Writing it with setText
// does not emit editingFinished, so it is not sent back as an edit.
void frmCalibrate::opCT_Click(int index)
{
    const QString scale = procedure_.selectCt(index);
    txtScale_->setEnabled(index != 0);
    txtScale_->setText(scale);
}

// Takes an index from 0 to 7 and fills the boxes of the group it belongs to: index 5 goes to group
// 1, index 2 to group 0. The pair holds R first, then L.
void frmCalibrate::optVal_Click(int index)
{
    const std::array<QString, 2> pair = procedure_.selectImpedanceValues(index);
    const int group = index < 4 ? 0 : 1;
    txtR_[group]->setText(pair[0]);
    txtL_[group]->setText(pair[1]);
}

// Copies the texts unparsed; turning them into numbers is left to the procedure.
void frmCalibrate::readServiceBoxes()
{
    procedure_.pauseText = txtPause_->text();
    procedure_.maxVoltText = txtmaxvolt_->text();
    procedure_.seekMinutesText = txtFDura_->text();
    procedure_.entireBuffer = Check1_->isChecked();
    procedure_.abcPhase = Check2_->isChecked();
}

// Runs a calibration inside the click handler. The service settings must be copied first, or the
// run would use the earlier ones.
void frmCalibrate::Command1_Click()
{
    readServiceBoxes();
    procedure_.Calibrate();
    // The state is read again after each run, so a run that leaves nothing to accept also disables
    // the button.
    Command2_->setEnabled(procedure_.acceptEnabled());
    // Tab position 4: the stop after Calibrate.
    if (procedure_.acceptEnabled())
        QWidget::setTabOrder(Command1_, Command2_);
}

void frmCalibrate::Command2_Click() { procedure_.Accept(); }

void frmCalibrate::showTrack(const QString& text) { lblTrack_->setText(text); }

void frmCalibrate::showCardSerial(const QString& text) { Display_A1_->setCaption(2, text.toStdString()); }

// Replaces the title as well as the value, so the caption set at construction lasts until the
// first call.
void frmCalibrate::showBaseFrequency(const QString& name, const QString& value)
{
    Display_A2_->setCaption(1, name.toStdString());
    Display_A2_->setCaption(2, value.toStdString());
}

// Fixes the vertical axis symmetrically around zero and removes the old trace. With maxVolt 10 the
// axis runs from -10 to 10 and the step is 5, giving ticks at -10, -5, 0, 5 and 10.
void frmCalibrate::setupChart(double maxVolt)
{
    chartModel_.left.ScaleMode = chart::FixedRange;
    chartModel_.left.ManualMinY = -maxVolt;
    chartModel_.left.ManualMaxY = maxVolt;
    chartModel_.left.FixedDivisions = true;
    chartModel_.left.coarseStep = maxVolt / 2.0; // ticks every quarter of the range
    chartModel_.left.fineStep = maxVolt / 2.0;
    chartModel_.clearData();
    chartModel_.redraw();
    Pego_0_->refresh();
}

// Replaces the plotted data but keeps the axis, so setupChart has to set the range beforehand.
void frmCalibrate::setSeries(std::span<const float> volts)
{
    chartModel_.loadYData(volts.data(), int(volts.size()));
    chartModel_.redraw();
    Pego_0_->refresh();
}

// With an operator this blocks until the dialog is closed. Otherwise show returns at once and the
// local form is destroyed on leaving; its constructor has still read the equipment table and
// reported any error.
void frmCalibrate::showEquipment()
{
    Equipment form(procedure_.databaseFile(), this);
    // Without an operator there is nothing to edit, and no one to continue.
    if (frmEntry::promptsWithoutWindows())
        form.show();
    else
        form.exec();
}

// An empty result means that no value was given, and it is passed on unchanged.
std::optional<float> frmCalibrate::askReferenceValue(int row) { return frmEntry::ask(row, this); }

// Handles pending events while the caller is still running, which lets the window repaint and a
// press on the track line arrive during a long calibration.
void frmCalibrate::refresh() { QApplication::processEvents(); }

// Reveals the service settings; they stay visible, as no handler here hides them again.
void frmCalibrate::mouseDoubleClickEvent(QMouseEvent* event)
{
    Frame2_->show();
    QWidget::mouseDoubleClickEvent(event);
}

// The procedure is unloaded while the window and its widgets still exist, and the close is then
// accepted in every case.
void frmCalibrate::closeEvent(QCloseEvent* event)
{
    procedure_.unload();
    event->accept();
}

// Watches the track line and the three text boxes. Events are acted on but not consumed, so the
// widgets still handle them normally.
bool frmCalibrate::eventFilter(QObject* watched, QEvent* event)
{
    // Any mouse button pressed on the track line asks the procedure to stop its seek.
    if (watched == lblTrack_ && event->type() == QEvent::MouseButtonPress)
        procedure_.stopSeek();
    for (QLineEdit* box : txtUI_) {
        // The selection is queued because a focusing mouse click places the cursor after FocusIn,
        // which would clear a selection made right away.
        if (watched == box && event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace harlo
