#pragma once

#include <string>
#include <string_view>

namespace harlo::docx {

// A PNG's header may claim any number of pixels, and a viewer makes room for
// all of them before it finds that the data ends early: a few bytes that
// claim 9999 x 9999 pixels cost it hundreds of megabytes. The image data is
// unpacked here, into nothing, until it holds every row the header claims.
//
// Why the PNG is no chart picture, to follow the picture's name: its header
// is cut short, it claims a side of no pixels or more than
// PictureFormat::MaxPngSide, it names a kind of pixel that PNG does not
// have, or its image data does not hold the pixels it claims; empty when it
// is one. `png` starts with the PNG signature.
std::string pngFault(std::string_view png);

} // namespace harlo::docx
