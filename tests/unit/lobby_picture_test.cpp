// The desktop's picture loading for the profile picture: scaled down to the size limit, never
// up, averaged, PNG again; unreadable files give nothing.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/device/ScaledPng.h"

namespace {

// Writes striped PNG files to a temporary directory, scales them with scaledPng and decodes the
// returned bytes to check size and pixels. Unreadable data decodes to a 0 by 0 picture, so a
// failed scale shows up as a size mismatch.
struct Decoded {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

Decoded decode(const std::string& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Decoded d;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return d;
    // Set after the header is read, which fills in the file's own format, and before the buffer is
    // sized, since the size depends on it: 128 by 42 at four bytes per pixel is 21504.
    image.format = PNG_FORMAT_RGBA;
    d.width = image.width;
    d.height = image.height;
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr);
    return d;
}

// Opaque columns alternating black and white.
std::string writeStripes(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            auto* p = &rgba[(std::size_t{y} * width + x) * 4];
            // Odd columns are white and even ones black, so any two neighbours average to grey.
            std::uint8_t v = x % 2 ? 255 : 0;
            p[0] = v, p[1] = v, p[2] = v, p[3] = 255;
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr);
    return path.string();
}

struct ScaledPicture : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tablorix-picture-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(ScaledPicture, LongerSideFitsTheLimitWithTheAspectKept) {
    // The shorter side is rounded down: 100 * 128 / 300 = 42.67 gives 42. A picture already within
    // the limit keeps its size. For 1000 by 2 the height would be 0.256, and it is held at 1.
    struct Case {
        std::uint32_t width, height;
        int limit;
        std::uint32_t outWidth, outHeight;
    } cases[] = {{300, 100, 128, 128, 42}, {100, 300, 256, 85, 256}, {100, 200, 256, 100, 200}, {512, 512, 128, 128, 128}, {1000, 2, 128, 128, 1}};
    for (auto& c : cases) {
        auto path = writeStripes(dir / "in.png", c.width, c.height);
        auto out = decode(platform::scaledPng(path, c.limit));
        EXPECT_EQ(out.width, c.outWidth) << c.width << "x" << c.height;
        EXPECT_EQ(out.height, c.outHeight) << c.width << "x" << c.height;
    }
}

TEST_F(ScaledPicture, HalvingAveragesNeighbouringPixels) {
    auto path = writeStripes(dir / "in.png", 256, 256);
    auto out = decode(platform::scaledPng(path, 128));
    // Stops before the pixel reads below if nothing was decoded.
    ASSERT_EQ(out.width, 128u);
    // Half of 0 + 255 is 127.5, stored as 127.
    EXPECT_EQ(out.rgba[0], 127) << "one black and one white column make mid-grey";
    EXPECT_EQ(out.rgba[3], 255);
}

TEST_F(ScaledPicture, UnreadableFilesGiveNothing) {
    std::ofstream(dir / "photo.jpg") << "\xff\xd8\xff\xe0 not a png";
    // An existing file that is not a PNG and a missing file must give the same result.
    EXPECT_EQ(platform::scaledPng((dir / "photo.jpg").string(), 128), "");
    EXPECT_EQ(platform::scaledPng((dir / "missing.png").string(), 128), "");
}

}  // namespace
