#pragma once

#include "ReadoutInstances.h"
#include "TestWindowModel.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace harlo {

class ReadoutControl;

// Every readout of a test window's design, made in its container and bound
// to the reading of the window's controls that the run writes. A refresh
// shows what changed since the last one and touches nothing else. Readouts
// without a reading (the phase headings) keep their design texts.
class WindowReadouts {
public:
    using ContainerOf = std::function<QWidget*(const std::string& container)>;

    WindowReadouts(TestWindowDesign design, TestWindowModel& model, const ContainerOf& containerOf);

    void refresh();

    // The readout of an array element (any letter case); nullptr when the
    // window has none.
    ReadoutControl* control(std::string_view array, int index) const;

private:
    struct Bound {
        const ReadoutInstance* instance;
        ReadoutControl* control;
        const TestWindowModel::Reading* reading;
        TestWindowModel::Reading shown; // as the readout shows it now
        bool drawn = false;
    };
    void show(Bound& bound);

    std::vector<Bound> readouts_;
};

} // namespace harlo
