#pragma once

#include <string>
#include <string_view>

namespace harlo::docx {

// A PNG's header may claim any number of pixels, and a viewer makes room for
// all of them before it finds that the data ends early: a few bytes that
// claim 9999 x 9999 pixels cost it hundreds of megabytes. The image data is
// unpacked here, into nothing, until it holds every row the header claims.
//
// Why the picture's image data does not hold the pixels its header claims
// (or its header names a kind of pixel that PNG does not have), to follow
// the picture's name; empty when it holds them. `png` has a whole header,
// which PictureFormat checks first.
std::string pngPixelFault(std::string_view png);

} // namespace harlo::docx
