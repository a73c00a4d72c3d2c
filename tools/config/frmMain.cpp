/*
 * Builds the calibration window in code, fills it from the current calibration and hands changes
 * to CalibrationEditor. build() makes and connects the widgets, then load() puts the record and
 * the captions in them. Which field a channel or impedance box stands for is worked out at the
 * time of writing, from the channel list and the region buttons, so choosing another one must
 * refill the boxes too. Filling runs under a WriteThrough::Loading guard on boxes_, which sets
 * text put in by the program apart from text the user types.
 */
#include "frmMain.h"

#include "CalibrationFields.h"
#include "ControlNames.h"
#include "CurrentRanges.h"
#include "EditorLabels.h"
#include "Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace harlo {
namespace {

namespace cf = db::calibration_field;

QGroupBox* frame(const char* name, const QString& caption)
{
    return named(new QGroupBox(caption), QLatin1String(name));
}

// "Chan 3 - Phase 1 Low range current": each input named by the range it
// carries.
QString channelCaption(int channel)
{
    // Range 0 is the voltage input, other values are current ranges. The phase counts from 1 by
    // whole division: with four inputs a phase, channel 5 would give 5 / 4 + 1 = 2.
    const int range = inputRange(channel);
    QString part = QStringLiteral("Voltage");
    if (range != 0) {
        // The size goes along with the pointer, so the word need not end in a zero byte.
        part = QString::fromLatin1(rangeWord(range).data(), qsizetype(rangeWord(range).size())) + " range current";
        part[0] = part[0].toUpper();
    }
    return QStringLiteral("Chan %1 - Phase %2 %3").arg(channel).arg(channel / kPhaseInputs + 1).arg(part);
}

// The captions of destination.harlo, by the control they relabel.
struct DestinationKey {
    // Looked up as it stands, with the blank and the equals sign, so it must equal a key of
    // destinationCaptions() exactly.
    const char* key;
    // An object name for findChild(), so it must be the one build() gives the widget.
    const char* control;
};
const std::array<DestinationKey, 7> DestinationKeys {{
    {"kerrow_serial_number =", "lblCaption_5"},
    {"kerrow_scale =", "lblRange_5"},
    {"kerrow_source =", "optImp_0"},
    {"kerrow_ext_ina =", "optImp_1"},
    {"kerrow_ina_incl =", "optImp_2"},
    {"kerrow_prog_sour =", "optImp_3"},
    {"kerrow_tovik_sour =", "optImp_4"},
}};

} // namespace

// Compared whole and with case in fillFromRecord(). Without a stored model the default there is a
// different word, so the frames show.
const QString frmMain::HiddenFramesModel = QStringLiteral("VIDO");

// Keeps a reference to the editor, which must therefore outlive the window.
frmMain::frmMain(CalibrationEditor& editor, bool oemEdition, QWidget* parent)
    : QWidget(parent), editor_(editor), oem_(oemEdition)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("View/update calibration information"));
    // load() works through widget pointers that are null until build() has run.
    build();
    load();
}

void frmMain::build()
{
    for (int i = 0; i < int(lblCaption_.size()); ++i)
        lblCaption_[i] = plainLabel(indexed("lblCaption", i));
    for (int i = 0; i < int(lblContent_.size()); ++i)
        lblContent_[i] = plainLabel(indexed("lblContent", i));
    for (int i = 0; i < int(lblRange_.size()); ++i)
        lblRange_[i] = plainLabel(indexed("lblRange", i));
    lblCaption_[0]->setText(QStringLiteral("Calibration Number"));
    lblCaption_[1]->setText(QStringLiteral("A/D card  Serial Number:"));
    lblCaption_[2]->setText(QStringLiteral("Calibration Time and Date:"));
    lblCaption_[3]->setText(QStringLiteral("Calibration Performed by:"));
    lblCaption_[4]->setText(QStringLiteral("A/D Base Frequency (Hz)"));
    lblCaption_[5]->setText(QStringLiteral("VARROW serial number:"));
    lblCaption_[6]->setText(QStringLiteral("Source Serial Number:"));
    lblCaption_[7]->setText(QStringLiteral("Calibration Update Time and Date:"));
    lblCaption_[8]->setText(QStringLiteral("Calibration Updated by:"));
    lblCaption_[9]->setText(QStringLiteral("External current transformer?"));
    // The usable peaks of the low, middle and high range, the finest first.
    lblRange_[0]->setText(QStringLiteral("<10 Amps"));
    lblRange_[1]->setText(QStringLiteral("10-40 Amps"));
    lblRange_[2]->setText(QStringLiteral("40 - 200 Amps"));
    lblRange_[3]->setText(QStringLiteral("System sensitivity coefficient (voltage per unit of 16 bit)"));
    lblRange_[4]->setText(QStringLiteral("System DC offset (integer from A/D when physical quantity is zero)"));
    lblRange_[5]->setText(QStringLiteral("Scale of VARROW (Volts or Amps per volt to A/D card)"));
    lblRange_[6]->setText(QStringLiteral("Select a channel here:"));

    txtFreq_ = named(new QLineEdit, QStringLiteral("txtFreq"));
    chkExt_ = named(new QCheckBox, QStringLiteral("chkExt"));
    auto* Frame8 = frame("Frame8", QStringLiteral("Main :"));
    auto* main = new QGridLayout(Frame8);
    // Each pair holds a caption's index and the widget beside it, and its place in the array is
    // the grid row: the pair for caption 5 is third and lands in row 2.
    const std::array<std::pair<int, QWidget*>, 6> mainRows {{{0, lblContent_[0]}, {1, lblContent_[1]},
                                                            {5, lblContent_[5]}, {6, lblContent_[6]},
                                                            {4, txtFreq_}, {9, chkExt_}}};
    for (int row = 0; row < int(mainRows.size()); ++row) {
        main->addWidget(lblCaption_[mainRows[row].first], row, 0);
        main->addWidget(mainRows[row].second, row, 1);
    }

    auto* Frame6 = frame("Frame6", QStringLiteral("Original calibration information :"));
    auto* original = new QGridLayout(Frame6);
    original->addWidget(lblCaption_[2], 0, 0);
    original->addWidget(lblContent_[2], 0, 1);
    // Captions and contents part here: caption 3 goes with content 4, and in Frame4 captions 7 and
    // 8 go with contents 8 and 9. showStamp() and fillFromRecord() rely on these content indexes.
    original->addWidget(lblCaption_[3], 1, 0);
    original->addWidget(lblContent_[4], 1, 1);

    auto* Frame5 = frame("Frame5", QStringLiteral("Calibration information for individual channels :"));
    auto* channels = new QGridLayout(Frame5);
    cmbChan_ = named(new QComboBox, QStringLiteral("cmbChan"));
    // The list index is the channel number handed to channelField(), so the items must stay in
    // channel order. Adding the first item makes index 0 current; cmbChan_Click() is connected
    // further down and does not run for it.
    for (int channel = 0; channel < kPhaseChannels; ++channel)
        cmbChan_->addItem(channelCaption(channel));
    channels->addWidget(lblRange_[6], 0, 0);
    channels->addWidget(cmbChan_, 0, 1);
    for (int i = 0; i < 3; ++i) {
        txtCal_[i] = named(new QLineEdit, indexed("txtCal", i));
        // The labels run backwards against the boxes, each label one row above its box: for i = 1,
        // lblRange_[4] (DC offset) is in row 3 and txtCal_[1] in row 4.
        channels->addWidget(lblRange_[5 - i], 2 * i + 1, 0, 1, 2);
        channels->addWidget(txtCal_[i], 2 * i + 2, 0, 1, 2);
    }

    auto* Frame1 = frame("Frame1", QStringLiteral("Maximum Current Limits :"));
    auto* limits = new QGridLayout(Frame1);
    auto* Label1 = named(new QLabel(QStringLiteral("These are integers corresponding to half of 16 bit A/D values")),
                         QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    limits->addWidget(Label1, 0, 0, 1, 2);
    for (int i = 0; i < 3; ++i) {
        txtLMH_[i] = named(new QLineEdit, indexed("txtLMH", i));
        limits->addWidget(lblRange_[i], i + 1, 0);
        limits->addWidget(txtLMH_[i], i + 1, 1);
    }

    Frame3_ = frame("Frame3", QStringLiteral("System Configuration :"));
    auto* setUps = new QVBoxLayout(Frame3_);
    auto* setUpGroup = new QButtonGroup(this);
    const std::array<const char*, 5> setUpCaptions {"No Impedance Control", "External LUMET exists",
                                                    "LUMET included in the VARROW",
                                                    "QX Source with Programmable Impedence",
                                                    "TOVIK Source with Programmable Impedence"};
    // A button's place is the set-up code stored in SystemCode, so reordering the captions would
    // change the meaning of stored records.
    for (int k = 0; k < 5; ++k) {
        optImp_[k] = named(new QRadioButton(QString::fromLatin1(setUpCaptions[k])), indexed("optImp", k));
        setUpGroup->addButton(optImp_[k], k);
        setUps->addWidget(optImp_[k]);
        // setChecked() does not emit clicked, so showing the record's set-up does not run this
        // handler; fillFromRecord() calls it itself.
        connect(optImp_[k], &QRadioButton::clicked, this, [this, k] { optImp_Click(k); });
    }
    // An explicit hide lasts when the window is shown. A record with code 3 or 4 still checks its
    // button, and then no visible option is checked.
    optImp_[3]->hide();
    optImp_[4]->hide();

    Frame2_ = frame("Frame2", QStringLiteral("Impedance Values :"));
    auto* impedance = new QGridLayout(Frame2_);
    auto* regions = new QHBoxLayout;
    auto* regionGroup = new QButtonGroup(this);
    const std::array<const char*, 4> regionCaptions {"European", "Japanese", "American", "Custom"};
    for (int r = 0; r < 4; ++r) {
        OptEJAC_[r] = named(new QRadioButton(QString::fromLatin1(regionCaptions[r])), indexed("OptEJAC", r));
        regionGroup->addButton(OptEJAC_[r], r);
        regions->addWidget(OptEJAC_[r]);
        connect(OptEJAC_[r], &QRadioButton::clicked, this, [this, r] { OptEJAC_Click(r); });
    }
    OptEJAC_[2]->hide();
    OptEJAC_[3]->hide();
    impedance->addLayout(regions, 0, 0, 1, 3);
    const std::array<const char*, 5> rlCaptions {"Resistive (mOhms)", "Inductive (uH)", "Single phase", "Three phase",
                                                 "TOVIK Power Source Z(Ohms)"};
    std::array<QLabel*, 5> lblRL {};
    for (int i = 0; i < 5; ++i) {
        lblRL[i] = plainLabel(indexed("lblRL", i), QString::fromLatin1(rlCaptions[i]));
        txtRL_[i] = named(new QLineEdit, indexed("txtRL", i));
    }
    impedance->addWidget(lblRL[2], 1, 1);
    impedance->addWidget(lblRL[3], 1, 2);
    // Boxes 0 and 1 are the single phase column, 2 and 3 the three phase column: the second pass
    // puts txtRL_[1] and txtRL_[3] in the inductive row, grid row 3.
    for (int row = 0; row < 2; ++row) {
        impedance->addWidget(lblRL[row], row + 2, 0);
        impedance->addWidget(txtRL_[row], row + 2, 1);
        impedance->addWidget(txtRL_[row + 2], row + 2, 2);
    }
    impedance->addWidget(lblRL[4], 4, 0);
    impedance->addWidget(txtRL_[4], 4, 1);
    lblRL[4]->hide();
    txtRL_[4]->hide();

    auto* Frame4 = frame("Frame4", QStringLiteral("Calibration Data Update Information :"));
    auto* update = new QGridLayout(Frame4);
    update->addWidget(lblCaption_[7], 0, 0);
    update->addWidget(lblContent_[8], 0, 1);
    update->addWidget(lblCaption_[8], 1, 0);
    update->addWidget(lblContent_[9], 1, 1);

    chkSaveSimu_ = named(new QCheckBox(QStringLiteral("Allow saving raw wave data for simulation use")),
                         QStringLiteral("chkSaveSimu"));
    chkPlaySimu_ = named(new QCheckBox(QStringLiteral("Allow run HARLO in simulation mode")),
                         QStringLiteral("chkPlaySimu"));

    auto* left = new QVBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{Frame8, Frame6, Frame5, Frame1})
        left->addWidget(widget);
    auto* right = new QVBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{Frame3_, Frame2_, Frame4, chkSaveSimu_, chkPlaySimu_})
        right->addWidget(widget);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);

    for (int i = 0; i < 3; ++i) {
        // The field is given as a function because it depends on the channel chosen when the text
        // is stored, not on the one chosen now.
        bindText(txtCal_[i], [this, i] { return CalibrationEditor::channelField(i, cmbChan_->currentIndex()); });
        // Counts on the three range limits having consecutive field numbers from MaxRange, in the
        // order of the boxes.
        bindText(txtLMH_[i], [i] { return cf::MaxRange + i; });
    }
    bindText(txtFreq_, [] { return cf::BaseFreq; });
    // The fifth box, txtRL_[4], is filled from the record but not bound, so its text is not
    // stored.
    for (int i = 0; i < 4; ++i)
        bindText(txtRL_[i], [this, i] { return CalibrationEditor::impedanceField(i, region()); });
    connect(chkExt_, &QCheckBox::clicked, this, [this] { writeCheck(chkExt_, cf::ExternalCT); });
    connect(chkSaveSimu_, &QCheckBox::clicked, this, [this] { writeCheck(chkSaveSimu_, cf::OperParam1); });
    connect(chkPlaySimu_, &QCheckBox::clicked, this, [this] { writeCheck(chkPlaySimu_, cf::OperParam2); });
    connect(cmbChan_, &QComboBox::currentIndexChanged, this, [this] { cmbChan_Click(); });
}

void frmMain::load()
{
    fillFromRecord();
    cmbChan_->setCurrentIndex(0);
    // The list already stands at index 0, so setCurrentIndex() sends no signal. Without this
    // direct call the three channel boxes would stay empty.
    cmbChan_Click();
    // Must come before applyOwnBrand(), which writes over some of the same controls: outside the
    // OEM edition lblRange_5, optImp_1 and optImp_4 keep the destination's captions, while
    // lblCaption_5 and options 0, 2 and 3 do not.
    LoadOemsettings();
    if (!oem_)
        applyOwnBrand();
}

// Loading steps 1 to 8: the record in the boxes, nothing stored.
void frmMain::fillFromRecord()
{
    // Lasts until the method returns, so optImp_Click() below sees loading and does not write the
    // set-up back to the record it came from.
    WriteThrough::Loading loading(boxes_);
    const QString model = Settings::get(QStringLiteral("Norvale"), QStringLiteral("HARLO Settings"),
                                        QStringLiteral("Model"), QStringLiteral("RADU"));
    if (model == HiddenFramesModel) {
        Frame3_->hide();
        Frame2_->hide();
    }
    const bool canEdit = editor_.session().canEdit();
    // The channel list and the region buttons are left out, so a user who may only view can still
    // step through channels and regions. Disabling Frame3_ disables the option buttons inside it.
    for (QWidget* widget : std::initializer_list<QWidget*>{txtLMH_[0], txtLMH_[1], txtLMH_[2], txtRL_[0], txtRL_[1],
                                                           txtRL_[2], txtRL_[3], txtFreq_, chkExt_, Frame3_,
                                                           txtCal_[0], txtCal_[1], txtCal_[2]})
        widget->setEnabled(canEdit);

    lblContent_[0]->setText(editor_.text(cf::CalibrationNum));
    lblContent_[1]->setText(editor_.cardText());
    lblContent_[5]->setText(editor_.text(cf::VarrowSerial));
    lblContent_[6]->setText(editor_.text(cf::SourceSerial));
    lblContent_[2]->setText(timeOnDate(editor_.text(cf::Time), editor_.text(cf::Date)));
    lblContent_[4]->setText(editor_.text(cf::CalBy));
    txtFreq_->setText(editor_.text(cf::BaseFreq));
    for (int i = 0; i < 3; ++i)
        txtLMH_[i]->setText(editor_.text(cf::MaxRange + i));
    showStamp();
    // The calibration program stores 1 to 3 for the range of an external
    // transformer: each shows as checked.
    chkExt_->setChecked(editor_.value(cf::ExternalCT).toInt() != 0);

    // For other users the two simulation boxes are hidden and not filled.
    const bool service = editor_.session().isServiceUser();
    chkSaveSimu_->setVisible(service);
    chkPlaySimu_->setVisible(service);
    if (service) {
        chkSaveSimu_->setChecked(editor_.value(cf::OperParam1).toInt() != 0);
        chkPlaySimu_->setChecked(editor_.value(cf::OperParam2).toInt() != 0);
        chkSaveSimu_->setEnabled(canEdit);
        chkPlaySimu_->setEnabled(canEdit);
    }

    // A missing code, or one outside 0 to 4, leaves all options unchecked and fills in no presets;
    // the range check also guards the array index.
    const QVariant setUp = editor_.value(cf::SystemCode);
    if (setUp.isValid() && setUp.toInt() >= 0 && setUp.toInt() < int(optImp_.size())) {
        optImp_[setUp.toInt()]->setChecked(true);
        optImp_Click(setUp.toInt());
    }
    // Must follow optImp_Click(), which may have put presets in the impedance boxes: this replaces
    // them with the stored values of region 0. It checks no region button, so selectedRegion() is
    // still empty after loading.
    OptEJAC_Click(0);
}

void frmMain::LoadOemsettings()
{
    const std::map<QString, QString> captions = destinationCaptions();
    for (const DestinationKey& key : DestinationKeys) {
        const auto caption = captions.find(QString::fromLatin1(key.key));
        // A caption the destination does not give leaves the text set by build().
        if (caption == captions.end())
            continue;
        QWidget* control = findChild<QWidget*>(QString::fromLatin1(key.control));
        // Labels and radio buttons share no base class with setText(), so each type is tried. An
        // unknown name gives null, both casts fail and nothing happens.
        if (auto* text = qobject_cast<QLabel*>(control))
            text->setText(caption->second);
        else if (auto* option = qobject_cast<QRadioButton*>(control))
            option->setText(caption->second);
    }
}

// Runs after LoadOemsettings() and replaces its captions where both name the same control.
void frmMain::applyOwnBrand()
{
    lblCaption_[5]->setText(strLabels(1));
    optImp_[0]->setText(strLabels(2));
    optImp_[2]->setText(strLabels(3));
    optImp_[3]->setText(strLabels(4));
    chkPlaySimu_->setText(strLabels(5));
}

// Hands boxes_ four functions: store the typed text, read the field back, renew the stamp shown,
// and give the reason for a refusal. field is called afresh in each, so reading back follows the
// present channel or region too.
void frmMain::bindText(QLineEdit* box, std::function<int()> field)
{
    boxes_.bind(
        box,
        [this, field](const QString& text) {
            // Asks the session again, so storing does not hang on the boxes being disabled;
            // without the right to edit it reports Empty and writes nothing.
            return editor_.session().canEdit() ? editor_.write(field(), text) : WriteResult::Empty;
        },
        [this, field] { return editor_.text(field()); }, [this] { showStamp(); }, [this] { return editor_.refusal(); });
}

// Stores 1 or 0, whatever number was there: an ExternalCT of 3 shows as checked, and unchecking
// and checking it again leaves 1.
void frmMain::writeCheck(QCheckBox* box, int ordinal)
{
    if (boxes_.loading() || !editor_.session().canEdit())
        return;
    // The stamp is read anew after a successful store; otherwise the old one stays on show.
    if (editor_.write(ordinal, box->isChecked() ? 1 : 0) == CalibrationEditor::Write::Stored)
        showStamp();
}

void frmMain::showStamp()
{
    lblContent_[8]->setText(editor_.updateWhenText());
    lblContent_[9]->setText(editor_.updateByText());
}

void frmMain::cmbChan_Click()
{
    // The boxes change their field along with their text. Without the guard, showing another
    // channel would count as typing and be written back.
    WriteThrough::Loading loading(boxes_);
    for (int i = 0; i < 3; ++i)
        txtCal_[i]->setText(editor_.text(CalibrationEditor::channelField(i, cmbChan_->currentIndex())));
}

// Takes the region as a parameter because loading shows region 0 with no button checked. On a
// click the button is already checked, so region() names the same fields.
void frmMain::OptEJAC_Click(int region)
{
    WriteThrough::Loading loading(boxes_);
    for (int i = 0; i < 4; ++i)
        txtRL_[i]->setText(editor_.text(CalibrationEditor::impedanceField(i, region)));
    // This value has one field for all regions; for regions 2 and 3 the box keeps its text.
    if (region <= 1)
        txtRL_[4]->setText(editor_.text(cf::TovikZ));
}

// Keeps "none chosen" apart from region 0, since presets() is given that difference.
std::optional<int> frmMain::selectedRegion() const
{
    for (int r = 0; r < int(OptEJAC_.size()); ++r)
        if (OptEJAC_[r]->isChecked())
            return r;
    return std::nullopt;
}

// The fallback matches what fillFromRecord() shows, so text typed before a region is chosen goes
// to the fields on view.
int frmMain::region() const { return selectedRegion().value_or(0); }

void frmMain::optImp_Click(int setUp)
{
    // While loading, or without the right to edit, the code is not written, but the presets below
    // are still filled in.
    if (!boxes_.loading() && editor_.session().canEdit()
        && editor_.write(cf::SystemCode, setUp) == WriteResult::Stored)
        showStamp();
    // Unlike cmbChan_Click(), no guard is set here, so after a click the presets pass through the
    // bound boxes like typed text, into the fields of region(). A box without a preset keeps its
    // text.
    const CalibrationEditor::Presets values = CalibrationEditor::presets(setUp, selectedRegion());
    for (int i = 0; i < 4; ++i)
        if (values[i])
            txtRL_[i]->setText(QString::number(*values[i]));
}

} // namespace harlo
