// The desktop host's kind of ads (quiet, the live simulation or no fill) for
// as long as a DesktopAdsScope lives; the host's screen and call record are
// cleared at both ends, so no ad outlives the test that showed it.
#pragma once

#include "host/desktop_host.h"

namespace testsupport {

class DesktopAdsScope {
public:
    explicit DesktopAdsScope(DesktopHost::Ads ads) : saved_(DesktopHost::Shared()->GetSettings()) {
        DesktopHost::Settings s = saved_;
        s.ads = ads;
        DesktopHost::Shared()->Configure(s);
        DesktopHost::Shared()->Reset();
    }
    ~DesktopAdsScope() {
        DesktopHost::Shared()->Configure(saved_);
        DesktopHost::Shared()->Reset();
    }
    DesktopAdsScope(const DesktopAdsScope&) = delete;
    DesktopAdsScope& operator=(const DesktopAdsScope&) = delete;

private:
    DesktopHost::Settings saved_;
};

}  // namespace testsupport
