/*
 * Decodes a PNG file to RGBA, shrinks it by averaging if its longer side is over the limit, and
 * encodes the result in memory. The helpers run in that order on an Rgba buffer, and a failure at
 * either end comes back as an empty string.
 */
#include "platform/device/ScaledPng.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

// At 4 bytes a pixel this caps the decoded picture at 160,000,000 bytes.
constexpr std::uint64_t kMaxPixels = 40'000'000;

struct Rgba {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // 4 bytes a pixel, rows top to bottom
};

// Reads the header first, so the size is checked before memory is allocated. On failure out may be
// partly filled and must not be used.
bool readPng(const std::string& path, Rgba& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Widened first: 65536 x 65536 would wrap to 0 in 32 bits and pass the test.
    if (static_cast<std::uint64_t>(image.width) * image.height > kMaxPixels) {
        png_image_free(&image);
        return false;
    }
    // Set between the two read steps so that libpng converts any colour type to four channels.
    // PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// Each target pixel is the average of the source pixels it covers.
Rgba boxScale(const Rgba& in, std::uint32_t width, std::uint32_t height) {
    Rgba out{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y) {
        // Going from 5 rows to 2, target row 0 averages source rows 0 to 1 and row 1 averages rows
        // 2 to 4, with no gap or overlap. The max() guarantees at least one source row, so n below
        // is never 0.
        std::uint32_t y0 = y * in.height / height, y1 = std::max(y0 + 1, (y + 1) * in.height / height);
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t x0 = x * in.width / width, x1 = std::max(x0 + 1, (x + 1) * in.width / width);
            // 64 bits because 40,000,000 pixels of value 255 add up to 10,200,000,000.
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (std::uint32_t sy = y0; sy < y1; ++sy)
                for (std::uint32_t sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c) sum[c] += in.pixels[(std::size_t{sy} * in.width + sx) * 4 + c];
            std::uint64_t n = std::uint64_t{y1 - y0} * (x1 - x0);
            for (int c = 0; c < 4; ++c) out.pixels[(std::size_t{y} * width + x) * 4 + c] = static_cast<std::uint8_t>(sum[c] / n);
        }
    }
    return out;
}

// Encodes twice: the first call has no buffer and only reports the size needed, the second fills a
// string of that size.
std::string writePng(const Rgba& in) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = in.width;
    image.height = in.height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, in.pixels.data(), 0, nullptr)) return "";
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, in.pixels.data(), 0, nullptr)) return "";
    bytes.resize(size);
    return bytes;
}

}  // namespace

// With maxSize 1000, a 4000 x 3000 picture becomes 1000 x 750. One that already fits keeps its
// size but is still encoded afresh.
std::string scaledPng(const std::string& path, int maxSize) {
    if (maxSize <= 0) return "";
    Rgba picture;
    if (!readPng(path, picture)) return "";
    auto longer = std::max(picture.width, picture.height);
    auto limit = static_cast<std::uint32_t>(maxSize);
    if (longer > limit) {
        auto width = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::uint64_t{picture.width} * limit / longer));
        // A very flat picture would round to nothing: 5000 x 2 limited to 1000 gives a height of
        // 0, which is raised to 1.
        auto height = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::uint64_t{picture.height} * limit / longer));
        picture = boxScale(picture, width, height);
    }
    return writePng(picture);
}

}  // namespace platform
