/*
 * Decodes data already in memory: PNG and JPEG images to RGBA pixels, zlib or gzip data to plain
 * bytes, and base64 text to bytes. The functions keep no state of their own and report failure by
 * returning false. The image and inflate work is done by stb_image, whose buffers are copied into
 * the caller's vector and freed before returning. Its lengths are ints, hence the INT_MAX checks
 * on the input.
 */
#include "assets/ImageDecoder.h"

#include <climits>
#include <cstdlib>
#include <cstring>

// Our own private copy of the decoder, so it cannot clash with another
// library's copy of stb_image in the same program.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace image {

// Reads the dimensions without decoding the pixels, so it costs far less than decode. The outputs
// are written on success only.
bool readSize(const std::vector<unsigned char>& data, int* width, int* height) {
    if (data.empty() || data.size() > static_cast<size_t>(INT_MAX)) return false;
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &comp)) return false;
    if (w <= 0 || h <= 0) return false;
    *width = w;
    *height = h;
    return true;
}

bool decode(const std::vector<unsigned char>& data, int* width, int* height, std::vector<uint8_t>* pixels,
            std::string* reason) {
    if (data.empty() || data.size() > static_cast<size_t>(INT_MAX)) {
        if (reason) *reason = "empty file";
        return false;
    }
    int w = 0, h = 0, comp = 0;
    // The final 4 asks for RGBA whatever the file holds, so the buffer is w * h * 4 bytes; comp
    // receives the file's own channel count and is not used.
    unsigned char* rgba = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &comp, 4);
    if (!rgba) {
        if (reason) *reason = stbi_failure_reason() ? stbi_failure_reason() : "unknown format";
        return false;
    }
    // Widened to size_t before multiplying, so that the product is not computed in int.
    pixels->assign(rgba, rgba + static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    stbi_image_free(rgba);
    *width = w;
    *height = h;
    return true;
}

bool inflate(const std::vector<unsigned char>& data, std::vector<unsigned char>* out) {
    if (data.size() < 2 || data.size() > static_cast<size_t>(INT_MAX)) return false;
    const char* start = reinterpret_cast<const char*>(data.data());
    int length = static_cast<int>(data.size());
    int outLength = 0;
    char* result = nullptr;
    // These two bytes mark gzip; anything else is taken as zlib data with its own header.
    if (data[0] == 0x1f && data[1] == 0x8b) {
        // gzip: skip the header (RFC 1952), then raw deflate.
        if (data.size() < 18 || data[2] != 8) return false;
        unsigned flags = data[3];
        // The fixed header is 10 bytes; the optional fields follow in the order they are skipped
        // here.
        size_t pos = 10;
        if (flags & 4) {  // extra field
            if (pos + 2 > data.size()) return false;
            // The length is stored low byte first: bytes 05 00 at position 10 move pos to 10 + 2 +
            // 5 = 17.
            pos += 2 + (data[pos] | (data[pos + 1] << 8));
        }
        for (unsigned bit : {8u, 16u}) {  // name, comment: zero-terminated
            if (flags & bit) {
                while (pos < data.size() && data[pos] != 0) ++pos;
                // Steps over the terminating zero. If none was found, pos ends up past the data
                // and the check below rejects it.
                ++pos;
            }
        }
        if (flags & 2) pos += 2;  // header crc
        if (pos >= data.size()) return false;
        result = stbi_zlib_decode_noheader_malloc(start + pos, length - static_cast<int>(pos), &outLength);
    } else {
        result = stbi_zlib_decode_malloc(start, length, &outLength);
    }
    if (!result || outLength < 0) {
        // result may be null here, which free accepts.
        std::free(result);
        return false;
    }
    out->assign(result, result + outLength);
    std::free(result);
    return true;
}

// Collects six bits per character and emits a byte whenever eight are there. For "TQ==", T is 19
// and Q is 16: the buffer becomes 1232 with 12 bits, and 1232 >> 4 = 77, the letter M. The four
// bits left over are dropped at the '='. On a foreign character it returns false, with the bytes
// decoded so far still in out.
bool decodeBase64(const std::string& text, std::vector<unsigned char>* out) {
    out->clear();
    unsigned buffer = 0;
    int bits = 0;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+')
            v = 62;
        else if (ch == '/')
            v = 63;
        else if (ch == '=')
            break;
        else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t')
            continue;
        else
            return false;
        // Old bits shift out at the top of the unsigned buffer, which is harmless because at most
        // the lowest 12 are still needed.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out->push_back(static_cast<unsigned char>((buffer >> bits) & 0xff));
        }
    }
    return true;
}

}  // namespace image
}  // namespace engine
