/*
 * Makes throwaway files for tests in a scratch folder and wraps each ResourceTest case in its
 * setup and cleanup. The writers create missing parent folders first and report failure through
 * their return value. SetUp empties the texture, sprite-frame and animation caches before it
 * points the engine at a new folder, so nothing loaded by an earlier case is found under the same
 * name. TearDown empties them again and then deletes the folder.
 */
#include "AssetFiles.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "assets/FileUtils.h"
#include "assets/SpriteFrameCache.h"
#include "assets/TextureCache.h"
#include "scene/Animation.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace test {
namespace {

// Linux exposes the running program as the link /proc/self/exe. If it cannot be read, the system's
// temporary folder is used instead.
std::string programDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::temp_directory_path().string();
    return exe.parent_path().string();
}

bool makeParents(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // create_directories also returns false when the folder already exists, so success is judged
    // by the error code alone.
    return !ec;
}

}  // namespace

std::string makeScratchDir(const std::string& prefix) {
    std::filesystem::path base = std::filesystem::path(programDir()) / "test-files";
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable copy ending in a
    // null character. A base folder that could not be created shows up here as a null result and
    // becomes an empty string.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    return made ? std::string(made) + "/" : std::string();
}

bool writeTextFile(const std::string& path, const std::string& text) {
    if (!makeParents(path)) return false;
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

bool writePng(const std::string& path, int width, int height, const std::function<uint8_t(int, int)>& alpha) {
    if (!makeParents(path)) return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            // Red and green follow the position, so neighbouring pixels differ. The values wrap at
            // 256: x = 40 gives 280, stored as 24.
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = 200;
            p[3] = alpha ? alpha(x, y) : 255;
        }
    }
    return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

bool writeJpegHeader(const std::string& path, int width, int height) {
    if (!makeParents(path)) return false;
    // Start of image, then a baseline frame header: 8-bit, height, width,
    // three components (id, sampling 1x1, quantisation table 0).
    const unsigned char h = static_cast<unsigned char>(height), w = static_cast<unsigned char>(width);
    // Each size is split into two bytes, the high one first and height before width: 300 becomes 1
    // and 44. Sizes above 65535 do not fit.
    const unsigned char bytes[] = {0xFF, 0xD8,
                                   0xFF, 0xC0,
                                   0x00, 0x11,
                                   0x08, static_cast<unsigned char>(height >> 8),
                                   h,    static_cast<unsigned char>(width >> 8),
                                   w,    0x03,
                                   0x01, 0x11,
                                   0x00, 0x02,
                                   0x11, 0x00,
                                   0x03, 0x11,
                                   0x00, 0xFF,
                                   0xD9};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    return static_cast<bool>(out);
}

void ResourceTest::SetUp() {
    TextureCache::reset();
    SpriteFrameCache::reset();
    AnimationCache::reset();
    root = makeScratchDir("assets");
    // A failed assertion ends SetUp before the asset root is changed, and the test body is then
    // skipped.
    ASSERT_FALSE(root.empty());
    FileUtils::getInstance()->setAssetRoot(root);
}

void ResourceTest::TearDown() {
    TextureCache::reset();
    SpriteFrameCache::reset();
    AnimationCache::reset();
    removeTree(root);
}

}  // namespace test
}  // namespace engine
