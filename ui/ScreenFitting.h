#pragma once
// Small components that fit the view to the screen, keep the device awake and move decorations.

#include <string>

#include "engine/Component.h"

namespace engine {
class ScrollList;
class Text;
}  // namespace engine

namespace ui {

// Sets the main view's half-height from its aspect ratio.
class AspectRationHandler : public engine::Component {
public:
    static float halfHeightFor(float aspect);
    void Start() override;
};

// Keeps the screen awake while active.
class ScreenManager : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

class GlowRotate : public engine::Component {
public:
    float speed = 2;  // degrees per second, counter-clockwise
    void Awake() override;
    void Update(float dt) override;
    bool animates() const override { return true; }
};

class Rotater : public engine::Component {
public:
    float rotationRate = 50;
    float speedOfScaling = 100;
    float maxRot = 0.21f;
    float minRot = 0.2f;
    bool goingBig = true;
    void Awake() override;
    void Update(float dt) override;
    bool animates() const override { return true; }
    void EnableObject();
    void DisableObject();
};

class BannerSlider : public engine::Component {
public:
    float DelayForScroll = 3;
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine Slide();
    engine::ScrollList* scrollView_ = nullptr;
};

class LoadingScript : public engine::Component {
public:
    int count = 0;
    void Awake() override;
    void OnEnable() override;

private:
    engine::Text* loadingText_ = nullptr;
};

class BackgroundColorHandler : public engine::Component {
public:
    void Start() override;
};

class CanvasAnimatorHandler : public engine::Component {
public:
    void Awake() override;
};

}  // namespace ui
