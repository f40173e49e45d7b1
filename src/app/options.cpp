/*
 * Turns the argument list into an Options value, or into none with an error text. One pass from
 * left to right fills the fields, taking values from the following argument and checking numbers
 * against their ranges. Options may come in any order, so combinations that exclude each other are
 * refused only after that pass. When an option is repeated, the last one wins. A request for help
 * also returns none, but with an empty error, which is how a caller can tell it from a bad option.
 */
#include "app/options.h"

#include <charconv>

#include "autoplay/autoplay.h"

namespace {
// The whole string must be a number within lo and hi: "", "12x", "+5" and values too large for int
// all fail. On failure `out` keeps its old value.
bool ToInt(const std::string& s, int& out, int lo, int hi) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}
}  // namespace

// This text is kept by hand, apart from the branches in ParseOptions, so a new option or a changed
// range needs an edit in both places.
const char* UsageText() {
    return "usage: skyguard [options]\n"
           "  --scene NAME            open this scene (default: the start scene)\n"
           "  --headless              no display or audio, fixed frame time\n"
           "  --frames N              run N frames, then exit\n"
           "  --screenshot FILE.png   render offscreen and write the last frame\n"
           "  --screenshot-every K    with --screenshot: write every K-th frame as "
           "FILE-NNNNNN.png\n"
           "  --size WxH              offscreen/window size (default 1280x720)\n"
           "  --automation            JSON-lines automation protocol on stdin/stdout\n"
           "  --data-dir DIR          where the saved progress lives\n"
           "  --channel NAME          distribution channel the desktop host reports (default "
           "desktop)\n"
           "  --ads quiet|live|nofill the desktop host's ads: none shown and a rewarded video "
           "counts as watched (the default), simulated on screen, or every request fails\n"
           "  --package ID            the app's package identifier\n"
           "  --autoplay              the bot plays the scene through the sticks (headless: until "
           "the level ends)\n"
           "  --skill weak|strong|X   the bot's skill, X from 0 (weak) to 1 (strong; the default)\n"
           "  --soak N                headless: the bot through N levels in one run, checking for "
           "leaks (in a data folder of its own unless --data-dir)\n"
           "  --record FILE           write a replay of the run (seed, clock, every input event)\n"
           "  --replay FILE           play a replay back and check it frame by frame\n"
           "  --seed N                seed of the shared random generator; its clock stands at N "
           "ms\n"
           "  --stats                 window: log the renderer's figures once a second (frames, "
           "draw calls,\n"
           "                          texture uploads and their bytes, texture memory held)\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Refers to the option itself, so messages still name it after value() has moved i on to
        // the value.
        const std::string& a = args[i];
        // The next argument; an option in its place means the value was left out.
        auto value = [&](std::string& out) {
            // An empty argument counts as left out too. A single dash passes: "--frames -1" gets
            // as far as ToInt, which refuses it as below 0.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with("--")) {
                error = a + " needs a value";
                return false;
            }
            // Moves the loop past the value, so that it is not read as an option next.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--automation") {
            o.automation = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--frames") {
            // Zero is a valid count. The default of -1, meaning no limit given, cannot be typed.
            // This message replaces the one value() may have set.
            if (!value(v) || !ToInt(v, o.frames, 0, 100000000)) {
                error = "--frames needs a count";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--screenshot-every") {
            // The lower bound of 1 keeps 0 free to mean that the option was not given, which the
            // last check below and RunOffscreen both rely on.
            if (!value(v) || !ToInt(v, o.screenshotEvery, 1, 100000000)) {
                error = "--screenshot-every needs a positive count";
                return std::nullopt;
            }
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            // Splits at the first "x": "1280x720" gives "1280" and "720". In "1280x720x2" the
            // second part is "720x2", which ToInt refuses.
            auto x = v.find('x');
            if (x == std::string::npos || !ToInt(v.substr(0, x), o.width, 64, 8192) ||
                !ToInt(v.substr(x + 1), o.height, 64, 8192)) {
                error = "--size needs WIDTHxHEIGHT";
                return std::nullopt;
            }
        } else if (a == "--channel") {
            if (!value(o.channel)) return std::nullopt;
        } else if (a == "--ads") {
            if (!value(o.ads)) return std::nullopt;
            if (o.ads != "quiet" && o.ads != "live" && o.ads != "nofill") {
                error = "--ads takes quiet, live or nofill";
                return std::nullopt;
            }
        } else if (a == "--package") {
            if (!value(o.package)) return std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // Parsed apart from ToInt because a seed may use the full unsigned range. from_chars
            // takes no minus sign for an unsigned type, so "-1" is an error and does not wrap
            // round.
            unsigned long long s = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
            if (ec != std::errc() || p != v.data() + v.size()) {
                error = "--seed needs a number";
                return std::nullopt;
            }
            // The field is an optional, so a seed of 0 still counts as given.
            o.seed = s;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--skill") {
            if (!value(v) || !Autoplay::ParseSkill(v, o.skill, error)) {
                // Makes sure a bad skill has a message, since an empty error stands for a help
                // request.
                if (error.empty()) error = "--skill needs a value";
                return std::nullopt;
            }
        } else if (a == "--soak") {
            if (!value(v) || !ToInt(v, o.soak, 1, 100000)) {
                error = "--soak needs a number of levels";
                return std::nullopt;
            }
        } else if (a == "--record") {
            if (!value(o.record)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.replay)) return std::nullopt;
        } else if (a == "--help" || a == "-h") {
            error = "";
            return std::nullopt;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // o.seed tests presence here, so even "--seed 0" is refused beside --replay. Options not
    // listed, such as --headless, pass.
    if (!o.replay.empty() &&
        (!o.record.empty() || o.autoplay || o.automation || !o.screenshot.empty() ||
         !o.scene.empty() || o.seed || !o.dataDir.empty())) {
        error =
            "--replay takes its scene, seed and saved progress from the file: use it alone (with "
            "--headless)";
        return std::nullopt;
    }
    // --scene is refused because the soak picks its own level scenes. --skill and --data-dir stay
    // allowed, as the soak run uses both.
    if (o.soak > 0 &&
        (o.automation || !o.screenshot.empty() || !o.record.empty() || !o.scene.empty())) {
        error = "--soak runs alone, headless";
        return std::nullopt;
    }
    if (!o.record.empty() && (o.automation || !o.screenshot.empty())) {
        error = "--record works in the window or headless";
        return std::nullopt;
    }
    // The numbered names are built from the --screenshot name. Its ending is not checked here but
    // in RunOffscreen.
    if (o.screenshotEvery > 0 && o.screenshot.empty()) {
        error = "--screenshot-every needs --screenshot FILE.png";
        return std::nullopt;
    }
    return o;
}
