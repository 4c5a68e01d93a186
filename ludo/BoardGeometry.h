#pragma once
// Builds the board's points from the shared board-geometry file: the shared track, each seat's
// home stretch and home spots, each with a trigger area, and fills each seat's 57-point path.

#include <map>
#include <string>

#include "engine/Component.h"

namespace ludo {

class PathController;

class BoardGeometry : public engine::Component {
public:
    float unitsPerBoardUnit = 4;  // board-file units to the board element's units
    float pointSize = 1.2f;       // side of a point's trigger area

    void Awake() override;
    PathController* point(const std::string& id) const;

private:
    void addPoint(engine::Element& container, const std::string& id, const std::string& name, float x, float y, bool noKill);
    std::map<std::string, PathController*> points_;
};

}  // namespace ludo
