#pragma once
// One seat's path: the 57 points a token visits from leaving home to the final home point.

#include <vector>

#include "engine/Component.h"

namespace ludo {

class PathController;

class SeparatePathController : public engine::Component {
public:
    std::vector<PathController*> playerPath;
    PathController* enterEndPoint = nullptr;
};

}  // namespace ludo
