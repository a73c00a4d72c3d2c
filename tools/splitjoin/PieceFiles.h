#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace harlo {

// Cutting a file into numbered pieces and gluing them together again: the
// piece k of a file is the file's path with k added ("backup.zip1"), and
// holds its share of the bytes unchanged. A piece's size is a whole number
// of kilobytes of 1000 bytes.
namespace PieceFiles {

// The most pieces a split makes: their numbers are 16-bit.
inline constexpr int32_t MostPieces = 32767;
inline constexpr int32_t LargestPieceKb = 2147483;
// The label counts the kilobytes of a piece in steps of this many bytes.
inline constexpr int32_t ProgressBytes = 10000;

// Told "Zip<k>@<kb>KB" a few times a second while piece k is copied, kb the
// last whole step of ProgressBytes reached, and the last such text at the
// end; the window shows it and processes its events.
using Progress = std::function<void(const std::string& text)>;

// The bytes of a piece size typed in kilobytes; nothing unless a whole
// number from 1 to LargestPieceKb.
std::optional<int32_t> pieceBytes(std::string_view kilobytes);

std::filesystem::path piece(const std::filesystem::path& file, int32_t number);

// Nothing when all went well, or the text that tells the operator why not.
// A source that is missing or no plain file, and a piece name that is
// taken in any form (a link too), refuse the split before anything is
// written: a split makes every piece anew and writes over nothing. A split
// that fails removes the pieces it wrote.
std::optional<std::string> split(const std::filesystem::path& source, int32_t pieceBytes, const Progress& progress);

// Glues pieces 1, 2, ... of `target` into it, up to the first missing
// number. Refused, before anything is written, when there is no piece 1,
// when a piece numbered above the gap exists, a piece is no file, or a
// piece shorter than the largest is followed by another; the target is made
// anew, never through a link or over a file. A join that fails removes the
// target it began.
std::optional<std::string> join(const std::filesystem::path& target, const Progress& progress);

} // namespace PieceFiles

} // namespace harlo
