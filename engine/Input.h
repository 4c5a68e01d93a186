#pragma once
// Keys the device delivers between frames; a key is "down" for the one frame that follows.

namespace engine {

enum class Key { Escape };  // Escape is the device's back key

class Input {
public:
    static bool GetKeyDown(Key key);
    static void pressKey(Key key);  // called by the window or the automation driver
};

}  // namespace engine
