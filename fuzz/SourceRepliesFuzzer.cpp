// The main program's reading of the AC source's replies. The source on the
// serial line answers every query with the next line of the input (nothing
// once the input is used up) while the program identifies it, reads its
// error queue, limits, settings and waveform catalog and programs its
// output, as before a test. The first two bytes choose the setup's source
// family, three phases, and the model variant of the routines.

#include "FuzzSupport.h"
#include "Paths.h"
#include "SourceConversation.h"

#include <memory>
#include <string>
#include <utility>

namespace {

using namespace harlo;

class ReplyingPort final : public SerialDevice {
public:
    explicit ReplyingPort(std::string_view replies) : replies_(replies) {}

    bool open(const SerialSettings&) override { return open_ = true; }
    bool configure(const SerialSettings&) override { return true; }
    bool isOpen() const override { return open_; }
    void close() override { open_ = false; }
    bool write(std::string_view bytes) override
    {
        if (bytes.find('?') != std::string_view::npos)
            arrived_ += nextReply();
        return true;
    }
    std::size_t bytesToWrite() override { return 0; }
    void discardOutput() override {}
    std::string readAvailable() override { return std::exchange(arrived_, {}); }
    std::string errorText() const override { return {}; }

private:
    std::string nextReply()
    {
        const std::size_t end = replies_.find('\n');
        const std::string_view reply = replies_.substr(0, end == std::string_view::npos ? end : end + 1);
        replies_.remove_prefix(reply.size());
        return std::string(reply);
    }

    std::string_view replies_;
    std::string arrived_;
    bool open_ = false;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    harlo::fuzz::scratchFolder();
    // The shipped model table, in which identification looks models up.
    Paths::prepareProgramFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::string_view replies = harlo::fuzz::bytesOf(data + 2, size - 2);
    const SerialPortFactory port = [replies](int, std::string&) { return std::make_unique<ReplyingPort>(replies); };
    harlo::fuzz::holdSourceConversation(port, static_cast<int16_t>(1 + (data[0] & 0x7F) % 5), (data[0] & 0x80) != 0,
                                        static_cast<int16_t>(data[1] % 64));
    return 0;
}
