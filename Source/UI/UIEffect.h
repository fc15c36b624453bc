#pragma once

#include <cstdint>

class UIObject;

/// A timed change of one UI object's visibility, transparency or drawn position. The UI system keeps
/// one prototype per kind; every use is a fresh copy made by Clone and owned by its target's effect list.
class UIEffect
{
public:
    /// A NaN delay or duration counts as 0.
    UIEffect(double delay, double duration);
    virtual ~UIEffect();

    /// The kind's action on its target, at the effect's current time.
    virtual void Apply() = 0;
    /// A new effect of the same kind with the given timing, no target and elapsed 0; the caller owns it.
    virtual UIEffect* Clone(double delay, double duration) const = 0;
    virtual void OnStart() {}
    /// Called once the effect's removal is delivered, right before it is deleted.
    virtual void OnFinish() {}
    void SetRepeat(bool repeat) { repeat_ = repeat; }

    /// Called by UIObject::AddEffect.
    void SetTarget(UIObject* target) { target_ = target; }
    /// Called by UIObject::UpdateEffects.
    void Advance(double dt) { elapsed_ += dt; }

    double GetDelay() const { return delay_; }
    double GetDuration() const { return duration_; }
    double GetElapsed() const { return elapsed_; }
    bool GetRepeat() const { return repeat_; }
    UIObject* GetTarget() const { return target_; }
    /// The effect's removal message names it by this, unique for the run (a freed address is reused).
    uint64_t GetSerial() const { return serial_; }

protected:
    /// Seconds since the delay ended.
    double Time() const { return elapsed_ - delay_; }
    /// Time over duration; 1 for a duration that is not above 0 (or a NaN quotient), so nothing
    /// divides by zero.
    double Progress() const;

    double delay_;
    double duration_;
    UIObject* target_ = nullptr;
    double elapsed_ = 0.0;
    /// New pulses repeat until cleared.
    bool repeat_ = true;

private:
    uint64_t serial_;
};
