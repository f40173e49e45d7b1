/*
 * Writes a run to a file of JSON lines while the world runs, and later feeds the same input back
 * and compares what comes out. Recorder and Player both hook in as an input source, which marks
 * the border between two frames: there Recorder writes the digest of the frame just finished,
 * while Player checks that digest and then feeds the next frame's events. Both rely on the same
 * digest, outcome and table of event names, so a change to one of these affects recordings already
 * made. The order is Open or Load, Attach, the frames, then Finish.
 */
#include "autoplay/replay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "foundation/prefs_keys.h"
#include "match/game_controller.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/world.h"
#include "player/player_controller.h"

using Json = nlohmann::json;

namespace Replay {
namespace {
// The keys that may stand in a header: SavedProgress reads just these and Load refuses others.
// Taking one out makes recordings that hold it unloadable.
constexpr std::string_view kProgressKeys[] = {
    PrefsKeys::kStars, PrefsKeys::kLevel, PrefsKeys::kDamage,  PrefsKeys::kHp,
    PrefsKeys::kLaser, PrefsKeys::kGuns,  PrefsKeys::kMissiles};

struct EventKindName {
    InputEvent::Kind kind;
    const char* name;
};
// These names are part of the file format, written by OnInput and looked up by Load. A kind
// without a row here would be written without its "e", and Load would refuse that line.
constexpr EventKindName kEventKinds[] = {
    {InputEvent::Kind::PointerDown, "down"},      {InputEvent::Kind::PointerMove, "move"},
    {InputEvent::Kind::PointerUp, "up"},          {InputEvent::Kind::KeyDown, "keydown"},
    {InputEvent::Kind::KeyUp, "keyup"},           {InputEvent::Kind::GamepadLeft, "padleft"},
    {InputEvent::Kind::GamepadRight, "padright"},
};

bool IsKeyEvent(InputEvent::Kind k) {
    return k == InputEvent::Kind::KeyDown || k == InputEvent::Kind::KeyUp;
}

// FNV-1a over the bytes of what the digest covers.
class DigestHash {
public:
    // Order counts: each byte is mixed into the running value before the multiplication, so the
    // same values added in another order generally give another digest.
    void Bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ULL;
    }
    void Float(float v) { Int(std::bit_cast<std::uint32_t>(v)); }
    void Int(std::int64_t v) { Bytes(&v, sizeof v); }
    void Text(const std::string& s) { Bytes(s.data(), s.size()); }
    [[nodiscard]] std::uint64_t Value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

// Walks depth first, each object before its children, inactive ones included. The order of
// siblings therefore counts too, and a renamed or reordered object changes the digest even when
// the picture on screen stays the same.
void HashObjectTree(DigestHash& h, const GameObject* o) {
    h.Text(o->name);
    h.Int(o->ActiveSelf() ? 1 : 0);
    const Transform* t = o->transform;
    h.Float(t->localPosition.x);
    h.Float(t->localPosition.y);
    h.Float(t->localRotation.ZAngle());
    h.Float(t->localScale.x);
    for (const Transform* c : t->Children()) HashObjectTree(h, c->gameObject);
}

// Pads with zeros to the 16 digits that Load insists on: 255 becomes 00000000000000ff. The
// buffer's 17th byte holds the terminating zero.
std::string HexDigits(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string ReplayFloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

GameController* LevelController(World& w) {
    GameObject* o = w.Find("GameController");
    return o ? o->GetComponent<GameController>() : nullptr;
}

bool FiniteValue(float v) {
    return std::isfinite(v);
}

// A recording is outside input: its numbers are checked to fit before they are
// converted (a fraction or an out-of-range value read straight into an integer
// or a float is undefined behaviour, not an error).
template <class I>
I IntegerOf(const Json& v, const std::string& key) {
    I out{};
    if (!JsonRecord::detail::IntFromJson(v, out))
        throw std::invalid_argument("\"" + key + "\" must be a whole number in range");
    return out;
}

template <class I>
I IntegerAt(const Json& obj, const char* key) {
    return IntegerOf<I>(obj.at(key), key);
}

// The range check runs on the double before the narrowing: 1e39 is finite as a double but above
// the largest float, about 3.4e38, so it throws. Load turns the exception into an error with the
// line's number.
float FloatAt(const Json& obj, const char* key) {
    const Json& v = obj.at(key);
    if (!v.is_number())
        throw std::invalid_argument(std::string("\"") + key + "\" must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
    return static_cast<float>(d);
}
}  // namespace

std::uint64_t Digest(World& world) {
    DigestHash h;
    for (const GameObject* r : world.Roots()) HashObjectTree(h, r);
    if (PlayerController* tank = PlayerController::Instance.get()) h.Int(tank->HP);
    if (GameController* gc = LevelController(world)) {
        h.Int(gc->score);
        h.Int(gc->star);
        h.Float(gc->curentTime);
        h.Int(gc->end ? 1 : 0);
    }
    return h.Value();
}

// The result stays at its default until the controller's end flag is set; after that an active
// tank means a win, a missing or inactive one a loss. The frame count stays 0 here, as both Finish
// methods fill it in from their own count.
Outcome OutcomeOf(World& world) {
    Outcome o;
    if (GameController* gc = LevelController(world)) {
        o.score = gc->score;
        o.stars = gc->star;
        if (gc->end) {
            PlayerController* tank = PlayerController::Instance.get();
            o.result = tank && tank->gameObject->ActiveInHierarchy() ? "won" : "lost";
        }
    }
    if (PlayerController* tank = PlayerController::Instance.get()) {
        o.x = tank->transform->Position().x;
        o.y = tank->transform->Position().y;
    }
    return o;
}

std::string Describe(const Outcome& o) {
    return std::to_string(o.frames) + " frames, score " + std::to_string(o.score) + ", stars " +
           std::to_string(o.stars) + ", " + o.result + ", tank at (" + ReplayFloatText(o.x) + ", " +
           ReplayFloatText(o.y) + ")";
}

std::map<std::string, std::int32_t> SavedProgress() {
    std::map<std::string, std::int32_t> out;
    for (std::string_view k : kProgressKeys)
        if (PrefsStore::HasKey(k)) out[std::string(k)] = PrefsStore::GetInt(k);
    return out;
}

void ApplyStart(const Header& header) {
    Random::InitState(header.seed);
    // The value is copied into the lambda, so the clock still answers after the header is gone,
    // and each reading gives the same number.
    Random::SetClock([clock = header.clock] { return clock; });
    PrefsStore::Batch start;
    for (auto& [k, v] : header.prefs) PrefsStore::SetInt(k, v);
}

// ------------------------------------------------------------------ recorder

Recorder::~Recorder() {
    // The world is still set here only when Finish did not run after Attach. Both callbacks hold
    // this object's address, so they must go before it does. Lines still gathered are not written,
    // and without an end line Load refuses the file.
    if (world_) {
        InputFeed::SetObserver(nullptr);
        world_->RemoveInputSource(source_);
    }
    if (fd_ >= 0) ::close(fd_);
}

bool Recorder::Open(const std::string& path, const Header& header, std::string& error) {
    path_ = path;
    failed_ = false;
    pending_.clear();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = "record " + path + ": cannot write the file: " + std::strerror(errno);
        return false;
    }
    Json h{{"replay", kFormat},
           {"scene", header.scene},
           {"seed", header.seed},
           {"clock", header.clock}};
    h["prefs"] = Json::object();
    for (auto& [k, v] : header.prefs) h["prefs"][k] = v;
    Line(h.dump());
    // The header at once: a file that cannot take even that is said now.
    if (!WriteOut()) {
        error = "record " + path + ": cannot write the file";
        return false;
    }
    return true;
}

void Recorder::Failed(const char* step, int err) {
    if (failed_) return;
    failed_ = true;
    Log::Error("record " + path_ + ": " + step + " failed: " + std::strerror(err) +
               "; the recording is incomplete");
}

void Recorder::Line(const std::string& line) {
    if (failed_ || fd_ < 0) return;
    pending_ += line;
    pending_ += '\n';
    constexpr std::size_t kChunk = 64 * 1024;
    // With 65,530 bytes waiting, a 60-byte line and its newline make 65,591, past the limit of
    // 65,536, so the whole buffer goes out, not just one chunk of it.
    if (pending_.size() >= kChunk) (void)WriteOut();
}

// The system may take less than it is offered: of 100 bytes it may accept 60, and the loop then
// offers the other 40. An interrupted call is repeated, and a call that accepts nothing counts as
// a full disk, so that the loop cannot spin forever.
bool Recorder::WriteOut() {
    std::string_view data = pending_;
    while (!failed_ && !data.empty()) {
        const ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Failed("a write", n < 0 ? errno : ENOSPC);
            break;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    pending_.clear();
    return !failed_;
}

void Recorder::Attach(World& world) {
    world_ = &world;
    // Frames are numbered from here: if the world's count is 40 now, a count of 43 later means
    // frame 3 of the recording. The callbacks below capture this object's address, so it must not
    // move until Finish or the destructor has removed them.
    base_ = world.Timing().frameCount;
    written_ = 0;
    source_ = world.AddInputSource([this](World& w) { Flush(w); });
    InputFeed::SetObserver([this](const InputEvent& e) { OnInput(e); });
}

std::int64_t Recorder::Ran(const World& world) const {
    return world.Timing().frameCount - base_;
}

// What came in from outside between two frames belongs to the frame that
// runs next; what the game's own components feed during a frame (the desktop
// controls' gamepad finger) follows from that and is not recorded.
void Recorder::OnInput(const InputEvent& e) {
    if (!world_ || world_->InFrame()) return;
    // Puts the finished frame's line ahead of the event. After 11 frames the first touch writes
    // the line of frame 11 and then an event with "f" 12; the other way round, Load would find the
    // event out of order.
    Flush(*world_);
    Json j{{"f", Ran(*world_) + 1}};
    for (const EventKindName& k : kEventKinds)
        if (k.kind == e.kind) j["e"] = k.name;
    if (IsKeyEvent(e.kind)) {
        j["key"] = static_cast<int>(e.key);
    } else {
        if (e.kind != InputEvent::Kind::GamepadLeft && e.kind != InputEvent::Kind::GamepadRight)
            j["id"] = e.id;
        j["x"] = e.value.x;
        j["y"] = e.value.y;
    }
    Line(j.dump());
}

void Recorder::Flush(World& world) {
    const std::int64_t ran = Ran(world);
    // A second call between the same two frames changes nothing, and before the first frame there
    // is nothing to write. Only the latest frame is written, so this has to be called at least
    // once per frame; a skipped number would fail Load's order check.
    if (ran <= written_) return;
    written_ = ran;
    Json j{{"f", ran}, {"dt", world.Timing().unscaledDeltaTime}, {"h", HexDigits(Digest(world))}};
    Line(j.dump());
}

bool Recorder::Finish(World& world) {
    if (world_) {
        // The last frame has no next frame whose start would write its line, so that happens here,
        // before the end line takes its frame count from written_.
        Flush(world);
        InputFeed::SetObserver(nullptr);
        world.RemoveInputSource(source_);
        world_ = nullptr;
    }
    if (fd_ < 0) return !failed_;
    Outcome o = OutcomeOf(world);
    o.frames = written_;
    Line(Json{{"end",
               {{"frames", o.frames},
                {"score", o.score},
                {"stars", o.stars},
                {"result", o.result},
                {"x", o.x},
                {"y", o.y}}}}
             .dump());
    (void)WriteOut();
    // Some file systems say that the disk is full only when the data goes
    // out: at the sync, or at the close. A device (/dev/full) cannot sync.
    if (!failed_ && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        Failed("the sync", errno);
    if (::close(fd_) != 0 && !failed_) Failed("the close", errno);
    fd_ = -1;
    if (failed_) return false;
    Log::Info("record: " + Describe(o));
    return true;
}

// -------------------------------------------------------------------- player

Player::~Player() {
    if (world_) world_->RemoveInputSource(source_);
}

// Reads one line at a time in a fixed order: the header, then for each frame its events followed
// by its digest line, then the end. Events wait in pending until their frame's line arrives and
// takes them. Frames are appended to those already held, so each file needs a fresh Player.
bool Player::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "replay " + path + ": not a readable file";
        return false;
    }
    // On an error file_size returns the largest possible value, so a file whose size cannot be
    // read is refused here too.
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes) {
        error = "replay " + path + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::int64_t n = 0;
    bool headerSeen = false, endSeen = false;
    std::vector<InputEvent> pending;
    std::int64_t pendingFrame = 0;
    auto fail = [&](const std::string& why) {
        error = "replay " + path + ": line " + std::to_string(n) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++n;
        if (line.size() > kMaxLineBytes)
            return fail("longer than " + std::to_string(kMaxLineBytes) + " bytes");
        if (line.empty()) continue;
        if (endSeen) return fail("nothing may follow the end");
        std::string why;
        auto j = JsonRecord::ParseText<Json>(line, 4, &why);
        if (!j) return fail(why);
        if (!j->is_object()) return fail("expected an object");
        try {
            if (!headerSeen) {
                if (!j->contains("replay") || (*j)["replay"] != kFormat)
                    return fail("not a replay of format " + std::to_string(kFormat));
                header_.scene = j->at("scene").get<std::string>();
                header_.seed = IntegerAt<std::uint64_t>(*j, "seed");
                header_.clock = IntegerAt<std::uint64_t>(*j, "clock");
                for (auto& [k, v] : j->at("prefs").items()) {
                    if (std::find(std::begin(kProgressKeys), std::end(kProgressKeys), k) ==
                        std::end(kProgressKeys))
                        return fail("\"" + k + "\" is not a key of the saved progress");
                    header_.prefs[k] = IntegerOf<std::int32_t>(v, k);
                }
                headerSeen = true;
                continue;
            }
            if (j->contains("end")) {
                const Json& e = (*j)["end"];
                end_.frames = IntegerAt<std::int64_t>(e, "frames");
                end_.score = IntegerAt<std::int32_t>(e, "score");
                end_.stars = IntegerAt<std::int32_t>(e, "stars");
                end_.result = e.at("result").get<std::string>();
                end_.x = FloatAt(e, "x");
                end_.y = FloatAt(e, "y");
                if (end_.frames != Frames())
                    return fail("the end counts " + std::to_string(end_.frames) +
                                " frames, the file holds " + std::to_string(Frames()));
                endSeen = true;
                continue;
            }
            const std::int64_t f = IntegerAt<std::int64_t>(*j, "f");
            if (j->contains("h")) {
                if (f != Frames() + 1) return fail("frame " + std::to_string(f) + " out of order");
                if (!pending.empty() && pendingFrame != f) return fail("events for another frame");
                Frame fr;
                fr.dt = FloatAt(*j, "dt");
                if (!FiniteValue(fr.dt) || fr.dt < 0 || fr.dt > 1)
                    return fail("a frame time out of range");
                const std::string hex = j->at("h").get<std::string>();
                // The check comes before stoull, which by itself would take a sign, leading blanks
                // or a 0x prefix. Sixteen hexadecimal digits fill 64 bits exactly, so the
                // conversion cannot overflow.
                if (hex.size() != 16 || !std::all_of(hex.begin(), hex.end(), [](char c) {
                        return std::isxdigit(static_cast<unsigned char>(c));
                    }))
                    return fail("a digest is 16 hexadecimal digits");
                fr.digest = std::stoull(hex, nullptr, 16);
                fr.events = std::move(pending);
                pending.clear();
                frames_.push_back(std::move(fr));
                continue;
            }
            if (f != Frames() + 1)
                return fail("an event for frame " + std::to_string(f) + " out of order");
            InputEvent ev;
            const std::string kind = j->at("e").get<std::string>();
            const EventKindName* k =
                std::find_if(std::begin(kEventKinds), std::end(kEventKinds),
                             [&](const EventKindName& x) { return kind == x.name; });
            if (k == std::end(kEventKinds)) return fail("unknown event \"" + kind + "\"");
            ev.kind = k->kind;
            if (IsKeyEvent(ev.kind)) {
                const int key = IntegerAt<int>(*j, "key");
                if (key < 0 || key >= static_cast<int>(Key::Count))
                    return fail("unknown key " + std::to_string(key));
                ev.key = static_cast<Key>(key);
            } else {
                ev.id = j->contains("id") ? IntegerAt<int>(*j, "id") : 0;
                ev.value = {FloatAt(*j, "x"), FloatAt(*j, "y")};
                if (!FiniteValue(ev.value.x) || !FiniteValue(ev.value.y) ||
                    std::abs(ev.value.x) > 1e6f || std::abs(ev.value.y) > 1e6f || ev.id < 0 ||
                    ev.id > 1000000)
                    return fail("an event's position or pointer out of range");
            }
            pending.push_back(ev);
            pendingFrame = f;
        } catch (const std::exception& e) {
            return fail(std::string("a field is missing or of the wrong type (") +
                        JsonRecord::ErrorText(e) + ")");
        }
    }
    if (!headerSeen) return fail("no header");
    if (!endSeen) return fail("the recording has no end (was it cut short?)");
    return true;
}

void Player::Attach(World& world) {
    world_ = &world;
    next_ = 1;
    diverged_ = 0;
    source_ = world.AddInputSource([this](World& w) { FrameStart(w); });
}

void Player::Check(World& world, std::int64_t frame) {
    // Keeps the first divergence, as later differences may simply follow from it. Frame 0, before
    // anything has run, and frames past the recording's end have no digest to compare.
    if (diverged_ || frame < 1 || frame > Frames()) return;
    if (Digest(world) != frames_[static_cast<std::size_t>(frame - 1)].digest) {
        diverged_ = frame;
        Log::Error("replay: diverged at frame " + std::to_string(frame));
    }
}

void Player::FrameStart(World& world) {
    // On the third call next_ is 3: frame 2 is checked against frames_[1], the events in
    // frames_[2] are fed, and next_ becomes 4. The check comes first because fed input could
    // already change the scene.
    Check(world, next_ - 1);
    if (next_ <= Frames())
        for (const InputEvent& e : frames_[static_cast<std::size_t>(next_ - 1)].events)
            InputFeed::Feed(e);
    ++next_;
}

bool Player::Finish(World& world) {
    if (world_) {
        world.RemoveInputSource(source_);
        world_ = nullptr;
    }
    const std::int64_t ran = next_ - 1;
    if (diverged_ && ran < Frames())
        Log::Info("replay: stopped after frame " + std::to_string(ran) + " of " +
                  std::to_string(Frames()) + ", at the first divergence");
    Check(world, ran);
    Outcome o = OutcomeOf(world);
    o.frames = ran;
    // The comparison includes the frame count, so a run stopped at frame 500 of 900 differs from
    // the recorded end even if its 500 digests matched.
    if (!diverged_ && !(o == end_)) {
        diverged_ = ran;
        Log::Error("replay: diverged at frame " + std::to_string(ran) + ": the run ended " +
                   Describe(o) + ", the recording " + Describe(end_));
    }
    if (!diverged_) Log::Info("replay: matched, " + Describe(o));
    return diverged_ == 0;
}
}  // namespace Replay
