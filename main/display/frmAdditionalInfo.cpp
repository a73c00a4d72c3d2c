/*
 * Shows the sentences and fixed values that an AdditionalInfo works out, in labels laid out from
 * tables of twips. The constructor makes the controls once, then Form_Load picks the fixed-value
 * frame and the window height, and info_update fetches the facts and copies the texts into the
 * labels. Form_Load sets StatusWindowOpen in the shared state, and both the close and the
 * destructor clear it, so the state must outlive the window.
 */
#include "frmAdditionalInfo.h"

#include "AppState.h"
#include "ScreenUnits.h"
#include "WindowLook.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>

namespace harlo {
namespace {

// Geometry in twips: left, top, width; every label is this high.
constexpr int LabelHeight = 252;
struct Place {
    int left;
    int top;
    int width;
};

// Lines 4 to 11 lie inside the summary frame.
constexpr Place InfoPlaces[AdditionalInfo::InfoLines] = {
    {360, 120, 1692},  {360, 480, 1812},  {2640, 480, 6492},  {2640, 120, 6492},
    {120, 360, 4212},  {4560, 360, 4212}, {120, 720, 4212},   {4560, 720, 4212},
    {120, 1080, 4212}, {4560, 1080, 4212}, {120, 1440, 4212}, {120, 1800, 8292},
};
constexpr int FramedInfoLines = 4;
const QRect SummaryFrame(360, 840, 8892, 2172);

constexpr int FrameLeft = 360;
constexpr int FrameWidth = 8892;
struct FixedFrame {
    const char* caption;
    int height;
};
// Indexed by the value of AdditionalInfo::Frame, so the order here must follow that enumeration.
// Each class has a low frame for one row of values and a high one for three: the third row ends at
// 840 + 252 = 1092, within 1212.
constexpr FixedFrame FixedFrames[4] = {
    {"Fixed values determined for the test (Class C)", 732},
    {"Fixed values determined for the test (Class C)", 1212},
    {"Fixed values determined for the test (Class D)", 732},
    {"Fixed values determined for the test (Class D)", 1212},
};
// The frame of each fixed-value label and its place in it.
struct ValuePlace {
    int frame;
    Place place;
};
constexpr ValuePlace FirstValuePlaces[AdditionalInfo::FirstValueLines] = {
    {0, {480, 360, 3732}},  {1, {240, 360, 3972}},  {1, {240, 600, 3972}},  {1, {240, 840, 3972}},
    {2, {2160, 360, 3732}}, {3, {2160, 360, 3732}}, {3, {2160, 600, 3732}}, {3, {2160, 840, 3732}},
};
// The right-hand column, which just the two Class C frames have; it starts at 4440, clear of the
// first column's end at 4212.
constexpr ValuePlace SecondValuePlaces[AdditionalInfo::SecondValueLines] = {
    {0, {4440, 360, 3732}}, {1, {4440, 360, 4092}}, {1, {4440, 600, 4092}}, {1, {4440, 840, 4092}}};

QLabel* makeLabel(QWidget* parent, const QString& name, const Place& place)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(fromTwips(QRect(place.left, place.top, place.width, LabelHeight)));
    return label;
}

QString indexed(const char* array, std::size_t index) { return QStringLiteral("%1_%2").arg(array).arg(index); }

template <std::size_t N>
void showTexts(const std::array<QLabel*, N>& labels, const std::array<std::string, N>& texts)
{
    for (std::size_t i = 0; i < N; ++i)
        labels[i]->setText(QString::fromStdString(texts[i]));
}

} // namespace

// Form_Load asks facts before the constructor returns, so whatever facts refers to must be ready
// by then.
frmAdditionalInfo::frmAdditionalInfo(AppState& state, std::function<TestStatusFacts()> facts, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), facts_(std::move(facts))
{
    setObjectName("frmAdditionalInfo");
    setWindowTitle(Caption);
    setDesignFont(*this);
    buildControls();
    Form_Load();
}

// Covers a window that is destroyed without having been closed; after a close it clears the flag a
// second time, which changes nothing.
frmAdditionalInfo::~frmAdditionalInfo() { Form_Unload(); }

void frmAdditionalInfo::buildControls()
{
    fraAddInfo = new QGroupBox(QStringLiteral("Summary"), this);
    fraAddInfo->setObjectName("fraAddInfo_0");
    fraAddInfo->setGeometry(fromTwips(SummaryFrame));
    for (std::size_t i = 0; i < lblInfo.size(); ++i) {
        QWidget* holder = int(i) < FramedInfoLines ? static_cast<QWidget*>(this) : fraAddInfo;
        lblInfo[i] = makeLabel(holder, indexed("lblInfo", i), InfoPlaces[i]);
        lblInfo[i]->setText(QString::fromStdString(info_.lblInfo[i]));
    }
    for (std::size_t f = 0; f < fraFixedInfo.size(); ++f) {
        fraFixedInfo[f] = new QGroupBox(QString::fromLatin1(FixedFrames[f].caption), this);
        fraFixedInfo[f]->setObjectName(indexed("fraFixedInfo", f));
        fraFixedInfo[f]->setGeometry(fromTwips(QRect(FrameLeft, FixedValuesTop, FrameWidth, FixedFrames[f].height)));
    }
    for (std::size_t i = 0; i < lblFValue1.size(); ++i)
        lblFValue1[i] = makeLabel(fraFixedInfo[std::size_t(FirstValuePlaces[i].frame)], indexed("lblFValue1", i),
                                  FirstValuePlaces[i].place);
    for (std::size_t i = 0; i < lblFValue2.size(); ++i)
        lblFValue2[i] = makeLabel(fraFixedInfo[std::size_t(SecondValuePlaces[i].frame)], indexed("lblFValue2", i),
                                  SecondValuePlaces[i].place);
}

void frmAdditionalInfo::Form_Load()
{
    state_.StatusWindowOpen = true;
    // The four frames share one position, so at most one may show. They are hidden explicitly
    // because Qt shows a child along with its window unless it was hidden.
    for (QGroupBox* frame : fraFixedInfo)
        frame->hide();
    fraAddInfo->show();
    info_.load(state_.setup, state_.D_VSD_Fixed);
    int height = HeightWithoutFixedValues;
    // Without a frame the shorter height stays, and the window ends below the summary frame, whose
    // bottom is at 840 + 2172 = 3012 twips.
    if (const std::optional<AdditionalInfo::Frame> frame = info_.shownFrame()) {
        fraFixedInfo[std::size_t(*frame)]->show();
        height = ClientHeight;
    }
    setFixedSize(twipsToPixels(ClientWidth), twipsToPixels(height));
    info_update();
    applyOemIcon(*this, state_.defaults.HelpFileName);
}

void frmAdditionalInfo::info_update()
{
    info_.info_update(facts_());
    showTexts(lblInfo, info_.lblInfo);
    showTexts(lblFValue1, info_.lblFValue1);
    showTexts(lblFValue2, info_.lblFValue2);
    update();
}

// Accepting a close hides a Qt window but does not by itself destroy it, so the flag is cleared
// here and not left to the destructor.
void frmAdditionalInfo::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void frmAdditionalInfo::Form_Unload() { state_.StatusWindowOpen = false; }

} // namespace harlo
