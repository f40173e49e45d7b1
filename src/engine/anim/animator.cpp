// Animator controllers (parsed from JSON, cached by name) and the Animator
// component that samples their clips every frame.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/anim/animated_art.h"
#include "platform/animation.h"
#include "platform/assets.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/sprites.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {

// The order matters: OnRenderer takes everything from ColorAll to SpriteFrames as one range, so a
// new colour property belongs between those two and any other kind outside them.
enum class Prop {
    PosX,
    PosY,
    PosZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    ScaleXY,
    RotZ,
    ColorAll,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    SpriteFrames,
    AnchoredX,
    AnchoredY,
};

struct PropName {
    const char* name;
    Prop prop;
};
// Names must match exactly. "localScale" drives x and y from one number and leaves z alone, and
// "color" is the one property whose key values are lists.
constexpr PropName kProps[] = {
    {"localPosition.x", Prop::PosX},
    {"localPosition.y", Prop::PosY},
    {"localPosition.z", Prop::PosZ},
    {"localScale.x", Prop::ScaleX},
    {"localScale.y", Prop::ScaleY},
    {"localScale.z", Prop::ScaleZ},
    {"localScale", Prop::ScaleXY},
    {"rotation.z", Prop::RotZ},
    {"color", Prop::ColorAll},
    {"color.r", Prop::ColorR},
    {"color.g", Prop::ColorG},
    {"color.b", Prop::ColorB},
    {"color.a", Prop::ColorA},
    {"sprite", Prop::SpriteFrames},
    {"anchoredPosition.x", Prop::AnchoredX},
    {"anchoredPosition.y", Prop::AnchoredY},
};

bool OnRenderer(Prop p) {
    return p >= Prop::ColorAll && p <= Prop::SpriteFrames;
}
bool OnRect(Prop p) {
    return p == Prop::AnchoredX || p == Prop::AnchoredY;
}
// How many of the four numbers in Keyframe::v a key fills. The others stay 0, so Sample and Apply
// can run over all four whatever the property.
int Arity(Prop p) {
    return p == Prop::ColorAll ? 4 : 1;
}

struct Keyframe {
    float t = 0;
    float v[4] = {0, 0, 0, 0};
};

// Holds either `keys`, or `frames` with `fps`: ParseTrack returns early for a sprite track. The
// list in use is not empty once parsing succeeds, which Sample (front and back) and the clamp in
// Apply rely on.
struct Track {
    std::string path;
    Prop prop = Prop::PosX;
    bool relative = false;
    std::vector<Keyframe> keys;
    std::vector<Sprite> frames;
    float fps = 0;
};

struct Clip {
    std::string name;
    float length = 0;
    bool loop = false;
    // Clip to start when this one ends, or empty to hold the last pose. A looping clip never ends,
    // so it never gets there.
    std::string next;
    std::vector<Track> tracks;
};

constexpr float kEps = 1e-5f;

// A number that a float holds (larger ones would turn into infinity).
bool IsNumber(const Json& v) {
    return v.is_number() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
}

}  // namespace

// Once Parse hands one out, each trigger, each non-empty `next` and a given default name a clip in
// `clips`. Animators keep indices into that list, so it must not change afterwards.
struct AnimatorController::Data {
    std::string path;
    std::string defaultClip;
    std::vector<Clip> clips;
    std::vector<std::pair<std::string, std::string>> triggers;
    // Gives an index rather than a pointer, with -1 for no such clip. ClipAt turns that -1 into
    // null, so the two can be chained without a check between them.
    [[nodiscard]] int FindClip(const std::string& n) const {
        for (std::size_t i = 0; i < clips.size(); ++i)
            if (clips[i].name == n) return static_cast<int>(i);
        return -1;
    }
};

namespace {
// Always returns false, so a parser can set its message and leave in one statement. The text is
// copied into `err`, which is why callers may pass c_str() of a temporary.
bool Fail(std::string& err, const char* what) {
    err = what;
    return false;
}


// Stops at the first problem and leaves `tr` half filled; ParseClip drops such a track. Unknown
// fields are errors, so a misspelt "realtive" is reported instead of quietly giving an absolute
// track.
bool ParseTrack(const Json& j, Track& tr, std::string& err) {
    if (!j.is_object()) return Fail(err, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const char* known[] = {"path", "property", "keys", "relative", "frames", "fps"};
        if (std::none_of(std::begin(known), std::end(known),
                         [&](const char* k) { return it.key() == k; }))
            return Fail(err, ("unknown field \"" + it.key() + "\"").c_str());
    }
    if (j.contains("path")) {
        if (!j["path"].is_string()) return Fail(err, "path: expected a string");
        tr.path = j["path"].get<std::string>();
    }
    if (!j.contains("property") || !j["property"].is_string())
        return Fail(err, "property: expected a property name");
    const std::string pn = j["property"].get<std::string>();
    auto p = std::find_if(std::begin(kProps), std::end(kProps),
                          [&](const PropName& x) { return pn == x.name; });
    if (p == std::end(kProps)) {
        err = "unknown property \"" + pn + "\"";
        return false;
    }
    tr.prop = p->prop;
    if (j.contains("relative")) {
        if (!j["relative"].is_boolean())
            return Fail(err, "relative: expected true or false");
        tr.relative = j["relative"].get<bool>();
    }
    if (tr.prop == Prop::SpriteFrames) {
        // Tested as the float it will become: 1e-60 is above 0 as a double but 0 as a float, and
        // ParseClip divides by fps. IsNumber goes first because get<float>() throws on a value
        // that is not a number.
        if (!j.contains("fps") || !IsNumber(j["fps"]) || j["fps"].get<float>() <= 0)
            return Fail(err, "fps: expected a positive number");
        tr.fps = j["fps"].get<float>();
        if (!j.contains("frames") || !j["frames"].is_array() || j["frames"].empty())
            return Fail(err, "frames: expected a list of sprite names");
        for (auto& f : j["frames"]) {
            if (!f.is_string()) return Fail(err, "frames: expected a list of sprite names");
            // Sprites are loaded while parsing, so a missing one fails the whole controller here
            // and not in the middle of playback.
            Sprite s = Sprite::Load(f.get<std::string>());
            if (!s) {
                err = "frames: sprite \"" + f.get<std::string>() + "\" not found";
                return false;
            }
            tr.frames.push_back(std::move(s));
        }
        return true;
    }
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        return Fail(err, "keys: expected a list of [time, value]");
    const int n = Arity(tr.prop);
    for (auto& k : j["keys"]) {
        if (!k.is_array() || k.size() != 2 || !IsNumber(k[0]))
            return Fail(err, "keys: expected [time, value] pairs");
        Keyframe key;
        key.t = k[0].get<float>();
        if (key.t < 0) return Fail(err, "keys: times must not be negative");
        // Equal times pass, and make a jump: with [0, 0], [1, 10], [1, 20], [2, 20] the value
        // climbs towards 10 and is 20 from second 1 on. Descending times would break the binary
        // search in Sample.
        if (!tr.keys.empty() && key.t < tr.keys.back().t)
            return Fail(err, "keys: times must ascend");
        const Json& v = k[1];
        if (n == 1) {
            if (!IsNumber(v)) return Fail(err, "keys: expected a number value");
            key.v[0] = v.get<float>();
        } else {
            if (!v.is_array() || (v.size() != 3 && v.size() != 4))
                return Fail(err, "keys: expected an [r, g, b, a] value");
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!IsNumber(v[i]))
                    return Fail(err, "keys: expected an [r, g, b, a] value");
                key.v[i] = v[i].get<float>();
            }
            // A colour of three numbers is opaque; without this, alpha would stay at the 0
            // Keyframe starts with.
            if (v.size() == 3) key.v[3] = 1;
        }
        tr.keys.push_back(key);
    }
    return true;
}

bool ParseClip(const std::string& name, const Json& j, Clip& clip, std::string& err) {
    clip.name = name;
    if (!j.is_object()) return Fail(err, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const char* known[] = {"length", "loop", "next", "tracks"};
        if (std::none_of(std::begin(known), std::end(known),
                         [&](const char* k) { return it.key() == k; }))
            return Fail(err, ("unknown field \"" + it.key() + "\"").c_str());
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return Fail(err, "loop: expected true or false");
        clip.loop = j["loop"].get<bool>();
    }
    if (j.contains("next")) {
        if (!j["next"].is_string()) return Fail(err, "next: expected a clip name");
        clip.next = j["next"].get<std::string>();
    }
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) return Fail(err, "tracks: expected a list");
        for (std::size_t i = 0; i < j["tracks"].size(); ++i) {
            Track tr;
            std::string e;
            if (!ParseTrack(j["tracks"][i], tr, e)) {
                err = "track " + std::to_string(i) + ": " + e;
                return false;
            }
            clip.tracks.push_back(std::move(tr));
        }
    }
    // Without "length" a clip lasts as long as its longest track: the time of the last key, or
    // frames over fps, so 6 frames at 12 fps take 0.5 s. A clip without tracks gets 0.
    float natural = 0;
    for (auto& tr : clip.tracks)
        natural = std::max(
            natural, tr.prop == Prop::SpriteFrames ? tr.frames.size() / tr.fps : tr.keys.back().t);
    clip.length = natural;
    if (j.contains("length")) {
        if (!IsNumber(j["length"]) || j["length"].get<float>() < 0)
            return Fail(err, "length: expected a number of seconds, 0 or more");
        // A given length wins even over longer tracks. Shorter cuts them off; longer holds their
        // last key or frame until the clip ends or loops.
        clip.length = j["length"].get<float>();
    }
    // Update wraps the time with fmod, and a length of 0 would make it NaN.
    if (clip.loop && clip.length <= 0)
        return Fail(err, "a looping clip needs a length above 0");
    return true;
}

// Returns null and fills `err`, prefixed with `origin`, at the first problem, so a controller is
// accepted whole or not at all.
std::shared_ptr<AnimatorController::Data> Parse(const std::string& origin, const std::string& text,
                                                std::string& err) {
    std::string why;
    std::optional<Json> parsed = JsonRecord::ParseText<Json>(text, JsonRecord::kMaxAssetDepth, &why);
    if (!parsed) {
        err = origin + ": " + why;
        return nullptr;
    }
    Json& j = *parsed;
    auto fail = [&](const std::string& what) {
        err = origin + ": " + what;
        return nullptr;
    };
    if (!j.is_object()) return fail("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "default" && it.key() != "clips" && it.key() != "triggers")
            return fail("unknown field \"" + it.key() + "\"");
    auto d = std::make_shared<AnimatorController::Data>();
    d->path = origin;
    if (!j.contains("clips") || !j["clips"].is_object())
        return fail("clips: expected an object of clips");
    for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it) {
        Clip c;
        std::string e;
        if (!ParseClip(it.key(), it.value(), c, e)) return fail("clip \"" + it.key() + "\": " + e);
        d->clips.push_back(std::move(c));
    }
    // Checked in a second pass, since a clip may name one that is parsed after it, or itself.
    for (auto& c : d->clips)
        if (!c.next.empty() && d->FindClip(c.next) < 0)
            return fail("clip \"" + c.name + "\": next: no clip \"" + c.next + "\"");
    if (j.contains("default")) {
        if (!j["default"].is_string()) return fail("default: expected a clip name");
        d->defaultClip = j["default"].get<std::string>();
        if (d->FindClip(d->defaultClip) < 0)
            return fail("default: no clip \"" + d->defaultClip + "\"");
    }
    if (j.contains("triggers")) {
        if (!j["triggers"].is_object()) return fail("triggers: expected an object");
        for (auto it = j["triggers"].begin(); it != j["triggers"].end(); ++it) {
            if (!it.value().is_string() || d->FindClip(it.value().get<std::string>()) < 0)
                return fail("trigger \"" + it.key() + "\": expected the name of a clip");
            d->triggers.emplace_back(it.key(), it.value().get<std::string>());
        }
    }
    return d;
}

// Keyed by the shortened name Load works out. Load adds entries and nothing takes them out, so a
// loaded controller stays in memory.
std::map<std::string, std::shared_ptr<const AnimatorController::Data>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController::Data>> cache;
    return cache;
}

bool IsValidName(const std::string& n) {
    if (n.empty() || n.size() > 128) return false;
    // The cast matters: isalnum is undefined for negative values, which bytes above 127 are where
    // char is signed. Dots are refused here, and IsSafeRelativePath then refuses empty segments
    // such as "a//b".
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/'))
            return false;
    return Assets::IsSafeRelativePath(n);
}

// Null for null data or an index out of range, so an animator with no controller or no clip needs
// no separate test. The pointer is valid as long as the data is.
const Clip* ClipAt(const AnimatorController::Data* d, int i) {
    return d && i >= 0 && i < static_cast<int>(d->clips.size()) ? &d->clips[i] : nullptr;
}

// Value of a track at time t, in a straight line between the keys around it and held flat before
// the first and after the last. Needs at least one key.
void Sample(const Track& tr, float t, float out[4]) {
    const auto& k = tr.keys;
    if (t <= k.front().t) {
        std::copy(k.front().v, k.front().v + 4, out);
        return;
    }
    if (t >= k.back().t) {
        std::copy(k.back().v, k.back().v + 4, out);
        return;
    }
    // First key later than t. The two returns above put t strictly between the first and last key
    // times, so `hi` is neither begin nor end and `hi - 1` exists. Among keys of equal time `lo`
    // is the last one.
    auto hi =
        std::upper_bound(k.begin(), k.end(), t, [](float x, const Keyframe& key) { return x < key.t; });
    auto lo = hi - 1;
    const float span = hi->t - lo->t;
    // With keys 10 at second 1 and 20 at second 3, t = 1.5 gives u = 0.5 / 2 = 0.25 and the value
    // 12.5.
    const float u = span > 0 ? (t - lo->t) / span : 1.0f;
    for (int i = 0; i < 4; ++i) out[i] = lo->v[i] + (hi->v[i] - lo->v[i]) * u;
}

}  // namespace

// ------------------------------------------------------------ controller

AnimatorController AnimatorController::Load(const std::string& nameIn) {
    std::string name = nameIn;
    // "anims/hero.json", "hero.json" and "hero" all come down to "hero" and share one cache entry.
    if (name.rfind("anims/", 0) == 0) name = name.substr(6);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
        name.resize(name.size() - 5);
    if (!IsValidName(name)) {
        Log::Error("animator controller \"" + nameIn.substr(0, 128) + "\": not a valid asset name");
        return {};
    }
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return AnimatorController(it->second);
    const std::string rel = "anims/" + name + ".json";
    auto text = Assets::ReadText(rel);
    if (!text) {
        Log::Error(rel + ": animator controller not found or unreadable");
        return {};
    }
    std::string err;
    // A failure is not cached, so the next Load of that name reads the file again and logs again.
    auto d = Parse(rel, *text, err);
    if (!d) {
        Log::Error(err);
        return {};
    }
    // Parse was given the file path so its errors name the file; from here on Path() gives the
    // short name.
    d->path = name;
    cache[name] = d;
    return AnimatorController(d);
}

// Bypasses the cache in both directions: each call parses anew, and Load does not find the result
// under `name`.
AnimatorController AnimatorController::FromText(const std::string& name, const std::string& json,
                                                std::string* error) {
    std::string err;
    auto d = Parse(name, json, err);
    if (!d) {
        Log::Error(err);
        if (error) *error = err;
        return {};
    }
    return AnimatorController(d);
}

std::vector<AnimatedArt> AnimatedArtOf(const AnimatorController& controller) {
    std::vector<AnimatedArt> out;
    const auto& data = controller.GetData();
    if (!data) return out;
    // Finds or adds the entry for a path. The reference lasts only until the next call, which may
    // grow `out` and move its elements, so each branch below fetches its own.
    auto at = [&out](const std::string& path) -> AnimatedArt& {
        for (AnimatedArt& a : out)
            if (a.path == path) return a;
        out.push_back({path, {}, 0, 0, false});
        return out.back();
    };
    for (const Clip& clip : data->clips)
        for (const Track& t : clip.tracks) {
            if (t.prop == Prop::SpriteFrames) {
                AnimatedArt& a = at(t.path);
                for (const Sprite& s : t.frames)
                    if (s && std::find(a.frames.begin(), a.frames.end(), s) == a.frames.end())
                        a.frames.push_back(s);
            } else if (t.prop == Prop::ScaleX || t.prop == Prop::ScaleY || t.prop == Prop::ScaleXY) {
                AnimatedArt& a = at(t.path);
                for (const Keyframe& k : t.keys) {
                    // An absolute scale counts by size, so a mirrored -1.2 is taken as 1.2. An
                    // offset keeps its sign, because -0.2 shrinks the object where 0.2 enlarges
                    // it.
                    const float v = t.relative ? k.v[0] : std::fabs(k.v[0]);
                    // Both at 0 means no key has been counted yet, so the first value replaces the
                    // minimum; otherwise min would stick at 0. Keys 1, 1.2 and 0.9 give 0.9 to
                    // 1.2.
                    a.minScale = a.maxScale == 0 && a.minScale == 0 ? v : std::min(a.minScale, v);
                    a.maxScale = std::max(a.maxScale, v);
                }
                a.relativeScale = a.relativeScale || t.relative;
            }
        }
    return out;
}

const std::string& AnimatorController::Path() const {
    static const std::string empty;
    return data_ ? data_->path : empty;
}

const std::string& AnimatorController::DefaultClip() const {
    static const std::string empty;
    return data_ ? data_->defaultClip : empty;
}

bool AnimatorController::HasClip(const std::string& clip) const {
    return data_ && data_->FindClip(clip) >= 0;
}

// 0 stands both for an unknown clip and for one without duration; HasClip tells them apart.
float AnimatorController::ClipLength(const std::string& clip) const {
    const Clip* c = data_ ? ClipAt(data_.get(), data_->FindClip(clip)) : nullptr;
    return c ? c->length : 0;
}

// Empty when there is no such trigger, which SetTrigger takes as its cue to warn.
std::string AnimatorController::TriggerClip(const std::string& trigger) const {
    if (!data_) return {};
    for (auto& [t, c] : data_->triggers)
        if (t == trigger) return c;
    return {};
}

// -------------------------------------------------------------- animator

struct Animator::Rest {
    // For comparing addresses only. `target` tells whether the object is still there, as a new
    // transform may turn up at an old address.
    Transform* key = nullptr;
    Ref<Transform> target;
    Prop prop;
    float v[4] = {0, 0, 0, 0};
};

// What one track of the current clip writes to, looked up once by Bind and thrown away when a clip
// starts. `rest` is set for relative tracks alone and points into rests_, which outlives the
// bindings.
struct Animator::Binding {
    bool resolved = false;
    Ref<Transform> target;
    Ref<SpriteRenderer> renderer;
    Ref<Graphic> graphic;  // colour tracks on an interface image or label
    Ref<RectTransform> rect;
    Rest* rest = nullptr;
};

// A property as it was before the animator first wrote it.
struct Animator::Authored {
    Binding where;
    Prop prop;
    float v[4] = {0, 0, 0, 0};
};

namespace {

// The renderer is asked before the graphic; null means neither is there, or no longer.
Color* ColorOf(Animator::Binding& b) {
    if (SpriteRenderer* r = b.renderer.get()) return &r->color;
    if (Graphic* g = b.graphic.get()) return &g->color;
    return nullptr;
}

// Counterpart of WriteProp; both must handle the same properties. One number goes to out[0], and
// `out` is left untouched for sprites and for a whole colour without a target, so callers pass a
// zeroed array.
void ReadProp(Transform& t, Color* c, RectTransform* rt, Prop p, float out[4]) {
    switch (p) {
        case Prop::AnchoredX:
            out[0] = rt ? rt->anchoredPosition.x : 0;
            break;
        case Prop::AnchoredY:
            out[0] = rt ? rt->anchoredPosition.y : 0;
            break;
        case Prop::PosX:
            out[0] = t.localPosition.x;
            break;
        case Prop::PosY:
            out[0] = t.localPosition.y;
            break;
        case Prop::PosZ:
            out[0] = t.localPosition.z;
            break;
        case Prop::ScaleX:
            out[0] = t.localScale.x;
            break;
        case Prop::ScaleY:
            out[0] = t.localScale.y;
            break;
        case Prop::ScaleZ:
            out[0] = t.localScale.z;
            break;
        // One number stands for both axes, and it is read from x.
        case Prop::ScaleXY:
            out[0] = t.localScale.x;
            break;
        case Prop::RotZ:
            out[0] = t.LocalEulerZ();
            break;
        case Prop::ColorAll:
            if (c) {
                out[0] = c->r, out[1] = c->g, out[2] = c->b, out[3] = c->a;
            }
            break;
        case Prop::ColorR:
            out[0] = c ? c->r : 0;
            break;
        case Prop::ColorG:
            out[0] = c ? c->g : 0;
            break;
        case Prop::ColorB:
            out[0] = c ? c->b : 0;
            break;
        case Prop::ColorA:
            out[0] = c ? c->a : 0;
            break;
        case Prop::SpriteFrames:
            break;
    }
}

void WriteProp(Transform& t, Color* c, RectTransform* rt, Prop p, const float v[4]) {
    switch (p) {
        case Prop::AnchoredX:
            if (rt) rt->anchoredPosition.x = v[0];
            break;
        case Prop::AnchoredY:
            if (rt) rt->anchoredPosition.y = v[0];
            break;
        case Prop::PosX:
            t.localPosition.x = v[0];
            break;
        case Prop::PosY:
            t.localPosition.y = v[0];
            break;
        case Prop::PosZ:
            t.localPosition.z = v[0];
            break;
        case Prop::ScaleX:
            t.localScale.x = v[0];
            break;
        case Prop::ScaleY:
            t.localScale.y = v[0];
            break;
        case Prop::ScaleZ:
            t.localScale.z = v[0];
            break;
        case Prop::ScaleXY:
            t.localScale.x = t.localScale.y = v[0];
            break;
        case Prop::RotZ:
            t.SetLocalEulerZ(v[0]);
            break;
        case Prop::ColorAll:
            if (c) *c = {v[0], v[1], v[2], v[3]};
            break;
        case Prop::ColorR:
            if (c) c->r = v[0];
            break;
        case Prop::ColorG:
            if (c) c->g = v[0];
            break;
        case Prop::ColorB:
            if (c) c->b = v[0];
            break;
        case Prop::ColorA:
            if (c) c->a = v[0];
            break;
        case Prop::SpriteFrames:
            break;
    }
}

}  // namespace

// Both are defined here, where Rest, Binding and Authored are complete types, because the
// unique_ptrs that own them must be able to delete them.
Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Describe(Fields<Animator>& f) {
    f("controller", &Animator::controller);
    f("speed", &Animator::speed);
    f("restoreOnDisable", &Animator::restoreOnDisable);
}

static Registered<Animator> regAnimator("Animator");

// True for a looping clip and for one held still by a speed of 0; false once a clip without `next`
// has run out.
bool Animator::IsPlaying() const {
    return clipIndex_ >= 0 && !finished_;
}

// Ignored while inactive or disabled: nothing is queued, and OnEnable starts the default clip
// anyway.
void Animator::SetTrigger(const std::string& trigger) {
    if (!IsActiveAndEnabled()) return;
    const std::string clip = controller.TriggerClip(trigger);
    if (clip.empty()) {
        // Warns once per trigger name on this animator, so a trigger set every frame does not
        // flood the log.
        if (std::find(warnedTriggers_.begin(), warnedTriggers_.end(), trigger) ==
            warnedTriggers_.end()) {
            warnedTriggers_.push_back(trigger);
            Log::Warning("Animator on \"" + transform->Path() + "\": controller \"" +
                         controller.Path() + "\" has no trigger \"" + trigger + "\"");
        }
        return;
    }
    StartClip(clip);
}

// An unknown clip is reported and the current one plays on. Playing the clip that already runs
// starts it from 0 again.
void Animator::Play(const std::string& clip) {
    if (!controller.HasClip(clip)) {
        Log::Error("Animator on \"" + transform->Path() + "\": controller \"" + controller.Path() +
                   "\" has no clip \"" + clip + "\"");
        return;
    }
    StartClip(clip);
}

void Animator::SetController(const AnimatorController& c) {
    controller = c;
    StartClip(controller.DefaultClip());
}

void Animator::OnEnable() {
    StartClip(controller.DefaultClip());
}

// Puts back what Bind recorded in authored_. The records stay, so a later disable restores the
// same first values and not those found at the next enable. Sprites are not recorded and keep
// their last frame.
void Animator::OnDisable() {
    if (!restoreOnDisable) return;
    for (auto& a : authored_) {
        Transform* t = a->where.target.get();
        if (!t) continue;
        Color* col = ColorOf(a->where);
        RectTransform* rt = a->where.rect.get();
        if ((OnRenderer(a->prop) && !col) || (OnRect(a->prop) && !rt)) continue;
        WriteProp(*t, col, rt, a->prop, a->v);
    }
}

// Every change of clip goes through here. Time and bindings start afresh, while rests_ and
// authored_ are kept across clips. A clip that is empty or not found leaves index -1: nothing is
// animated and properties stay as they are.
void Animator::StartClip(const std::string& clip) {
    // Set before the lookup, which searches it. Update compares it with the controller's data to
    // notice a replaced controller.
    playing_ = controller.GetData();
    clip_ = clip;
    clipIndex_ = playing_ && !clip.empty() ? playing_->FindClip(clip) : -1;
    time_ = 0;
    finished_ = false;
    bindings_.clear();
    if (const Clip* c = ClipAt(playing_.get(), clipIndex_)) {
        bindings_.resize(c->tracks.size());
        // Shows the first pose at once, not an update later.
        if (IsActiveAndEnabled()) Apply();
    }
}

// Looks up the target of track i on first use. Needs a current clip, which is not checked here;
// Apply makes sure of it.
Animator::Binding* Animator::Bind(std::size_t i) {
    const Track& tr = ClipAt(playing_.get(), clipIndex_)->tracks[i];
    auto& slot = bindings_[i];
    if (!slot) slot = std::make_unique<Binding>();
    Binding& b = *slot;
    if (b.resolved) return &b;
    // Set before the lookup, so a missing object is warned about once per start of the clip and
    // not every frame. An object that appears later is picked up when a clip next starts.
    b.resolved = true;
    Transform* t = tr.path.empty() ? transform : transform->Find(tr.path);
    if (!t) {
        Log::Warning("Animator on \"" + transform->Path() + "\": clip \"" + clip_ +
                     "\" animates \"" + tr.path + "\", which does not exist");
        return &b;
    }
    b.target = t;
    if (OnRenderer(tr.prop)) {
        b.renderer = t->gameObject->GetComponent<SpriteRenderer>();
        // Only colour tracks fall back to a graphic, since Apply puts sprite frames on a
        // SpriteRenderer alone.
        if (!b.renderer && tr.prop != Prop::SpriteFrames) b.graphic = t->gameObject->GetComponent<Graphic>();
        if (!b.renderer && !b.graphic)
            Log::Warning("Animator on \"" + transform->Path() + "\": clip \"" + clip_ + "\" needs a SpriteRenderer" +
                         (tr.prop == Prop::SpriteFrames ? "" : " or an interface graphic") + " on \"" + t->Path() +
                         "\"");
    }
    if (OnRect(tr.prop)) {
        b.rect = t->gameObject->GetComponent<RectTransform>();
        if (!b.rect)
            Log::Warning("Animator on \"" + transform->Path() + "\": clip \"" + clip_ +
                         "\" needs a RectTransform on \"" + t->Path() + "\"");
    }
    if (restoreOnDisable && tr.prop != Prop::SpriteFrames) {
        bool known = false;
        // Matched by object and property over all clips, so a second clip that moves the same
        // object does not record an already animated value as the authored one.
        for (auto& a : authored_) known = known || (a->where.target == t && a->prop == tr.prop);
        if (!known) {
            auto a = std::make_unique<Authored>();
            a->where = b;
            a->where.rest = nullptr;
            a->prop = tr.prop;
            ReadProp(*t, ColorOf(b), b.rect.get(), tr.prop, a->v);
            authored_.push_back(std::move(a));
        }
    }
    if (tr.relative) {
        // Reuses the rest found when a relative track first met this property. Reading it again at
        // each start would add up: from x = 2, a clip ending at +0.5 would begin at 2.5 the next
        // time, then at 3.
        for (auto& r : rests_)
            if (r->key == t && r->target && r->prop == tr.prop) b.rest = r.get();
        if (!b.rest) {
            auto r = std::make_unique<Rest>();
            r->key = t;
            r->target = t;
            r->prop = tr.prop;
            ReadProp(*t, ColorOf(b), b.rect.get(), tr.prop, r->v);
            // The bare pointer stays good while rests_ grows, because the vector moves its
            // unique_ptrs and not the Rest objects.
            b.rest = r.get();
            rests_.push_back(std::move(r));
        }
    }
    return &b;
}

// Writes the pose at time_. Tracks run in file order, so of two that drive the same property the
// later one shows.
void Animator::Apply() {
    const Clip* c = ClipAt(playing_.get(), clipIndex_);
    if (!c) return;
    for (std::size_t i = 0; i < c->tracks.size(); ++i) {
        const Track& tr = c->tracks[i];
        Binding* b = Bind(i);
        Transform* t = b->target.get();
        if (!t) continue;
        SpriteRenderer* r = b->renderer.get();
        Color* col = ColorOf(*b);
        RectTransform* rt = b->rect.get();
        // The object is there but not the component this property needs; Bind has warned if it was
        // absent from the start.
        if (tr.prop == Prop::SpriteFrames ? !r : ((OnRenderer(tr.prop) && !col) || (OnRect(tr.prop) && !rt)))
            continue;
        if (tr.prop == Prop::SpriteFrames) {
            const int n = static_cast<int>(tr.frames.size());
            // kEps makes up for rounding: a product of 2.999995 that should be 3 still gives frame
            // 3. The clamp holds the last sprite when the clip is longer than its frames.
            int f = static_cast<int>(std::floor(time_ * tr.fps + kEps));
            r->sprite = tr.frames[std::clamp(f, 0, n - 1)];
            continue;
        }
        float v[4];
        Sample(tr, time_, v);
        // Offsets are added to the fixed rest, not to the current value, so they do not pile up
        // from frame to frame.
        if (b->rest)
            for (int k = 0; k < 4; ++k) v[k] += b->rest->v[k];
        WriteProp(*t, col, rt, tr.prop, v);
    }
}

void Animator::Update() {
    if (controller.GetData() != playing_) {
        // The controller field was replaced directly (a scene override, the automation protocol).
        StartClip(controller.DefaultClip());
        return;
    }
    const Clip* c = ClipAt(playing_.get(), clipIndex_);
    // A finished clip writes nothing more, so other code may change the properties it left behind.
    if (!c || finished_) return;
    const float step = Time::DeltaTime() * speed;
    // An infinite or NaN step would stay in time_ and spoil every later pose.
    if (!std::isfinite(step)) return;
    time_ += step;
    if (c->loop) {
        // fmod copes with steps over several lengths and keeps the sign: at length 2, 1.9 + 0.3
        // wraps to 0.2, while 0.1 - 0.3 gives -0.2 and the next line makes it 1.8.
        time_ = std::fmod(time_, c->length);
        if (time_ < 0) time_ += c->length;
    } else if (time_ < 0) {
        // Played backwards, a clip that does not loop stops at its first pose and does not count
        // as finished, so `next` does not start.
        time_ = 0;
    } else if (time_ + kEps >= c->length) {
        // Lands exactly on the end, so the last pose is shown even when a long frame overshoots
        // it. The time left over is not passed on to `next`.
        time_ = c->length;
        Apply();
        // Must come before StartClip, which clears the flag; set afterwards, it would freeze the
        // next clip at its first pose.
        finished_ = true;
        if (!c->next.empty()) StartClip(c->next);
        return;
    }
    Apply();
}
