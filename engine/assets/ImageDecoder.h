// Reading PNG and JPEG files (stb_image): only their size for headless runs,
// or their pixels for a window. Also the inflate step of pictures embedded in
// particle files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace image {

// True when data is a PNG or JPEG whose header gives a size.
bool readSize(const std::vector<unsigned char>& data, int* width, int* height);
// Decodes to RGBA, 8 bits a channel, rows from the top. On failure returns
// false and puts the decoder's reason into *reason (when given).
bool decode(const std::vector<unsigned char>& data, int* width, int* height, std::vector<uint8_t>* pixels,
            std::string* reason = nullptr);
// Inflates gzip or zlib data; false when it is neither or damaged.
bool inflate(const std::vector<unsigned char>& data, std::vector<unsigned char>* out);
// Decodes base64 text (whitespace ignored); false on a bad character.
bool decodeBase64(const std::string& text, std::vector<unsigned char>* out);

}  // namespace image
}  // namespace engine
