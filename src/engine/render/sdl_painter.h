// The Painter on an SDL_Renderer: hardware in the window (OpenGL ES on a
// phone), the software renderer on a surface offscreen. It owns the
// textures it draws with: sprite rasters per (sprite, raster step) or per
// exact drawn size, rotated and tinted rasters made from them, and text
// rasters per (text, size, colour), in caches bounded in bytes by a budget
// that follows the size of the view.
//
// What it keeps and why:
// - a sprite raster is its texture and nothing more: on a software renderer
//   the texture's own pixels are read where a raster is made from another;
//   on a hardware one no copy stays in memory, and after a device reset the
//   rasters come back from the raster cache on disk (or the art again);
// - a scene's art is got ready as it loads (Painter::PrepareScene), and the
//   rasters of art the new scene cannot draw go then;
// - art drawn at a size it has no raster for, while another raster of it
//   lies near that size, is drawn from that one until the size has held a
//   few frames (a scale tween passes through sizes it would make rasters of);
// - in software, rotated and tinted rasters keep their pixels in memory of
//   the painter's own, as large as their budget (a PixelArena): a raster
//   that finds no room there lets go of the run of rasters least worth
//   keeping where it fits, so the memory they hold never outgrows the
//   budget, however they come and go.
//
// On a software renderer it saves the work SDL would repeat every frame:
// - art held at one angle is drawn from a raster turned once per angle step
//   (SDL rotates into a fresh scratch surface for every copy); art that
//   keeps turning would never reuse one, so it is drawn as a plain SDL loop
//   draws it, with SDL_RenderCopyEx;
// - art drawn with the same tint frame after frame (a half-transparent
//   stick) is drawn from a raster with the tint multiplied in, since SDL's
//   modulated blending costs about three times its plain blending;
// - a large raster is drawn as spans, its opaque parts copied without
//   blending and its wholly transparent parts not at all;
// - the frame's clear is dropped when the first thing drawn covers the view
//   with opaque art (the sky).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <future>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/painter.h"
#include "engine/render/pixel_arena.h"

class SdlPainter final : public Painter {
public:
    // How it treats its renderer: as the renderer says (software shortcuts
    // on a software renderer), or as it treats a GPU's (for measuring the
    // phone's path: textures, uploads and draw calls as they would be).
    enum class Path { AsRenderer, AsGpu };
    // Draws through `renderer` (not owned) onto a `width` x `height` game view.
    SdlPainter(SDL_Renderer* renderer, int width, int height, Path path = Path::AsRenderer);
    ~SdlPainter() override;
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // The game view's size; the caches' budgets follow it.
    void SetSize(int width, int height);
    [[nodiscard]] int Width() const override { return width_; }
    [[nodiscard]] int Height() const override { return height_; }
    void BeginFrame() override;
    void EndFrame() override;
    void PrepareSprites(const std::vector<SpriteRequest>& requests) override;
    void PrepareScene(const std::vector<SpriteRequest>& sprites,
                      const std::vector<TextRequest>& texts) override;
    void KeepDrawnArt(bool on) override { keepDrawn_ = on; }
    void DrawSprite(const Sprite& sprite, RectF dst, float angleDeg, Vec2 pivot, Color tint,
                    bool flipX = false, bool flipY = false) override;
    void DrawSpriteFilled(const Sprite& sprite, RectF dst, float fill, Color tint) override;
    void FillRect(RectF dst, Color color) override;
    void DrawText(const std::string& utf8, RectF dst, float pixelSize, Color color,
                  TextAlign align) override;
    [[nodiscard]] float MeasureText(const std::string& utf8, float pixelSize) override;
    void Clear(Color color) override;
    // The scale art is mostly drawn at (world: pixels per unit / 100; the
    // interface: its canvas scale). Raster steps are anchored there, so such
    // art is copied at its exact raster size.
    void SetArtScale(float pixelsPerArtPixel) override;
    void SetClip(RectF dst) override;
    void ClearClip() override;

    // The renderer lost its textures (a render device or target reset): each
    // one is made again at once, sprite rasters from the raster cache on
    // disk (or their art), labels from their text. The next frame looks as
    // the last one did.
    void RemakeTextures();
    // Low memory: every raster the last frame did not draw goes.
    void DropUndrawn();

    // What a frame cost the renderer: the figures a phone's GPU is judged by.
    struct FrameStats {
        int drawCalls = 0;  // copies and fills handed to SDL
        int uploads = 0;    // textures made or filled with pixels
        std::size_t uploadBytes = 0;
    };
    // The last complete frame (with what was uploaded between it and the
    // frame before, a scene's preparation included).
    [[nodiscard]] const FrameStats& LastFrame() const { return lastFrame_; }
    // Since the painter was made.
    [[nodiscard]] const FrameStats& Totals() const { return totals_; }
    // Bytes of every texture held now (sprite, rotated and tinted, text rasters).
    [[nodiscard]] std::size_t TextureBytes() const {
        return spriteBytes_ + rotatedBytes_ + textBytes_;
    }
    [[nodiscard]] std::size_t TextureCount() const {
        return sprites_.size() + rotated_.size() + textOrder_.size();
    }
    // How far the pixels of rotated and tinted rasters have reached in the
    // painter's own memory for them (software): the most it holds in pages.
    [[nodiscard]] std::size_t TurnedPixelsReached() const {
        return turnArena_ ? turnArena_->Reached() : 0;
    }
    // The pages that memory holds (all of it from the start).
    [[nodiscard]] std::size_t TurnedPixelsHeld() const {
        return turnArena_ ? turnArena_->Held() : 0;
    }
    // The byte budgets of the caches at the current view size.
    [[nodiscard]] std::size_t SpriteBudget() const { return spriteBudget_; }
    [[nodiscard]] std::size_t RotatedBudget() const { return rotatedBudget_; }
    [[nodiscard]] std::size_t TextBudget() const { return textBudget_; }

    // Text rasters made by this painter (a label is rasterised again only
    // when its text, size or colour changes).
    [[nodiscard]] long long TextRasterCount() const { return textRasters_; }
    [[nodiscard]] std::size_t CachedTextCount() const { return texts_.size(); }
    [[nodiscard]] std::size_t CachedSpriteCount() const { return sprites_.size(); }
    // Rotated rasters made so far (one per sprite raster and angle step kept).
    [[nodiscard]] long long RotatedRasterCount() const { return rotatedRasters_; }
    // While on (a benchmark's measurement: it remembers every angle step
    // made), counts the rotated rasters made again after they were let go.
    void CountRotatedRemakes(bool on) {
        rotatedMade_.clear();
        rotatedRemakes_ = 0;
        countRemakes_ = on;
    }
    [[nodiscard]] long long RotatedRemakeCount() const { return rotatedRemakes_; }
    // Whether the software shortcuts above are in use (a software renderer).
    [[nodiscard]] bool Software() const { return software_; }
    // The surface a software renderer draws on, when its owner holds it
    // (not owned): large see-through fills (a panel's dimmed backdrop) are
    // then blended into its pixels once the queued draws are done, about
    // twice as fast as SDL's fastest blend of them.
    void SetTargetSurface(SDL_Surface* target) { target_ = software_ ? target : nullptr; }

    // At most this many text rasters.
    static constexpr std::size_t kMaxTexts = 256;
    // The budgets, in views' worth of ARGB pixels: sprite rasters, rotated
    // and tinted rasters (software only), text rasters. At 1920x1080 they
    // come to 54 MB on a hardware renderer (a phone's texture budget is
    // 64 MB) and 129 MB in software, where a late level's art held at its
    // angles (the tank's barrel, turret and wheels at every step it aims
    // and tilts through, a heavy bomber mirrored, stars at rest) comes
    // to some 16 MB at 1280x720, and needs seven views beside the blasts'
    // frames for every angle step's raster to be made once (Scene_20: at
    // five views 10 of 1839 were made again, at six 2; at seven one, a
    // blast's frame two blasts came to 50 s apart). The twenty levels then
    // hold 76 MB at 1280x720 and 139 MB at 1920x1080.
    static constexpr float kSpriteViews = 6;
    // In software, where art held at a size also gets a raster of that size
    // (and an animation's largest size one at load), a late level's own
    // art comes to more than six views (23 MB at 1280x720 in Scene_20): the
    // budget holds it, or a small raster made late in the level evicts a
    // quarter of the prepared art (the boss, the big blast, the ad frame)
    // and it is rasterised again in the middle of play.
    static constexpr float kSoftwareSpriteViews = 8;
    static constexpr float kRotatedViews = 7;
    static constexpr float kTextViews = 0.5f;
    // Whatever the view, the budgets are at least these (a small view's
    // interface art and labels are not drawn smaller than their own size).
    static constexpr std::size_t kMinSpriteBudget = 16u << 20;
    static constexpr std::size_t kMinTextBudget = 4u << 20;

    // Art drawn at a size it has no raster of, while another raster of it
    // lies near, gets its own raster (of its exact size between raster
    // steps, else of its step) once the size has held this many frames: a
    // tween passes through sizes for a frame or a few.
    static constexpr int kFramesBeforeRaster = 8;
    // In software, that raster is made from its art beside the drawing (a
    // panel's art takes several milliseconds) and drawn from this many
    // frames later; the raster near it stands in until then.
    static constexpr int kFramesToRasterise = 4;
    // A tint is baked in once it has held this many frames (a fade keeps changing it).
    static constexpr int kFramesBeforeTint = 2;

private:
    // Which raster of a sprite: a step over a base scale, or an exact size.
    struct RasterKey {
        std::uint32_t id = 0;
        std::int32_t a = 0, b = 0;  // step and base scale bits, or width and height
        bool exact = false;
        bool operator==(const RasterKey&) const = default;
    };
    struct RasterKeyHash {
        std::size_t operator()(const RasterKey& k) const;
    };
    // A part of a large raster: opaque (copied without blending) or not.
    struct Span {
        SDL_Rect rect;
        bool opaque;
    };
    struct SpriteTex {
        SDL_Texture* tex = nullptr;
        std::weak_ptr<const Sprite::Data> data;  // what it is a raster of (to make it again)
        float scale = 1;                         // and at what scale
        int w = 0, h = 0;
        bool opaque = false;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
        std::vector<Span> spans;  // large rasters on a software renderer
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
        std::uint64_t lastFrame = 0;  // the frame that drew it last
        bool scene = false;           // the loaded scene can draw it
        bool kept = false;            // drawn by a layer that lists no art: kept across loads
    };
    // A raster made from a sprite raster: turned to an angle step, or with a
    // steady tint multiplied in (angleStep -1).
    struct RotatedKey {
        RasterKey raster;
        std::int32_t w = 0, h = 0;  // drawn size in whole pixels
        std::int32_t angleStep = 0;
        std::uint8_t flips = 0;
        std::uint32_t tint = 0;  // ARGB bytes of a baked-in tint
        bool operator==(const RotatedKey&) const = default;
    };
    // The angle step of rasters that are not turned: tinted ones, and opaque
    // art's twin for fading.
    static constexpr std::int32_t kTinted = -1, kFadedTwin = -2;
    struct RotatedKeyHash {
        std::size_t operator()(const RotatedKey& k) const;
    };
    struct RotatedTex {
        SDL_Texture* tex = nullptr;
        float deg = 0;  // the angle it is turned by
        int w = 0, h = 0;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
        std::uint64_t lastFrame = 0;
    };
    struct TextTex {
        std::string key;
        std::string text;
        int px = 0;
        Color color;
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
        bool kept = false;  // drawn by a layer that lists no art: kept across loads
    };
    // The glyphs of one font size on one texture (white, tinted as drawn),
    // for labels whose text keeps changing (a score, a count of stars):
    // once their glyphs are in, a new text uploads nothing.
    struct Glyph {
        SDL_Rect src;  // in the atlas
        int advance = 0;
    };
    struct GlyphAtlas {
        SDL_Surface* pixels = nullptr;  // kept: the texture is made again from it after a reset
        SDL_Texture* tex = nullptr;
        std::unordered_map<char32_t, Glyph> glyphs;
        int penX = 0, penY = 0, rowH = 0;
        SDL_Rect dirty{0, 0, 0, 0};  // added since the last upload
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
    };
    // Where labels are drawn: one whose text changed there keeps being drawn
    // glyph by glyph.
    struct LabelSpot {
        std::string text;
        std::uint64_t lastFrame = 0;
        bool changing = false;
    };
    struct Wish {
        std::uint64_t lastFrame = 0;
        int frames = 0;  // consecutive frames drawn at this size (or with this tint)
        std::uint32_t tint = 0;
        // Counts `frame` in (once a frame) and gives the run of consecutive
        // frames so far; a frame missed or another tint starts it again.
        int Seen(std::uint64_t frame, std::uint32_t withTint = 0) {
            if (lastFrame != frame) {
                frames = tint == withTint && lastFrame + 1 == frame ? frames + 1 : 1;
                tint = withTint;
                lastFrame = frame;
            }
            return frames;
        }
    };
    // The raster a draw of `data` into `dst` calls for.
    struct Choice {
        RasterKey key;  // an exact size, or else its step
        float scale = 1;
        bool exact = false;
        RasterKey stepKey;  // the step raster at or above the size
        float stepScale = 1;
    };
    // A raster to make from its art (side by side with others).
    struct Job {
        std::shared_ptr<const Sprite::Data> data;
        RasterKey key;
        float scale = 1;
        SDL_Surface* raster = nullptr;
    };

    [[nodiscard]] Choice Choose(const Sprite::Data& data, RectF dst) const;
    SpriteTex* SpriteTexture(const Sprite& sprite, RectF dst, RasterKey& keyOut);
    // The raster of the same sprite nearest in size to `w` x `h` (larger
    // by less than twice, or smaller by less than two steps); none if none.
    SpriteTex* NearRaster(std::uint32_t id, float w, float h, RasterKey& keyOut);
    // Counts a frame drawn at `key`; true once it has held `frames` frames.
    bool Held(const RasterKey& key, int frames);
    // Makes the rasters of `jobs` side by side, then their textures in order.
    void MakeAll(std::vector<Job>& jobs);
    // A raster being made beside the drawing, due at a frame.
    struct Pending {
        std::future<SDL_Surface*> raster;
        std::shared_ptr<const Sprite::Data> data;
        float scale = 1;
        std::uint64_t due = 0;
    };
    // The raster of a size that has held, made beside the drawing: started
    // now, or taken once due (waited for if need be, so that what is drawn
    // does not hang on the machine's speed); none until then.
    SpriteTex* HeldRaster(const std::shared_ptr<const Sprite::Data>& data, const RasterKey& key,
                          float scale);
    // Waits for the rasters being made and lets them go.
    void DropPending();
    // Keeps `raster` (taken over, freed here) as the texture of `key`.
    SpriteTex* TextureFromRaster(const std::shared_ptr<const Sprite::Data>& data,
                                 const RasterKey& key, float scale, SDL_Surface* raster);
    // Counts a texture made or filled with w x h ARGB pixels (see FrameStats).
    void CountUpload(int w, int h) {
        ++totals_.uploads;
        totals_.uploadBytes += static_cast<std::size_t>(w) * h * 4;
    }
    // A rotated or tinted raster's texture (none if it could not be made).
    struct Derived {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        const void* pixels = nullptr;
    };
    // Keeps the rotated or tinted raster `d` (taken over; none remembers a
    // failure) under `rk`.
    RotatedTex* KeepRotated(const RotatedKey& rk, const Derived& d, float deg);
    // The raster `rk` names made from `base` (software only): turned by
    // `deg`, tinted, or opaque art's twin for fading.
    Derived Derive(const RotatedKey& rk, float deg, SpriteTex& base);
    // The pixels of a sprite raster's texture (software only), for making
    // another raster from it; `Release` gives them back.
    SDL_Surface* Pixels(SpriteTex& t);
    void Release(SpriteTex& t, SDL_Surface* view);
    RotatedTex* RotatedTexture(const RasterKey& key, SpriteTex& base, int w, int h, int angleStep,
                               float stepDeg, std::uint8_t flips);
    RotatedTex* TintedTexture(const RasterKey& key, SpriteTex& base, Color tint);
    // Opaque art's twin for drawing it faded (software only).
    RotatedTex* FadedTexture(const RasterKey& key, SpriteTex& base);
    // The rotated, tinted or twin raster kept under `rk`, marked as drawn
    // now (its texture none where it could not be made); none if none.
    RotatedTex* KeptRotated(const RotatedKey& rk);
    // The cached raster of a label (its key left in textKey_); none if none.
    TextTex* CachedText(const std::string& utf8, int pixelSize, Color color);
    // The cached raster of a label, made if need be.
    TextTex* TextTexture(const std::string& utf8, int pixelSize, Color color);
    // The atlas of `px` with every glyph of `utf8` in it, uploaded; none
    // without a font.
    GlyphAtlas* Atlas(int px, const std::string& utf8);
    // Draws `utf8` from the atlas as DrawText would; false when it cannot.
    bool DrawGlyphs(const std::string& utf8, RectF dst, int px, Color color, TextAlign align);
    void DropAtlas(int px);
    // A texture of `s`'s pixels (counted as an upload), its pixels readable
    // (software); none with an error line.
    SDL_Texture* Upload(SDL_Surface* s, bool readable);
    // A see-through fill blended into the target surface, or drawn from a
    // tile of its colour (software); false when it cannot be so.
    bool BlendIntoTarget(RectF dst, Color c);
    bool FillTiles(RectF dst, Color c);
    void DropSprite(std::unordered_map<RasterKey, SpriteTex, RasterKeyHash>::iterator it);
    void DropRotatedOf(const RasterKey& key);
    void DropText(std::list<TextTex>::iterator it);
    void EvictSprites();
    void EvictRotated();
    // How little a rotated or tinted raster the frame has not drawn is
    // worth keeping: large ones undrawn for long the least.
    [[nodiscard]] double Worthless(const RotatedTex& t) const;
    // The rotated and tinted rasters the frame has not drawn, least worth
    // keeping first.
    [[nodiscard]] std::vector<RotatedKey> RotatedByWorth() const;
    void DropRotated(const RotatedKey& key);
    // Lets go of the rotated and tinted rasters `going` picks.
    template <class Pick>
    void DropRotatedIf(Pick going) {
        std::erase_if(rotated_, [&](const auto& e) {
            if (!going(e)) return false;
            ReleaseRotated(e.second);
            return true;
        });
    }
    // The texture of a rotated or tinted raster about to be forgotten, and
    // its bytes in the budget.
    void ReleaseRotated(const RotatedTex& t) {
        rotatedBytes_ -= t.bytes;
        SDL_DestroyTexture(t.tex);
    }
    // Lets go of the rasters in the run of turnArena_ where one of `bytes`
    // fits at the least loss, if it does not fit already.
    void MakeTurnedRoom(std::size_t bytes);
    void EvictTexts();
    void FlushClear();
    void SetScaleMode(SpriteTex& t, SDL_ScaleMode mode);
    static void Tint(SDL_Texture* tex, Color c);
    static void SetMode(SDL_Texture* tex, SDL_BlendMode& current, SDL_BlendMode wanted);

    SDL_Renderer* renderer_;
    int width_, height_;
    bool software_ = false;
    SDL_Surface* target_ = nullptr;
    std::size_t spriteBudget_ = 0, rotatedBudget_ = 0, textBudget_ = 0;
    float artScale_ = 1;
    std::uint64_t useClock_ = 0;
    std::uint64_t frame_ = 0;
    bool clipped_ = false;
    bool keepDrawn_ = false;
    bool clearPending_ = false;
    Color clearColor_;
    FrameStats lastFrame_, totals_, totalsAtFrameEnd_;
    std::unordered_map<RasterKey, SpriteTex, RasterKeyHash> sprites_;
    std::unordered_map<std::uint32_t, std::vector<RasterKey>> rastersOf_;  // by sprite id
    std::size_t spriteBytes_ = 0;
    std::unordered_map<RasterKey, Wish, RasterKeyHash> sizeWishes_;
    std::unordered_map<RasterKey, Pending, RasterKeyHash> pending_;
    std::unordered_map<RasterKey, Wish, RasterKeyHash> tintWishes_;
    std::unordered_map<RotatedKey, RotatedTex, RotatedKeyHash> rotated_;
    // The premultiplied copy of the raster being turned (kept for the next).
    std::vector<Uint32> turnScratch_;
    // Angle steps drawn this frame and the last without a rotated raster:
    // one asked for again is made, as it will be reused.
    std::unordered_set<RotatedKey, RotatedKeyHash> turnedNow_, turnedLast_;
    std::size_t rotatedBytes_ = 0;
    // The pixels of rotated and tinted rasters (software), apart from the
    // heaps; it outlives their textures.
    std::unique_ptr<PixelArena> turnArena_;
    long long rotatedRasters_ = 0;
    bool countRemakes_ = false;
    std::unordered_set<RotatedKey, RotatedKeyHash> rotatedMade_;
    long long rotatedRemakes_ = 0;
    std::list<TextTex> textOrder_;  // most recently used first
    std::unordered_map<std::string, std::list<TextTex>::iterator> texts_;
    std::string textKey_;  // reused for lookups, so that a cached label costs no allocation
    std::size_t textBytes_ = 0;
    long long textRasters_ = 0;
    // The sizes each label (text and colour) has rasters at.
    std::unordered_map<std::string, std::vector<int>> textSizes_;
    std::unordered_map<std::string, Wish> textWishes_;
    std::unordered_map<int, GlyphAtlas> atlases_;  // by pixel size
    // A tile of one colour for see-through fills (software).
    static constexpr int kFillTile = 256;
    static constexpr float kTileFillPixels = 96 * 96;
    SDL_Texture* fillTile_ = nullptr;
    Uint32 fillRgb_ = 0;
    std::unordered_map<std::string, LabelSpot> spots_;  // by place, size and alignment
};
