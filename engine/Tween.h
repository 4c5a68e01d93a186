#pragma once
// Tweens: move, scale, punch and fade, owned by their element and cancelled with it.
// Chain settings right after creation: tweens().move(e, to, 0.5).setEase(Ease::Linear).onComplete(f).

#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

#include "engine/Element.h"
#include "engine/Math.h"

namespace engine {

class Text;
class Image;

enum class Ease { OutQuad, Linear, InQuad, InOutQuad, OutCubic, OutBack, InOutSine };
constexpr Ease kDefaultEase = Ease::OutQuad;
float applyEase(Ease ease, float t);

enum class LoopType { Restart, Yoyo };
// What a tween drives, so that a new tween of one kind can replace the running one.
enum class TweenKind { Move, Scale, Rotate, Punch, Fade, Value };

class Tween {
public:
    Tween& setEase(Ease e) { ease_ = e; return *this; }
    Tween& setLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops; loopType_ = type; return *this; }
    Tween& setDelay(double seconds) { delay_ = seconds; return *this; }
    Tween& onComplete(std::function<void()> fn) { complete_ = std::move(fn); return *this; }
    void kill() { killed_ = true; }
    bool finished() const { return killed_; }

private:
    friend class Tweens;
    WeakElement target_;
    TweenKind kind_ = TweenKind::Value;
    double duration_ = 0;
    double delay_ = 0;
    std::int64_t createdAt_ = 0;
    Ease ease_ = kDefaultEase;
    int loops_ = 1;  // -1: forever
    LoopType loopType_ = LoopType::Restart;
    bool started_ = false;
    bool killed_ = false;
    const Element* key_ = nullptr;  // the target it is indexed under
    std::function<void()> capture_;  // reads the start value when the tween starts
    std::function<void(float)> apply_;
    std::function<void()> complete_;
};

class Tweens {
public:
    Tweens();
    ~Tweens();
    static Tweens& current();

    Tween& move(Element& e, Vec3 to, double duration);
    Tween& scale(Element& e, Vec3 to, double duration);
    Tween& rotate(Element& e, float toDegrees, double duration);
    // Shakes the scale around its start value and returns to it.
    Tween& punchScale(Element& e, Vec3 punch, double duration, int vibrato = 10, float elasticity = 1);
    Tween& fade(Text& t, float toAlpha, double duration);
    Tween& fade(Image& i, float toAlpha, double duration);
    // Any float, applied through `set`; owned by `owner`.
    Tween& value(Element& owner, float from, float to, double duration, std::function<void(float)> set);

    void kill(Element& e);
    void kill(Element& e, TweenKind kind);
    int countFor(const Element& e) const;
    int count() const;
    void update();  // reads the scheduler's clock
    // Tweens looked at by kill, countFor and update so far: the work they did.
    std::uint64_t visits() const { return visits_; }

private:
    Tween& add(Element& e, double duration, TweenKind kind);
    template <typename T>
    Tween& field(Element& target, TweenKind kind, T* field, T to, double duration);
    using Entry = std::list<Tween>::iterator;
    void step(Tween& t, std::int64_t now);
    template <typename Match>
    void killWhere(const Element& e, Match match);
    void unindex(Entry it);
    void sweep();
    std::list<Tween> tweens_;
    // The live tweens of each target, so that killing one costs the tweens on that element only.
    std::unordered_map<const Element*, std::vector<Entry>> byTarget_;
    bool updating_ = false;  // killed tweens are erased when the frame's stepping is done
    mutable std::uint64_t visits_ = 0;
    Tweens* previous_ = nullptr;
};

}  // namespace engine
