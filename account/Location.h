#pragma once
// Asks for the location permission, waits for a fix and stores its latitude and longitude.

#include "engine/Component.h"

namespace account {

class Location : public engine::Component {
public:
    void Start() override;

private:
    engine::Routine LocateDevice();
};

}  // namespace account
