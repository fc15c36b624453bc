#pragma once

#include "UI/UIEffect.h"

/// "Pulse": shows its target and swells its alpha from 1/3 to 1 and back, stepping once per frame;
/// while its repeat flag holds at its end it starts again on the same object.
class UIEffect_Pulse : public UIEffect
{
public:
    /// The counter's advance per application.
    static constexpr double STEP = 0.05;

    UIEffect_Pulse(double delay = 0.0, double duration = 0.0) : UIEffect(delay, duration) {}

    void Apply() override;
    UIEffect* Clone(double delay, double duration) const override;
    /// A repeating pulse restarts on its own target: the Kinect loader has no IDs to be found by.
    void OnFinish() override;

private:
    double counter_ = 0.0;
};
