#pragma once
// A PNG file scaled down so that its longer side is at most `maxSize` pixels (never up), encoded
// as PNG again. Empty when the file is not a readable PNG or is implausibly large.

#include <string>

namespace platform {

std::string scaledPng(const std::string& path, int maxSize);

}  // namespace platform
