// The desktop host takes the program's host settings and is closed by the
// soak between levels, through the program's stand-in hooks.
#include "app/host_stand_in.h"
#include "app/options.h"
#include "host/desktop_host.h"
#include "platform/app.h"

namespace {
const bool kInstalled = HostStandIn::Install({
    [](const Options& opts) {
        // Its channel and its ads (quiet, live or without fill) come from the
        // command line.
        DesktopHost::Settings host = DesktopHost::Shared()->GetSettings();
        host.channel = opts.channel;
        host.ads = opts.ads == "live"     ? DesktopHost::Ads::Live
                   : opts.ads == "nofill" ? DesktopHost::Ads::NoFill
                                          : DesktopHost::Ads::Quiet;
        DesktopHost::Shared()->Configure(host);
        // Under automation a web page the game opens (the store page) is
        // recorded as a host call instead, so that no browser starts.
        if (opts.automation)
            Application::SetUrlOpener([](const std::string& url) {
                DesktopHost::Shared()->OpenUrl(url);
                return true;
            });
    },
    [] {
        DesktopHost& host = *DesktopHost::Shared();
        return host.CloseAd() || host.ClosePatch() || host.CloseDialog();
    },
});
}  // namespace
