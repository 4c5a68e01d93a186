/*
 * Reads the board file in Awake and builds a PathController element for each point in it. The
 * track comes first, then each seat's home spots and home stretch, and last that seat's path,
 * which is a list of ids looked up among the points made so far. A board file whose paths do not
 * fit stops the loading with a LayoutError.
 */
#include "ludo/BoardGeometry.h"

#include <filesystem>
#include <set>

#include "engine/Layout.h"
#include "engine/Params.h"
#include "engine/Stage.h"
#include "engine/Trigger2D.h"
#include "ludo/PathController.h"
#include "ludo/SeparatePathController.h"

namespace ludo {

namespace {
constexpr std::size_t kPathLength = 57;
}

void BoardGeometry::Awake() {
    unitsPerBoardUnit = params().value("unitsPerBoardUnit", unitsPerBoardUnit);
    pointSize = params().value("pointSize", pointSize);
    std::string file = params().value("file", std::string("board/board.json"));
    auto board = engine::readJsonFile((std::filesystem::path(engine::Stage::current().assetsDir()) / file).string());

    std::set<std::string> safe;
    for (auto& s : board.at("safePoints")) safe.insert(s.get<std::string>());
    auto& track = element().createChild("Track");
    for (auto& p : board.at("track")) {
        std::string name = p.at("name");
        // A track point's name is also its id. Stretch points carry an id of their own, because
        // paths look points up by id while the element takes the name.
        addPoint(track, name, name, p.at("x"), p.at("y"), safe.count(name) != 0);
    }
    for (auto& [seat, info] : board.at("seats").items()) {
        std::string label = info.at("label");
        auto& homes = element().createChild(label + "-homes");
        for (auto& h : info.at("homeSpots")) addPoint(homes, h.at("name"), h.at("name"), h.at("x"), h.at("y"), true);
        auto& stretch = element().createChild(label + "-stretch");
        for (auto& s : info.at("homeStretch")) addPoint(stretch, s.at("id"), s.at("name"), s.at("x"), s.at("y"), true);

        auto& path = ref<SeparatePathController>(label + "Path");
        // Emptied first, so that the length check below counts only the points from the file.
        path.playerPath.clear();
        for (auto& id : info.at("path")) {
            auto* p = point(id.get<std::string>());
            // Only points already added can be found, so a path must be read after the track and
            // its own seat's stretch.
            if (!p) throw engine::LayoutError(describe() + ": path of seat " + seat + " names unknown point " + id.dump());
            path.playerPath.push_back(p);
        }
        if (path.playerPath.size() != kPathLength)
            throw engine::LayoutError(describe() + ": path of seat " + seat + " is not 57 points long");
        path.enterEndPoint = point(info.at("finalPoint").get<std::string>());
        // Compared by pointer: the final point must be the very object that ends the path, not
        // merely one in the same place.
        if (path.enterEndPoint != path.playerPath.back())
            throw engine::LayoutError(describe() + ": the final point of seat " + seat + " does not end its path");
    }
}

PathController* BoardGeometry::point(const std::string& id) const {
    auto it = points_.find(id);
    return it == points_.end() ? nullptr : it->second;
}

void BoardGeometry::addPoint(engine::Element& container, const std::string& id, const std::string& name, float x, float y,
                             bool noKill) {
    auto& e = container.createChild(name);
    // Board-file coordinates are scaled to the element's units: with the default factor 4, x = 2.5
    // becomes 10.
    e.position = {x * unitsPerBoardUnit, y * unitsPerBoardUnit, 0};
    e.size = {pointSize, pointSize};
    auto& point = e.addComponent<PathController>();
    point.setParams({{"isCanNotKillPoint", noKill}});
    auto& area = e.addComponent<engine::Collider2D>();
    area.setParams({{"size", {pointSize, pointSize}}});
    e.wake();  // made while the screen itself wakes, after it collected what to wake
    // A repeated id makes the later point the one that is found. The map does not own the points;
    // they belong to their elements.
    points_[id] = &point;
}

}  // namespace ludo
