#include "FftWisdom.h"

#include "InputFile.h"

#include <fftw3.h>

#include <memory>

namespace harlo {
namespace {

// FFTW checks wisdom as it imports it: its own version, the set of
// algorithms it was built with, and every algorithm named. A text it refuses
// leaves nothing behind here.
bool acceptedByFftw(const std::string& text)
{
    fftw_forget_wisdom();
    const bool accepted = fftw_import_wisdom_from_string(text.c_str()) != 0;
    fftw_forget_wisdom();
    return accepted;
}

} // namespace

FftWisdom FftWisdom::read(const std::filesystem::path& file)
{
    if (file.empty())
        return {};
    InputFile input(file);
    if (!input.isOpen() || input.size() > kLargestFile)
        return {};
    std::optional<std::string> text = input.readAll();
    if (!text)
        return {};
    return fromText(std::move(*text));
}

FftWisdom FftWisdom::fromText(std::string text)
{
    // FFTW reads a text up to its first zero byte: one inside it is damage.
    FftWisdom wisdom;
    if (text.empty() || text.find('\0') != std::string::npos || !acceptedByFftw(text))
        return wisdom;
    wisdom.text_ = std::move(text);
    return wisdom;
}

FftWisdom FftWisdom::measuring()
{
    FftWisdom wisdom;
    wisdom.measuring_ = true;
    return wisdom;
}

std::string FftWisdom::measuredText()
{
    const std::unique_ptr<char, decltype(&fftw_free)> text(fftw_export_wisdom_to_string(), &fftw_free);
    return text ? std::string(text.get()) : std::string();
}

void* FftWisdom::plan(const PlanMaker& make) const
{
    if (measuring_)
        return make(FFTW_PATIENT);
    void* made = nullptr;
    if (!text_.empty()) {
        fftw_forget_wisdom();
        // Any level of measured wisdom serves; none is measured here.
        if (fftw_import_wisdom_from_string(text_.c_str()) != 0)
            made = make(FFTW_MEASURE | FFTW_WISDOM_ONLY);
    }
    fftw_forget_wisdom();
    if (!made)
        made = make(FFTW_ESTIMATE);
    fftw_forget_wisdom();
    return made;
}

} // namespace harlo
