#include "SimGpibInstrument.h"

namespace harlo::sim {

void SimGpibInstrument::listen(std::string_view bytes, bool end)
{
    std::string reply = source_.receive(bytes);
    if (end)
        reply += source_.endMessage();
    if (!reply.empty())
        replies_.push_back(std::move(reply));
}

std::optional<std::string> SimGpibInstrument::talk()
{
    if (replies_.empty())
        return std::nullopt;
    std::string reply = std::move(replies_.front());
    replies_.pop_front();
    return reply;
}

} // namespace harlo::sim
