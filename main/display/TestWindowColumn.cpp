/*
 * Lays out a column of fixed size by absolute positions, converted from the design's twips to
 * pixels. The three frames lie on the same rectangle, so the model's flags decide which of them is
 * seen. Readouts find their parent widget by frame name, which is why the frames are made and
 * named first.
 */
#include "TestWindowColumn.h"

#include "ScreenUnits.h"
#include "TestInfoBoxes.h"
#include "WindowLook.h"
#include "WindowReadouts.h"

#include <QGroupBox>
#include <QLabel>

namespace harlo {
namespace {

constexpr int ColumnTwips = 3360;

} // namespace

TestWindowColumn::TestWindowColumn(const Design& design, TestWindowModel& model, setup_struct& setup,
                                   std::function<void()> setupChanged, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(twipsToPixels(ColumnTwips), twipsToPixels(design.height));
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        frames_[i] = new QGroupBox(QStringLiteral("Data for this window"), this);
        frames_[i]->setObjectName(QStringLiteral("FraGraphics%1").arg(i + 1));
        frames_[i]->setGeometry(fromTwips(design.frame));
    }
    // Turns a container's name into a parent widget: "FraGraphics2" gives frames_[1], and a name
    // that matches no frame gives the column itself.
    readouts_ = std::make_unique<WindowReadouts>(design.readouts, model, [this](const std::string& c) {
        for (QGroupBox* frame : frames_)
            if (frame->objectName().toStdString() == c)
                return static_cast<QWidget*>(frame);
        return static_cast<QWidget*>(this);
    });
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setGeometry(fromTwips(design.image));
    image_->setAlignment(Qt::AlignCenter);
    boxes_ = new TestInfoBoxes(setup, std::move(setupChanged), this);
    boxes_->setGeometry(fromTwips(design.info));
}

// Defined here, where WindowReadouts is a complete type; the header only declares it, and
// unique_ptr could not delete it there.
TestWindowColumn::~TestWindowColumn() = default;

void TestWindowColumn::showFrom(const TestWindowModel& model)
{
    readouts_->refresh();
    frames_[0]->setVisible(model.FraGraphics1);
    frames_[1]->setVisible(model.FraGraphics2);
    frames_[2]->setVisible(model.FraGraphics3);
    image_->setVisible(model.Image1);
}

} // namespace harlo
