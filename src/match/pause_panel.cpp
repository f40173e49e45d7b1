/*
 * Swaps the time scale for 0 on enable and back on disable.
 */
#include "match/pause_panel.h"

#include "platform/registry.h"
#include "platform/time.h"

void PausePanel::OnEnable() {
    // Saving again while holding would store 0 and keep the world frozen.
    if (holding_) return;
    resumeScale_ = Time::TimeScale();
    Time::SetTimeScale(0);
    holding_ = true;
}

void PausePanel::OnDisable() {
    if (!holding_) return;
    holding_ = false;
    Time::SetTimeScale(resumeScale_);
}

static Registered<PausePanel> kRegPausePanel("PausePanel");
