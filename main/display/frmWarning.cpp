#include "frmWarning.h"

#include "AppState.h"
#include "Paths.h"
#include "ScreenUnits.h"
#include "WindowPlacement.h"
#include "TestFileNames.h"
#include "WindowLook.h"

#include <QLabel>
#include <QPalette>
#include <algorithm>

namespace harlo {
namespace {

// Geometry in twips.
constexpr int ClientWidth = 6405;
constexpr int ClientHeight = 795;
constexpr int OffsetRight = 4500;
constexpr int OffsetDown = 2000;
constexpr double LabelPoints = 13.5;
const QRect NoteTwips(0, 0, 6450, 825);

// The data-saving codes under which the analysis writes a file.
constexpr int16_t SaveResults = 3;
constexpr int16_t SaveRawDataOnly = 4;

QLabel* makeLabel(QWidget* parent, const char* name, const char* text, QRect twips, QColor background,
                  QColor foreground)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(name);
    label->setGeometry(fromTwips(twips));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    setBoldFont(*label, LabelPoints);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, foreground);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

frmWarning::frmWarning(const AppState& state, QWidget* parent) : QWidget(parent, Qt::Dialog), state_(state)
{
    setObjectName("frmWarning");
    setWindowTitle(DesignCaption);
    setFixedSize(twipsToPixels(ClientWidth), twipsToPixels(ClientHeight));

    lblWarning = makeLabel(this, "lblWarning", NoSavingWarning, QRect(30, 15, 6450, 810), QColor(0xFF, 0xFF, 0x00),
                           QColor(0xFF, 0x00, 0x00));
    lblNote = makeLabel(this, "lblNote", DesignNote, NoteTwips, QColor(0x00, 0xFF, 0x00), QColor(0x00, 0x00, 0xC0));
    lblNote->raise();
}

void frmWarning::Show()
{
    Form_Load();
    show();
}

void frmWarning::Form_Load()
{
    switch (warn_code) {
    case SaveResults:
        showNote("Data will be saved in ", false);
        break;
    case SaveRawDataOnly:
        showNote("Raw data will be saved in ", true);
        break;
    default:
        // The analysis writes no file for any other code (1 and 2 as well,
        // which a stored setup may still carry): the design's note would
        // name a file that never appears.
        lblWarning->show();
        lblNote->hide();
        setWindowTitle(NoSavingCaption);
        setFixedSize(twipsToPixels(ClientWidth), twipsToPixels(ClientHeight));
        dataFileName_.clear();
        break;
    }
    applyOemIcon(*this, state_.defaults.HelpFileName);
}

void frmWarning::showNote(const char* leadingWords, bool rawData)
{
    lblWarning->hide();
    lblNote->show();
    dataFileName_ = buildDataFileName(rawData);
    // A path has no blanks to break at: it may break after every folder.
    QString breakablePath = dataFileName_;
    breakablePath.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    lblNote->setText(QString::fromLatin1(leadingWords) + breakablePath);
    fitNote();
    setWindowTitle(QString());
}

// The window grows downwards until every line of the note shows.
void frmWarning::fitNote()
{
    const QRect design = fromTwips(NoteTwips);
    const int needed = lblNote->heightForWidth(design.width());
    lblNote->resize(design.width(), std::max(design.height(), needed));
    setFixedSize(twipsToPixels(ClientWidth), std::max(twipsToPixels(ClientHeight), needed));
}

// The file the test will write, where the operator finds it; a help file of
// no known brand writes the own brand's names.
QString frmWarning::buildDataFileName(bool rawData) const
{
    const TestFileNames names = testFileNames(Paths::programFolder(), state_.defaults.HelpFileName,
                                              state_.setup.test_cat, state_.ini.test_number);
    return QString::fromStdString((rawData ? names.rawFile : names.dataFile).string());
}

void frmWarning::placeBeside(const QPoint& mainWindowTopLeft)
{
    placeWindowFrame(*this, mainWindowTopLeft + QPoint(twipsToPixels(OffsetRight), twipsToPixels(OffsetDown)));
}

void frmWarning::placeBesideMainWindow() { placeBeside(mainWindowTopLeft(state_)); }

} // namespace harlo
