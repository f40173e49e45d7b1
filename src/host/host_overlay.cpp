// The desktop host's overlays: simulated ads, toasts and the privacy dialog,
// drawn over the game (after the interface) and clicked with the pointer.
// They run on real time, as the host's own screens do on a phone, and go on
// while the game's world is held still under a full-screen ad.
#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/ui/ui_system.h"
#include "host/desktop_host.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "platform/world.h"

namespace {

// All four edges count as inside, so a press exactly on the border of a button still hits it.
bool Hit(const RectF& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

// A negative inset grows the rectangle instead: Inset(r, -8, -8) on a 60 x 60 button gives a 76 x
// 76 one with the same centre. The pointer tests use it that way to widen small close buttons.
RectF Inset(const RectF& r, float dx, float dy) { return {r.x + dx, r.y + dy, r.w - 2 * dx, r.h - 2 * dy}; }

const Color kWhite{1, 1, 1, 1};
// Laid down once under a full-screen ad and again under a dialog. With both up the two layers add:
// 0.38 x 0.38, about 0.14 of the game's light, comes through.
const Color kDim{0, 0, 0, 0.62f};

// What the simulated ads say.
constexpr const char* kAdTag = "广告";
// These texts are named because CollectArt asks for them ahead of time and the Draw methods show
// them later. Text, size and ink must stay the same in both places, or what was prepared is not
// what is drawn.
constexpr const char* kRewardTitle = "观看完整视频即可领取奖励";
constexpr const char* kVideoTitle = "精彩视频";
constexpr const char* kSplashTitle = "欢迎来到天空卫士";
constexpr const char* kInterstitialTitle = "精品游戏推荐";
constexpr const char* kPosterTitle = "坦克大作战 · 全新版本";
constexpr const char* kPosterLine = "轻触即玩  无需下载";
constexpr const char* kCloseHint = "点击右上角关闭";
constexpr const char* kVideoPlaying = "视频播放中";
constexpr const char* kBanner = "天空卫士 2 预约开启，领取专属坦克皮肤";
constexpr const char* kNativeBanner = "原生推荐：天空卫士 2 预约开启";
const Color kPosterTitleInk{1, 0.93f, 0.55f, 1};
const Color kPosterLineInk{1, 1, 1, 0.85f};
const Color kCloseHintInk{1, 1, 1, 0.75f};
const Color kTagInk{1, 1, 1, 0.9f};

// Puts the state of the shared DesktopHost on screen and turns presses into calls on it; the
// system itself keeps only its loaded sprites. PlatformEvents advances the host and handles
// closing, PointerEvents keeps the game's widgets from reacting while something modal is up, and
// Draw paints whatever the host then reports. Hit tests and drawing both take their rectangles
// from HostOverlayLayout::For, so a button is clickable where it is seen.
class HostOverlaySystem final : public EngineSystem, public DrawLayer {
public:
    void PlatformEvents(World& world) override {
        DesktopHost& host = *DesktopHost::Shared();
        // The unscaled step keeps countdowns and toasts in real seconds, whatever the game's own
        // time scale is.
        host.Advance(world.Timing().unscaledDeltaTime);
        // The back key belongs to what covers the game, as on a phone.
        if (Input::BackPressed() && host.Back()) {
            // Reached only when Back() closed something. Otherwise the key press is left for the
            // game, which may have its own use for it.
            InputFeed::ConsumeKeyDown(Key::Escape);
            InputFeed::ConsumeKeyDown(Key::Back);
        }
        // Placed after Advance and Back, so an ad that either of them ended no longer holds the
        // world this frame, and before the size check below, so the hold is also kept up to date
        // while the window has no area.
        host.HoldGame(world);  // closing an ad below lets go of it at once
        const float w = float(Screen::Width()), h = float(Screen::Height());
        if (w <= 0 || h <= 0) return;
        const HostOverlayLayout l = HostOverlayLayout::For(w, h);
        for (const Input::Pointer& p : Input::Pointers()) {
            if (!p.pressed) continue;
            // Pointer positions count y from the bottom, the layout from the top: in a view 720
            // high, a pointer at y 700 is at 20 here.
            const float x = p.position.x, y = h - p.position.y;  // painter space: y down
            if (host.GetDialog().shown) {
                // The tests run from the topmost overlay down, the reverse of the order in Draw. A
                // press that misses the dialog's button stops here and does not reach an ad
                // beneath it. The state is read again for each pointer, so a second press in the
                // same frame meets whatever the first one uncovered.
                if (Hit(l.dialogButton, x, y)) host.CloseDialog();
            } else if (host.GetScreenAd().kind != DesktopHost::AdKind::None) {
                // The touch area reaches 8 layout units past the drawn button on each side, which
                // is 12 pixels at scale 1.5.
                if (Hit(Inset(l.adClose, -8 * l.scale, -8 * l.scale), x, y)) host.CloseAd();
            } else if (host.GetPatch().shown && Hit(Inset(l.patchClose, -6 * l.scale, -6 * l.scale), x, y)) {
                // The patch is not part of Modal(), so presses elsewhere still belong to the game
                // while it is up.
                host.ClosePatch();
            }
        }
    }

    // A full-screen ad or a dialog covers the game and takes its pointers:
    // the game's widgets let go of them, and a press underneath clicks nothing.
    void PointerEvents(World& world) override {
        if (!DesktopHost::Shared()->Modal()) return;
        if (auto* ui = world.GetSystem<UiSystem>()) ui->CancelCaptures();
    }

    [[nodiscard]] int DrawOrder() const override { return 1000; }

    // With the simulated ads on, a level's end shows an interstitial and its
    // start a banner: their art is got ready with every scene, so that the
    // frame an ad first covers the game makes nothing. Whatever else this
    // layer draws (toasts, a countdown) is kept once drawn.
    void CollectArt(World&, Painter& p, std::vector<Painter::SpriteRequest>& sprites,
                    std::vector<Painter::TextRequest>& texts) override {
        // In the other two modes no ad is ever put on screen, so there is nothing to prepare.
        if (DesktopHost::Shared()->GetSettings().ads != DesktopHost::Ads::Live) return;
        const HostOverlayLayout l = HostOverlayLayout::For(float(p.Width()), float(p.Height()));
        const float s = l.scale;
        // Loaded first: the requests point into art_, which must not grow under them.
        for (const char* name : {"ui_ad_frame", "ui_close"}) Art(name);
        // The pointers taken here hold until Art() next appends a sprite, which a later Draw can
        // cause, so the requests must be used up before then.
        for (auto& [name, sprite] : art_) {
            // A sprite that failed to load stays in art_ as an empty entry; drawing falls back to
            // plain fills for it.
            if (!sprite) continue;
            if (name == "ui_ad_frame") sprites.push_back({&sprite, l.adFrame});
            if (name == "ui_close") sprites.push_back({&sprite, l.adClose});
        }
        // One size for the four titles, the same 28 * s that DrawScreenAd uses.
        for (const char* title : {kRewardTitle, kVideoTitle, kSplashTitle, kInterstitialTitle})
            texts.push_back({title, 28 * s, kWhite});
        texts.push_back({kAdTag, 20 * s, kTagInk});
        texts.push_back({kPosterTitle, 52 * s, kPosterTitleInk});
        texts.push_back({kPosterLine, 30 * s, kPosterLineInk});
        texts.push_back({kCloseHint, 24 * s, kCloseHintInk});
        texts.push_back({kVideoPlaying, 24 * s, kTagInk});
        texts.push_back({kBanner, 26 * s, kWhite});
        texts.push_back({kNativeBanner, 26 * s, kWhite});
    }

    // Paints from bottom to top: banner, patch, full-screen ad, dialog, toast. A new overlay that
    // takes presses needs the matching place in the chain in PlatformEvents.
    void Draw(World&, Painter& p) override {
        DesktopHost& host = *DesktopHost::Shared();
        const float w = float(p.Width()), h = float(p.Height());
        const HostOverlayLayout l = HostOverlayLayout::For(w, h);
        if (host.GetBanner().shown) DrawBanner(p, l, host.GetBanner());
        if (host.GetPatch().shown) DrawPatch(p, l);
        if (host.GetScreenAd().kind != DesktopHost::AdKind::None) {
            p.FillRect({0, 0, w, h}, kDim);
            DrawScreenAd(p, l, host.GetScreenAd());
        }
        if (host.GetDialog().shown) {
            p.FillRect({0, 0, w, h}, kDim);
            DrawDialog(p, l, host.GetDialog().type);
        }
        // The toast comes last, so it stays readable over an ad or dialog; it takes no presses.
        const std::string toast = host.CurrentToast();
        if (!toast.empty()) DrawToast(p, l, toast, host.ToastElapsed(), host.GetSettings().toastSeconds);
    }

private:
    // Loads a sprite on first use and remembers the result, failures included, so a missing file
    // is not looked for again each frame. It returns a copy because a reference into art_ would
    // dangle once the vector grows.
    Sprite Art(const char* name) {
        for (auto& [n, s] : art_)
            if (n == name) return s;
        art_.emplace_back(name, Sprite::Load(name));
        return art_.back().second;
    }

    void Panel(Painter& p, const char* sprite, RectF r, Color fallback) {
        Sprite s = Art(sprite);
        if (s)
            p.DrawSprite(s, r, 0, {0.5f, 0.5f}, kWhite);
        else
            p.FillRect(r, fallback);
    }

    void Tag(Painter& p, float x, float y, float s) {
        RectF tag{x, y, 64 * s, 30 * s};
        p.FillRect(tag, {0, 0, 0, 0.45f});
        p.DrawText(kAdTag, tag, 20 * s, kTagInk, TextAlign::Center);
    }

    void CloseButton(Painter& p, RectF r) {
        Sprite s = Art("ui_close");
        if (s) {
            p.DrawSprite(s, r, 0, {0.5f, 0.5f}, kWhite);
        } else {
            p.FillRect(r, {0.8f, 0.2f, 0.2f, 1});
            p.DrawText("X", r, r.h * 0.6f, kWhite, TextAlign::Center);
        }
    }

    void DrawScreenAd(Painter& p, const HostOverlayLayout& l, const DesktopHost::ScreenAd& ad) {
        const float s = l.scale;
        const RectF f = l.adFrame;
        Panel(p, "ui_ad_frame", f, {0.17f, 0.18f, 0.26f, 1});
        Tag(p, f.x + 24 * s, f.y + 18 * s, s);
        const bool video = ad.kind == DesktopHost::AdKind::Reward || ad.kind == DesktopHost::AdKind::FullVideo;
        // The last branch stands for interstitials; None does not get here, since Draw checks for
        // it first.
        const char* title = ad.kind == DesktopHost::AdKind::Reward      ? kRewardTitle
                            : ad.kind == DesktopHost::AdKind::FullVideo ? kVideoTitle
                            : ad.kind == DesktopHost::AdKind::Splash    ? kSplashTitle
                                                                        : kInterstitialTitle;
        p.DrawText(title, {f.x + 100 * s, f.y + 14 * s, f.w - 200 * s, 40 * s}, 28 * s, kWhite, TextAlign::Center);
        // The ad's "content": a game poster.
        const RectF poster{f.x + 60 * s, f.y + 80 * s, f.w - 120 * s, 300 * s};
        p.DrawText(kPosterTitle, {poster.x, poster.y + 60 * s, poster.w, 60 * s}, 52 * s, kPosterTitleInk,
                   TextAlign::Center);
        p.DrawText(kPosterLine, {poster.x, poster.y + 150 * s, poster.w, 40 * s}, 30 * s, kPosterLineInk,
                   TextAlign::Center);
        if (video) {
            // Clamped so that a frame running past the end shows 0, not a negative count.
            const float left = std::max(0.0f, ad.length - ad.elapsed);
            // A length of 0 shows a full bar and avoids dividing by zero. With length 5 and
            // elapsed 1.2 the bar is 0.24 full.
            const float t = ad.length > 0 ? std::min(1.0f, ad.elapsed / ad.length) : 1.0f;
            p.FillRect(l.adBar, {1, 1, 1, 0.22f});
            p.FillRect({l.adBar.x, l.adBar.y, l.adBar.w * t, l.adBar.h}, {1, 0.76f, 0.25f, 1});
            char buf[64];
            // Rounded up, so 3.8 seconds left reads 4 and 0 appears only when the time is over.
            // The text needs at most 34 bytes in UTF-8, even with the longest int.
            std::snprintf(buf, sizeof buf, "%d 秒后可领取奖励", int(std::ceil(left)));
            p.DrawText(ad.kind == DesktopHost::AdKind::Reward ? buf : kVideoPlaying,
                       {l.adBar.x, l.adBar.y + 20 * s, l.adBar.w, 36 * s}, 24 * s, kTagInk, TextAlign::Center);
        } else {
            p.DrawText(kCloseHint, {l.adBar.x, l.adBar.y + 4 * s, l.adBar.w, 36 * s}, 24 * s, kCloseHintInk,
                       TextAlign::Center);
        }
        CloseButton(p, l.adClose);
    }

    void DrawPatch(Painter& p, const HostOverlayLayout& l) {
        const float s = l.scale;
        Panel(p, "ui_ad_frame", l.patch, {0.17f, 0.18f, 0.26f, 1});
        Tag(p, l.patch.x + 16 * s, l.patch.y + 12 * s, s);
        p.DrawText("限时福利：新手礼包免费领", {l.patch.x + 20 * s, l.patch.y + 14 * s, l.patch.w - 40 * s, 44 * s},
                   30 * s, {1, 0.93f, 0.55f, 1}, TextAlign::Center);
        p.DrawText("点击了解详情", {l.patch.x, l.patch.y + 58 * s, l.patch.w, 28 * s}, 20 * s, {1, 1, 1, 0.8f},
                   TextAlign::Center);
        CloseButton(p, l.patchClose);
    }

    void DrawBanner(Painter& p, const HostOverlayLayout& l, const DesktopHost::Banner& b) {
        const float s = l.scale;
        const RectF r = l.banner;
        p.FillRect(r, {0.12f, 0.13f, 0.2f, 0.92f});
        p.FillRect({r.x, r.y, r.w, 3 * s}, {1, 0.76f, 0.25f, 1});
        Tag(p, r.x + 10 * s, r.y + 12 * s, s);
        // The text starts at 84 because the tag spans 10 to 74, which leaves a gap of 10; the
        // width leaves 16 free at the right edge.
        p.DrawText(b.native ? kNativeBanner : kBanner,
                   {r.x + 84 * s, r.y, r.w - 100 * s, r.h}, 26 * s, kWhite, TextAlign::Left);
    }

    void DrawToast(Painter& p, const HostOverlayLayout& l, const std::string& text, float elapsed, float length) {
        const float s = l.scale;
        const float size = 28 * s;
        // Measured at the size it is drawn with below, or the pill would not fit its text.
        const float tw = p.MeasureText(text, size);
        const RectF& area = l.toastArea;
        // 48 units of padding on each side, capped at the area's width. At scale 1, a text 300
        // wide in an area of 800 gives a pill of 396, starting 202 in.
        const float pw = std::min(area.w, tw + 96 * s);
        const RectF pill{area.x + (area.w - pw) * 0.5f, area.y, pw, area.h};
        // Fades out over its last 0.25 s.
        const float a = std::clamp((length - elapsed) / 0.25f, 0.0f, 1.0f);
        Sprite bg = Art("ui_toast_bg");
        // Both branches fade with the text; the plain fill multiplies its own 0.82 by the fade so
        // that it also ends at zero.
        if (bg)
            p.DrawSprite(bg, pill, 0, {0.5f, 0.5f}, {1, 1, 1, a});
        else
            p.FillRect(pill, {0.11f, 0.12f, 0.17f, 0.82f * a});
        p.DrawText(text, pill, size, {1, 1, 1, a}, TextAlign::Center);
    }

    void DrawDialog(Painter& p, const HostOverlayLayout& l, int type) {
        const float s = l.scale;
        const RectF d = l.dialog;
        Panel(p, "ui_panel", d, {1, 0.97f, 0.9f, 1});
        const Color ink{0.25f, 0.2f, 0.15f, 1};
        // Any type other than 1 is shown as the privacy policy, here and in the choice of lines
        // below.
        p.DrawText(type == 1 ? "适龄提示" : "隐私政策", l.dialogTitle, 36 * s, kWhite, TextAlign::Center);
        static const char* const kPrivacy[] = {"我们仅在提供游戏服务所必需时收集信息，",
                                               "如设备标识用于保存进度和展示广告。",
                                               "我们不会向第三方出售您的个人信息。",
                                               "继续游戏即表示您同意本政策。"};
        static const char* const kAge[] = {"本游戏适合 8 周岁以上用户。",
                                           "游戏为卡通风格射击，无血腥暴力内容。",
                                           "请合理安排游戏时间，注意休息。",
                                           "未成年人请在监护人指导下游戏。"};
        const char* const* lines = type == 1 ? kAge : kPrivacy;
        // The loop below indexes either table up to kDialogLines, so a table of another length
        // must fail to compile rather than be read past its end or cut short.
        static_assert(std::size(kPrivacy) == HostOverlayLayout::kDialogLines);
        static_assert(std::size(kAge) == HostOverlayLayout::kDialogLines);
        for (int i = 0; i < HostOverlayLayout::kDialogLines; ++i)
            p.DrawText(lines[i], l.dialogLines[i], 24 * s, ink, TextAlign::Left);
        Panel(p, "ui_button_green", l.dialogButton, {0.3f, 0.7f, 0.3f, 1});
        p.DrawText("确定", l.dialogButton, 32 * s, kWhite, TextAlign::Center);
    }

    // Sprites by name, searched linearly since only a handful are used. Entries are added and
    // never removed while the system lives.
    std::vector<std::pair<std::string, Sprite>> art_;
};

// The comma expression gives the constant a value, so the registration runs during static
// initialisation. Ads and toasts live in the shared host, so a newly made system picks up whatever
// is already on screen.
const bool kReg = (World::RegisterSystem(600, [] { return std::make_unique<HostOverlaySystem>(); }), true);
}  // namespace
