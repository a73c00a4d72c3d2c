/*
 * Asks for a test number in a small window and hands the typed text to a model that accepts or
 * refuses it. Opening disables the test window through the callback; an accepted answer enables it
 * again and closes this one, while a refused answer leaves both as they are. The model is held by
 * reference and must outlive the window.
 */
#include "frmTestNumber.h"

#include "Prompt.h"
#include "ScreenUnits.h"
#include "WindowPlacement.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace harlo {
namespace {

// Where "Ini" places the window, in twips.
constexpr int WindowTop = 6500;
constexpr int WindowLeft = 7500;
constexpr int WindowWidth = 4920;

} // namespace

frmTestNumber::frmTestNumber(TestNumberWindow& model, std::function<void(bool)> setTestWindowEnabled,
                             const QIcon& oemIcon, QWidget* parent)
    : QWidget(parent, Qt::Dialog), model_(model), setTestWindowEnabled_(std::move(setTestWindowEnabled))
{
    setObjectName("frmTestNumber");
    setWindowTitle(TestNumberWindow::Caption);
    // Closing also deletes the object, so it has to live on the heap, and a pointer kept to it
    // goes stale once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    if (!oemIcon.isNull())
        setWindowIcon(oemIcon);

    testLabelFrame = new QGroupBox(this);
    testLabelFrame->setObjectName("testLabelFrame");
    testLabel = new QLabel(model_.testLabel, testLabelFrame);
    testLabel->setObjectName("testLabel");
    auto* frameLayout = new QVBoxLayout(testLabelFrame);
    frameLayout->addWidget(testLabel);

    testLabel1 = new QLabel(TestNumberWindow::NewInstallationText, this);
    testLabel1->setObjectName("testLabel1");
    numBox = new QLineEdit(model_.numBox, this);
    numBox->setObjectName("numBox");
    setTestNumber = new QPushButton(QStringLiteral("OK"), this);
    setTestNumber->setObjectName("setTestNumber");
    setTestNumber->setDefault(true);

    auto* answer = new QHBoxLayout;
    answer->addWidget(numBox);
    answer->addWidget(setTestNumber);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(testLabelFrame);
    layout->addWidget(testLabel1);
    layout->addLayout(answer);

    connect(setTestNumber, &QPushButton::clicked, this, &frmTestNumber::setTestNumberClicked);
    // Enter in the box needs its own connection, because a default button answers Enter for the
    // whole window only inside a QDialog, and this is a plain QWidget.
    connect(numBox, &QLineEdit::returnPressed, this, &frmTestNumber::setTestNumberClicked);
}

void frmTestNumber::openForIni(int32_t highestDataFileNumber)
{
    // The model goes first, since the label and the box below copy their texts from it.
    model_.openForIni(highestDataFileNumber);
    testLabel->setText(model_.testLabel);
    numBox->setText(model_.numBox);
    setTestWindowEnabled_(false);
    setEnabled(true);
    placeWindowFrame(*this, {twipsToPixels(WindowLeft), twipsToPixels(WindowTop)});
    resize(twipsToPixels(WindowWidth), sizeHint().height());
    show();
}

void frmTestNumber::setTestNumberClicked()
{
    model_.numBox = numBox->text();
    if (const std::optional<QString> problem = model_.setTestNumber()) {
        Prompt::instance().message(TestNumberWindow::Caption, *problem, PromptButtons::Ok, PromptIcon::Warning);
        numBox->setFocus();
        numBox->selectAll();
        return;
    }
    setTestWindowEnabled_(true);
    setEnabled(false);
    close();
}

} // namespace harlo
