#pragma once

#include "ReadoutInstances.h"

#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;

struct setup_struct;

namespace harlo {

class TestInfoBoxes;
class TestWindowModel;
class WindowReadouts;

// The left column of a test window: the three readings frames, the test's
// readouts, the brand's picture and the test information.
class TestWindowColumn final : public QWidget {
    Q_OBJECT
public:
    // Where a window's design puts the column's pieces, in twips.
    struct Design {
        TestWindowDesign readouts;
        QRect frame;
        QRect image;
        QRect info;
        int height;
    };

    // setupChanged: as for the test information boxes.
    TestWindowColumn(const Design& design, TestWindowModel& model, setup_struct& setup,
                     std::function<void()> setupChanged, QWidget* parent);
    ~TestWindowColumn() override;

    WindowReadouts& readouts() const { return *readouts_; }
    TestInfoBoxes& infoBoxes() const { return *boxes_; }
    QGroupBox* frame(std::size_t index) const { return frames_.at(index); }
    QLabel* Image1() const { return image_; }

    // The readouts, frames and picture as the window's controls hold them.
    void showFrom(const TestWindowModel& model);

private:
    std::array<QGroupBox*, 3> frames_{};
    std::unique_ptr<WindowReadouts> readouts_;
    QLabel* image_ = nullptr;
    TestInfoBoxes* boxes_ = nullptr;
};

} // namespace harlo
