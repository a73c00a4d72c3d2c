/*
 * Looks up the newest kept window's number by the same steps as the RecallRings member
 * newestKeptWindow(), so change both together.
 */
#include "RecallWindows.h"

namespace harlo {

int32_t newestKeptWindow(const RecallRings& rings, bool harmonics)
{
    if (rings.ReplayWindow < 0)
        return 0;
    const auto at = std::size_t(rings.ReplayWindow);
    if (harmonics)
        return at < rings.RecallStore.size() ? rings.RecallStore[at].output.window_no : 0;
    return at < rings.RecallStoreF.size() ? rings.RecallStoreF[at].output.window_no : 0;
}

} // namespace harlo
