// Sprite assets: lookup by path, natural sizes, and the per-path cache.
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/render/raster_cache.h"
#include "engine/render/sprite_data.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace {
// Reads the value of attribute `name` inside the tag text; empty if absent.
std::string Attribute(const std::string& tag, const char* name) {
    // The equals sign is part of the search key, so an attribute written with spaces around it
    // counts as absent.
    const std::string key = std::string(name) + "=";
    std::size_t at = 0;
    while ((at = tag.find(key, at)) != std::string::npos) {
        // Only a whole attribute name: preceded by whitespace.
        if (at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]))) {
            // The whitespace test makes a search for width pass over the tail of stroke-width="2"
            // and go on to a later width="64".
            std::size_t q = at + key.size();
            if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
                std::size_t end = tag.find(tag[q], q + 1);
                // A value whose quote is never closed reads as absent.
                if (end == std::string::npos) return {};
                return tag.substr(q + 1, end - q - 1);
            }
        }
        at += key.size();
    }
    return {};
}

// A length in user units or px; none for relative units (%, em).
float Length(const std::string& v) {
    if (v.empty()) return 0;
    char* end = nullptr;
    float f = std::strtof(v.c_str(), &end);
    std::string unit(end);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
    // "64px" leaves the unit "px" and gives 64; "100%" leaves "%" and gives 0, which ParseSvgSize
    // takes as a cue to try the viewBox.
    if (!(unit.empty() || unit == "px")) return 0;
    return f > 0 && f < 100000 ? f : 0;
}

// Ids count up from 1, whereas RasterKey::id defaults to 0.
std::uint32_t NextId() {
    static std::uint32_t next = 1;
    return next++;
}

// Keyed by the path exactly as asked for, so "star" and "star.svg" are separate entries with
// separate ids. The entries own their data, which therefore outlives the Sprites handed out.
struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const Sprite::Data>> byPath;
};
Cache& TheCache() {
    static Cache c;
    return c;
}

}  // namespace

// Failed loads are not counted, since Sprite::Load stores successes only.
std::size_t LoadedSpriteCount() {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    return c.byPath.size();
}

namespace {
// Reads and checks one asset without touching the cache; each failure is logged and gives null.
std::shared_ptr<const Sprite::Data> LoadData(const std::string& path) {
    if (path.empty() || !Assets::IsSafeRelativePath(path)) {
        Log::Error("sprite \"" + path.substr(0, 128) + "\": not a valid asset path");
        return nullptr;
    }
    std::vector<std::string> candidates;
    auto ends = [&](const char* ext) {
        // Case matters: "a.SVG" is not recognised and is looked for as "a.SVG.svg", then
        // "a.SVG.png".
        return path.size() > 4 && path.compare(path.size() - 4, 4, ext) == 0;
    };
    if (ends(".svg") || ends(".png")) {
        candidates.push_back("sprites/" + path);
    } else {
        candidates.push_back("sprites/" + path + ".svg");
        candidates.push_back("sprites/" + path + ".png");
    }
    for (const std::string& file : candidates) {
        if (!Assets::IsSafeRelativePath(file)) continue;
        auto bytes = Assets::ReadText(file);
        if (!bytes) continue;
        auto d = std::make_shared<Sprite::Data>();
        d->path = path;
        d->file = file;
        d->svg = file.compare(file.size() - 4, 4, ".svg") == 0;
        bool sized = d->svg ? ParseSvgSize(*bytes, d->size) : ParsePngSize(*bytes, d->size);
        if (!sized) {
            Log::Error("sprite \"" + path + "\": " + file + " is not a readable " +
                       (d->svg ? "SVG (no width/height)" : "PNG"));
            // A file that exists but has no readable size ends the search: a bad .svg does not
            // fall back to the .png.
            return nullptr;
        }
        d->bytes = std::move(*bytes);
        // Hashed from d->bytes, as the move above has emptied the local copy.
        d->contentHash = RasterCache::Hash(d->bytes);
        d->id = NextId();
        return d;
    }
    Log::Error("sprite \"" + path + "\" not found (looked for " + candidates.front() +
               (candidates.size() > 1 ? " and " + candidates.back() : std::string()) + ")");
    return nullptr;
}
}  // namespace

bool ParseSvgSize(const std::string& text, Vec2& size) {
    std::size_t open = text.find("<svg");
    if (open == std::string::npos) return false;
    std::size_t close = text.find('>', open);
    if (close == std::string::npos) return false;
    const std::string tag = text.substr(open, close - open);
    float w = Length(Attribute(tag, "width")), h = Length(Attribute(tag, "height"));
    // Each side falls back on its own: width="100%" height="50" with viewBox="0 0 200 100" gives
    // 200 x 50.
    if (w <= 0 || h <= 0) {
        const std::string vb = Attribute(tag, "viewBox");
        float v[4] = {0, 0, 0, 0};
        const char* p = vb.c_str();
        for (float& f : v) {
            char* end = nullptr;
            f = std::strtof(p, &end);
            // A missing or malformed number ends the loop and leaves the rest at 0, so a short
            // viewBox supplies no size.
            if (end == p) break;
            p = end;
            while (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) ++p;
        }
        if (w <= 0) w = v[2] > 0 && v[2] < 100000 ? v[2] : 0;
        if (h <= 0) h = v[3] > 0 && v[3] < 100000 ? v[3] : 0;
    }
    if (w <= 0 || h <= 0) return false;
    size = {w, h};
    return true;
}

bool ParsePngSize(const std::string& b, Vec2& size) {
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then 4 each for width and height.
    if (b.size() < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (static_cast<unsigned char>(b[i]) != kSig[i]) return false;
    if (b.compare(12, 4, "IHDR") != 0) return false;
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // Most significant byte first: 00 00 01 00 gives 256. The cast stops bytes of 0x80 and
        // above from being sign-extended into the higher bits.
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    std::uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

Sprite Sprite::Load(const std::string& path) {
    Cache& c = TheCache();
    {
        // The lock ends with this block, so reading a file does not hold up other lookups.
        std::lock_guard lock(c.mutex);
        auto it = c.byPath.find(path);
        if (it != c.byPath.end()) return Sprite(it->second);
    }
    auto d = LoadData(path);
    // A failure is not remembered: the next request for this path searches, and logs, again.
    if (!d) return Sprite();
    std::lock_guard lock(c.mutex);
    // Another thread may have stored the path while the lock was free. emplace then keeps that
    // entry, and this caller gets the same data and id as the others.
    auto [it, added] = c.byPath.emplace(path, std::move(d));
    return Sprite(it->second);
}

const std::string& Sprite::Path() const {
    // Static because a reference is returned, which has to stay valid for a Sprite without data.
    static const std::string kNone;
    return data_ ? data_->path : kNone;
}

Vec2 Sprite::SizePixels() const {
    return data_ ? data_->size : Vec2{};
}
