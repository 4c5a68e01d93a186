#pragma once
// What the fuzz targets share: input split into lines, envelopes and raw frames delivered to a
// client on the virtual clock, and the seed answers of the devserver as default REST answers.
//
// A realtime input is one line per step: a JSON text is delivered as the "res" envelope of a
// Socket.IO event, "@" followed by text is delivered as a raw Engine.IO frame, "+" plays one
// second. Every step is followed by a tenth of a second of frames.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/Harness.h"

namespace fuzzing {

std::vector<std::string_view> lines(std::string_view text);
// Applies the realtime steps of `text` to the client's newest socket.
void playRealtime(testsupport::Harness& h, std::string_view text);
// The devserver's answer for `path` from the committed seed corpus ("" when there is none).
std::string seedAnswer(const std::string& path);
// Every REST path with a seed answer.
const std::vector<std::string>& seededPaths();
// A stored user "u-me" goes from the login screen to the menu, with the channel connected.
void openSignedInMenu(testsupport::Harness& h);
// Quiet logs: a fuzzer runs millions of inputs.
void quietLog();

}  // namespace fuzzing
