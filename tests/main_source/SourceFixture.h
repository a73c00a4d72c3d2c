#pragma once

#include "LinkFixture.h"
#include "Paths.h"
#include "SimGpibInstrument.h"
#include "SourceControlPanel.h"

#include <QStringList>

namespace harlo::testing {

// The simulated source at GPIB address 5, found and identified, with the
// shipped model table in the program folder.
class SourceFixture : public LinkFixture {
protected:
    SourceFixture()
    {
        Paths::prepareProgramFolder();
        bus.attach(5, &instrument);
        gpib::Driver::install(&bus);
        link.InterfaceType = SourceLink::Gpib;
        link.GpibAddress = 5;
        state.SourceFound = true;
        state.SourceChoice = 2;
    }
    ~SourceFixture() override { gpib::Driver::install(nullptr); }

    // Plays the given source model: a fresh personality with the options,
    // and the model index of the table.
    void play(const std::vector<std::string>& options, int16_t modelIndex)
    {
        source().personality() = sim::SourcePersonality();
        ASSERT_FALSE(source().personality().apply(options));
        source().reset();
        state.ModelIndex = modelIndex;
    }

    sim::SimulatedSource& source() { return instrument.source(); }

    // The messages the source received from `from` on.
    QStringList received(size_t from = 0)
    {
        QStringList messages;
        for (size_t i = from; i < source().messages().size(); ++i)
            messages << QString::fromStdString(source().messages()[i]);
        return messages;
    }
    size_t mark() { return source().messages().size(); }

    gpib::SimulatedBus bus {clock, events};
    sim::SimGpibInstrument instrument;
    SourceState state;
    SourceControlPanel panel {link, state};
};

} // namespace harlo::testing
