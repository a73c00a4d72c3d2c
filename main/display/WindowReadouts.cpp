#include "WindowReadouts.h"

#include "ReadoutControl.h"

#include <QWidget>
#include <algorithm>
#include <cctype>

namespace harlo {
namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y)); });
}

// The name the window definition gives a readout, or the control's own
// when it stores none.
std::string designName(const ReadoutInstance& instance)
{
    const auto stored = instance.stored.find(readoutPropertyName(ReadoutProperty::Caption1));
    return stored ? std::string(*stored) : ReadoutModel(instance.kind).caption(1);
}

} // namespace

WindowReadouts::WindowReadouts(TestWindowDesign design, TestWindowModel& model, const ContainerOf& containerOf)
{
    for (const ReadoutInstance& instance : readoutInstances(design)) {
        auto* control = new ReadoutControl(instance, containerOf(instance.container));
        const TestWindowModel::Reading* reading = model.reading(instance.array, instance.index);
        readouts_.push_back({&instance, control, reading, {}, false});
    }
}

ReadoutControl* WindowReadouts::control(std::string_view array, int index) const
{
    for (const Bound& bound : readouts_)
        if (bound.instance->index == index && sameName(bound.instance->array, array))
            return bound.control;
    return nullptr;
}

void WindowReadouts::refresh()
{
    for (Bound& bound : readouts_)
        if (bound.reading)
            show(bound);
}

// The name is the design's until the run writes one, and again once the
// window is loaded afresh for the next test; the values are the run's from
// the first refresh on.
void WindowReadouts::show(Bound& bound)
{
    const TestWindowModel::Reading& reading = *bound.reading;
    ReadoutControl& control = *bound.control;
    const int values = control.model().valueCount();
    if (!reading.Caption[0].empty() && (!bound.drawn || reading.Caption[0] != bound.shown.Caption[0]))
        control.setCaption(1, reading.Caption[0]);
    else if (reading.Caption[0].empty() && bound.drawn && !bound.shown.Caption[0].empty())
        control.setCaption(1, designName(*bound.instance));
    for (int phase = 0; phase < values; ++phase) {
        const auto at = std::size_t(phase);
        if (!bound.drawn || reading.Caption[at + 1] != bound.shown.Caption[at + 1])
            control.setCaption(phase + 2, reading.Caption[at + 1]);
        if (!bound.drawn || reading.Color[at] != bound.shown.Color[at])
            control.setValueColor(phase, reading.Color[at]);
    }
    if (!bound.drawn || reading.Visible != bound.shown.Visible)
        control.setVisible(reading.Visible);
    bound.shown = reading;
    bound.drawn = true;
}

} // namespace harlo
