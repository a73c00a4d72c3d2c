/*
 * Queues what the source answers to listen() until talk() hands it out, oldest first, one entry
 * for each call that gave a reply.
 */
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

void SimGpibInstrument::busyAt(std::string message) { busyAt_ = std::move(message); }

bool SimGpibInstrument::takes(std::string_view bytes)
{
    if (!busyAt_)
        return true;
    std::string_view message = bytes;
    if (message.ends_with('\n'))
        message.remove_suffix(1);
    if (!busyAt_->empty() && message != *busyAt_)
        return true;
    // The first message that meets the fault uses it up, so the same bytes sent again are taken.
    busyAt_.reset();
    return false;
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
