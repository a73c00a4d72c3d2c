#include "TextOutputFile.h"

#include "ConversionFailure.h"

#include <system_error>

namespace harlo {
namespace {

constexpr std::size_t BufferBytes = 256 * 1024;

} // namespace

TextOutputFile::TextOutputFile(std::filesystem::path path)
    : path_(std::move(path)), buffer_(std::make_unique<char[]>(BufferBytes))
{
    std::error_code error;
    if (!std::filesystem::is_directory(path_.parent_path(), error))
        throw ConversionFailure("The folder " + path_.parent_path().string() + " is missing.");
    out_.rdbuf()->pubsetbuf(buffer_.get(), BufferBytes);
    out_.open(path_, std::ios::binary | std::ios::trunc);
    if (!out_)
        throw ConversionFailure("The text file " + path_.string() + " cannot be created.");
}

// A file left open by a failed conversion is closed quietly: the failure
// that stopped the conversion is the one the operator hears of.
TextOutputFile::~TextOutputFile() = default;

void TextOutputFile::write(std::string_view text)
{
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out_)
        throw ConversionFailure("The text file " + path_.string() + " cannot be written.");
}

void TextOutputFile::close()
{
    out_.close();
    if (!out_)
        throw ConversionFailure("The text file " + path_.string() + " cannot be written.");
}

} // namespace harlo
