// The simulated bench's file, through which a simulated source tells the
// simulated card what it puts out: any text is read as an output or as
// nothing, and an output read writes back to a text that reads the same.

#include "BenchFile.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace harlo;
    const std::optional<sim::SourceOutput> output = sim::SourceOutput::parse(fuzz::bytesOf(data, size));
    if (!output)
        return 0;
    const std::optional<sim::SourceOutput> again = sim::SourceOutput::parse(output->text());
    if (!again || again->text() != output->text())
        fuzz::fail("an output read from the bench file does not read back the same: " + output->text());
    return 0;
}
