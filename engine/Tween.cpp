/*
 * Steps timed changes to elements by the scheduler's virtual clock. A tween carries closures: one
 * may capture the start value once the delay is over, another writes the value for the eased
 * progress. Tweens live in a list, with an index from element to list entries so that kill and
 * countFor need not scan them all. During update() ended and killed tweens are only marked, and a
 * sweep removes them as it returns.
 */
#include "engine/Tween.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "engine/Scheduler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/Log.h"

namespace engine {

namespace {
Tweens* gCurrent = nullptr;
}

float applyEase(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
        case Ease::OutBack: { const float c = 1.70158f; float u = t - 1; return 1 + (c + 1) * u * u * u + c * u * u; }
        case Ease::InOutSine: return -(std::cos(std::numbers::pi_v<float> * t) - 1) / 2;
    }
    return t;
}

// Runners nest like schedulers: the destructor restores the previous one, so they must end in
// reverse order.
Tweens::Tweens() : previous_(gCurrent) { gCurrent = this; }
Tweens::~Tweens() { gCurrent = previous_; }

Tweens& Tweens::current() {
    if (!gCurrent) throw std::logic_error("no tween runner");
    return *gCurrent;
}

Tween& Tweens::add(Element& e, double duration, TweenKind kind) {
    Tween& t = tweens_.emplace_back();
    t.target_ = e.weak();
    // The raw address serves only as the index key and is not followed; the weak reference tells
    // whether the element still exists.
    t.key_ = &e;
    t.kind_ = kind;
    t.duration_ = duration;
    t.createdAt_ = Scheduler::current().nowNanos();
    byTarget_[&e].push_back(std::prev(tweens_.end()));
    return t;
}

// Animates one field of the target from its value when the tween starts to `to`.
template <typename T>
Tween& Tweens::field(Element& target, TweenKind kind, T* field, T to, double duration) {
    Tween& t = add(target, duration, kind);
    // Shared by both closures: the first fills it when the tween starts, the second reads it on
    // every step. The raw field pointer is used only after step() has found the element alive.
    auto from = std::make_shared<T>();
    t.capture_ = [field, from] { *from = *field; };
    t.apply_ = [field, from, to](float k) { *field = lerp(*from, to, k); };
    return t;
}

Tween& Tweens::move(Element& e, Vec3 to, double duration) { return field(e, TweenKind::Move, &e.position, to, duration); }
Tween& Tweens::scale(Element& e, Vec3 to, double duration) { return field(e, TweenKind::Scale, &e.scale, to, duration); }
Tween& Tweens::rotate(Element& e, float toDegrees, double duration) { return field(e, TweenKind::Rotate, &e.rotation, toDegrees, duration); }

Tween& Tweens::punchScale(Element& e, Vec3 punch, double duration, int vibrato, float elasticity) {
    Tween& t = add(e, duration, TweenKind::Punch);
    // The closure shapes its own wave, so a further ease would distort it.
    t.setEase(Ease::Linear);
    auto base = std::make_shared<Vec3>();
    Element* el = &e;
    t.capture_ = [el, base] { *base = el->scale; };
    t.apply_ = [el, base, punch, vibrato, elasticity](float k) {
        // The swing fades as k grows, faster with more elasticity. With vibrato 2 and elasticity
        // 0, k = 0.25 gives wave 1 and decay 0.75, so the scale is the base plus 0.75 of the
        // punch.
        float decay = std::pow(1 - k, 1 + std::max(0.0f, elasticity));
        float wave = std::sin(k * static_cast<float>(vibrato) * std::numbers::pi_v<float>);
        // The end writes the captured scale itself, so no rounding remainder is left on the
        // element.
        el->scale = k >= 1 ? *base : *base + punch * (wave * decay);
    };
    return t;
}

Tween& Tweens::fade(Text& text, float toAlpha, double duration) {
    return field(text.element(), TweenKind::Fade, &text.color.a, toAlpha, duration);
}

Tween& Tweens::fade(Image& image, float toAlpha, double duration) {
    return field(image.element(), TweenKind::Fade, &image.color.a, toAlpha, duration);
}

Tween& Tweens::value(Element& owner, float from, float to, double duration, std::function<void(float)> set) {
    Tween& t = add(owner, duration, TweenKind::Value);
    // The start value is given, so there is nothing to capture and capture_ stays empty.
    t.apply_ = [from, to, set = std::move(set)](float k) { set(lerp(from, to, k)); };
    return t;
}

// A killed tween leaves the index and the list at once; while the frame steps tweens it stays in
// the list, marked, until the frame's sweep.
template <typename Match>
void Tweens::killWhere(const Element& e, Match match) {
    auto found = byTarget_.find(&e);
    if (found == byTarget_.end()) return;
    auto& entries = found->second;
    std::vector<Entry> killed;
    std::erase_if(entries, [&](Entry it) {
        ++visits_;
        if (!match(*it)) return false;
        it->killed_ = true;
        // Tells sweep() that the index entry is already gone.
        it->key_ = nullptr;
        killed.push_back(it);
        return true;
    });
    if (entries.empty()) byTarget_.erase(found);
    // Erasing during update() could remove the very entry being stepped and break its iterator.
    if (!updating_)
        for (auto it : killed) tweens_.erase(it);
}

// Stops the tweens where they are: no end value is written and no completion runs.
void Tweens::kill(Element& e) {
    killWhere(e, [](const Tween&) { return true; });
}

void Tweens::kill(Element& e, TweenKind kind) {
    killWhere(e, [kind](const Tween& t) { return t.kind_ == kind; });
}

int Tweens::countFor(const Element& e) const {
    auto found = byTarget_.find(&e);
    if (found == byTarget_.end()) return 0;
    int n = 0;
    for (auto it : found->second) {
        ++visits_;
        // A tween that ended in the current update is still indexed until the sweep, so it has to
        // be left out here.
        n += it->killed_ ? 0 : 1;
    }
    return n;
}

int Tweens::count() const {
    int n = 0;
    for (auto& t : tweens_) n += t.killed_ ? 0 : 1;
    return n;
}

void Tweens::unindex(Entry it) {
    // Looks up by address alone, which works even when the element no longer exists.
    auto found = byTarget_.find(it->key_);
    it->key_ = nullptr;
    if (found == byTarget_.end()) return;
    std::erase(found->second, it);
    if (found->second.empty()) byTarget_.erase(found);
}

// Drops the tweens that ended or were killed this frame.
void Tweens::sweep() {
    for (auto it = tweens_.begin(); it != tweens_.end();) {
        if (!it->killed_) {
            ++it;
            continue;
        }
        if (it->key_) unindex(it);
        it = tweens_.erase(it);
    }
}

void Tweens::step(Tween& t, std::int64_t now) {
    Element* target = t.target_.get();
    if (!target || target->destroyedOrPending()) {
        // A tween whose element is gone ends silently, without a last value or its completion.
        t.killed_ = true;
        return;
    }
    auto begin = t.createdAt_ + Scheduler::toNanos(t.delay_);
    if (now < begin) return;
    if (!t.started_) {
        t.started_ = true;
        // Captured after the delay and not at creation, so a delayed tween starts from whatever
        // value the field has by then.
        if (t.capture_) t.capture_();
    }
    // At least 1 ns, so a duration of 0 does not divide by zero.
    auto span = std::max<std::int64_t>(1, Scheduler::toNanos(t.duration_));
    auto elapsed = now - begin;
    auto loopsDone = elapsed / span;
    bool forever = t.loops_ < 0;
    bool done = !forever && loopsDone >= t.loops_;
    // Pinned to 1 when done, so a long frame lands on the end instead of running past it.
    double within = done ? 1.0 : static_cast<double>(elapsed % span) / static_cast<double>(span);
    // Yoyo runs odd passes in reverse: with a 1 s span, 1.25 s elapsed gives pass 1 and k = 0.75.
    // After 2 loops the last pass was a reverse one, so the tween ends on its start value.
    bool backwards = t.loopType_ == LoopType::Yoyo && (done ? (t.loops_ - 1) % 2 == 1 : loopsDone % 2 == 1);
    float k = static_cast<float>(backwards ? 1.0 - within : within);
    t.apply_(applyEase(t.ease_, k));
    if (!done) return;
    // Marked before the completion runs, so a callback that counts tweens does not see this one.
    t.killed_ = true;
    if (t.complete_) {
        try {
            t.complete_();
        } catch (const std::exception& e) {
            platform::log::error("tween completion stopped: {}", e.what());
        }
    }
}

void Tweens::update() {
    auto now = Scheduler::current().nowNanos();
    auto n = tweens_.size();  // tweens added by callbacks start next frame
    // A guard object, so updating_ is reset and the sweep runs even when a closure throws out of
    // step().
    struct Stepping {
        Tweens& tweens;
        explicit Stepping(Tweens& t) : tweens(t) { tweens.updating_ = true; }
        ~Stepping() {
            tweens.updating_ = false;
            tweens.sweep();
        }
    } stepping(*this);
    auto it = tweens_.begin();
    // Nothing is erased while updating_ is set, so the first n entries stay in place whatever the
    // callbacks do.
    for (std::size_t i = 0; i < n; ++i, ++it) {
        ++visits_;
        if (!it->killed_) step(*it, now);
    }
}

}  // namespace engine
