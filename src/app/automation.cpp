// The automation protocol and its core commands.
#include "app/automation.h"

#include <iostream>
#include <map>
#include <mutex>

#include "app/quit_signal.h"
#include "app/run.h"
#include "platform/app.h"
#include "platform/field_json.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sprites.h"
#include "platform/world.h"

namespace {
// A line of exactly 1048576 bytes is still taken; one byte more is refused before it is parsed.
constexpr std::size_t kMaxLineBytes = 1 << 20;
// Upper bound for one "step" request; it also keeps the cast to int in that command lossless.
constexpr long long kMaxStepFrames = 1000000;

// Log lines since the last "log" command.
struct LogBuffer {
    std::mutex mutex;
    std::vector<std::pair<LogLevel, std::string>> lines;
    // The value Log::AddSink returned; 0 means no sink has been added yet.
    int sink = 0;
};
LogBuffer& Buffer() {
    static LogBuffer b;
    return b;
}

// Resolves "path" and then "component" for "get" and "set"; on null, error holds the reason. The
// type must equal TypeName() exactly, and of two components with the same type name the first in
// the list is returned.
Component* FindComponent(World& w, const Json& req, std::string& error) {
    std::string path, type;
    if (!Automation::GetString(req, "path", path, error) || !Automation::GetString(req, "component", type, error))
        return nullptr;
    GameObject* o = w.FindByPath(path);
    if (!o) {
        error = "no object \"" + path + "\"";
        return nullptr;
    }
    for (auto& c : o->Components())
        if (type == c->TypeName()) return c.get();
    error = "object \"" + path + "\" has no component " + type;
    return nullptr;
}

GameObject* FindObject(World& w, const Json& req, std::string& error) {
    std::string path;
    if (!Automation::GetString(req, "path", path, error)) return nullptr;
    GameObject* o = w.FindByPath(path);
    if (!o) error = "no object \"" + path + "\"";
    return o;
}

const AutomationCommand kLoad("load", [](World& w, const Json& req, Json& ans, std::string& err) {
    std::string scene;
    if (!Automation::GetString(req, "scene", scene, err)) return false;
    if (!w.LoadSceneNow(scene)) {
        err = w.LastSceneError();
        return false;
    }
    ans["scene"] = w.ActiveSceneName();
    return true;
});

const AutomationCommand kStep("step", [](World& w, const Json& req, Json& ans, std::string& err) {
    long long frames = 1;
    if (req.contains("frames") && !Automation::GetInt(req, "frames", frames, err, 0, kMaxStepFrames)) return false;
    float dt = 1.0f / 60.0f;
    if (req.contains("dt")) {
        if (!req["dt"].is_number() || req["dt"].get<double>() <= 0 || req["dt"].get<double>() > 1) {
            err = "\"dt\" must be a number in (0, 1]";
            return false;
        }
        dt = req["dt"].get<float>();
    }
    HeadlessDriver d(w, dt);
    ans["ran"] = d.Run(static_cast<int>(frames));
    ans["frame"] = w.Timing().frameCount;
    ans["time"] = w.Timing().time;
    ans["quit"] = w.QuitRequested();
    return true;
});

const AutomationCommand kFind("find", [](World& w, const Json& req, Json& ans, std::string& err) {
    std::string path;
    if (!Automation::GetString(req, "path", path, err)) return false;
    GameObject* o = w.FindByPath(path);
    // A missing object is an answer, not an error: the three flags are false, the other fields are
    // left out and "ok" is still true.
    ans["found"] = o != nullptr;
    ans["active"] = o && o->ActiveInHierarchy();
    ans["activeSelf"] = o && o->ActiveSelf();
    if (o) {
        Vec3 p = o->transform->Position();
        ans["position"] = Json::array({p.x, p.y, p.z});
        ans["rotation"] = o->transform->Rotation().ZAngle();
        ans["tag"] = o->tag;
        Json comps = Json::array();
        for (auto& c : o->Components()) comps.push_back(c->TypeName());
        ans["components"] = comps;
        Json children = Json::array();
        for (Transform* t : o->transform->Children()) children.push_back(t->gameObject->name);
        ans["children"] = children;
    }
    return true;
});

const AutomationCommand kGet("get", [](World& w, const Json& req, Json& ans, std::string& err) {
    Component* c = FindComponent(w, req, err);
    if (!c) return false;
    std::string field;
    if (!Automation::GetString(req, "field", field, err)) return false;
    auto v = WriteField(*c, field);
    if (!v) {
        err = std::string("component ") + c->TypeName() + " has no field \"" + field + "\"";
        return false;
    }
    ans["value"] = *v;
    return true;
});

const AutomationCommand kSet("set", [](World& w, const Json& req, Json& ans, std::string& err) {
    Component* c = FindComponent(w, req, err);
    if (!c) return false;
    std::string field;
    if (!Automation::GetString(req, "field", field, err)) return false;
    if (!req.contains("value")) {
        err = "missing \"value\"";
        return false;
    }
    if (!ReadField(*c, field, req["value"], err)) return false;
    // Reads the field back instead of echoing the request. The result is dereferenced without a
    // check, so a field that ReadField accepts must also be one WriteField can write.
    ans["value"] = *WriteField(*c, field);
    return true;
});

const AutomationCommand kActive("setActive", [](World& w, const Json& req, Json& ans, std::string& err) {
    GameObject* o = FindObject(w, req, err);
    if (!o) return false;
    if (!req.contains("active") || !req["active"].is_boolean()) {
        err = "missing \"active\" (true or false)";
        return false;
    }
    o->SetActive(req["active"].get<bool>());
    // Reports the state in the hierarchy, not the flag just set: switching on a child of an
    // inactive parent answers false.
    ans["active"] = o->ActiveInHierarchy();
    return true;
});

const AutomationCommand kPost("post", [](World& w, const Json& req, Json& ans, std::string& err) {
    std::string object, method, text;
    if (!Automation::GetString(req, "object", object, err) || !Automation::GetString(req, "method", method, err) ||
        !Automation::GetString(req, "text", text, err))
        return false;
    // "ok" is true whatever Post returns, so a client must read "queued" to learn the outcome.
    ans["queued"] = w.HostMessages().Post(object, method, text);
    return true;
});

const AutomationCommand kPrefs("prefs", [](World&, const Json&, Json& ans, std::string&) {
    ans["prefs"] = Json::parse(PrefsStore::Dump().dump());
    return true;
});

const AutomationCommand kLog("log", [](World&, const Json&, Json& ans, std::string&) {
    auto& b = Buffer();
    // Held over both the copy and the clear: a line another thread logs meanwhile waits and lands
    // in the next answer instead of being cleared unread. Nothing may be logged under this lock,
    // because the sink takes the same mutex and std::mutex is not recursive.
    std::lock_guard lock(b.mutex);
    Json lines = Json::array();
    for (auto& [level, text] : b.lines) lines.push_back({{"level", Log::LevelName(level)}, {"text", text}});
    b.lines.clear();
    ans["lines"] = std::move(lines);
    return true;
});

const AutomationCommand kQuit("quit", [](World& w, const Json&, Json&, std::string&) {
    // Only asks for the quit: this request is still answered, and Serve leaves its loop at the
    // next check of its condition.
    w.RequestQuit();
    return true;
});

const AutomationCommand kCommands("commands", [](World&, const Json&, Json& ans, std::string&) {
    ans["commands"] = Automation::Names();
    return true;
});
}  // namespace

namespace Automation {
void StartLogBuffer() {
    auto& b = Buffer();
    if (b.sink) return;
    b.sink = Log::AddSink([](LogLevel l, const std::string& t) {
        auto& buf = Buffer();
        std::lock_guard lock(buf.mutex);
        // If nobody asks for the log, the buffer stops at 100000 lines: the oldest are kept and
        // newer ones dropped until "log" empties it.
        if (buf.lines.size() < 100000) buf.lines.emplace_back(l, t);
    });
}

// The checks run in order (size, syntax, object, "cmd", known command) and the first that fails
// sets the error. Whatever a command put into the answer before failing stays there beside "ok"
// and "error".
std::string Handle(World& world, const std::string& line) {
    StartLogBuffer();
    Json answer = Json::object();
    std::string error;
    bool ok = false;
    try {
        // Bounded before anything is built: the answer copies the request's "id".
        std::optional<Json> req;
        if (line.size() > kMaxLineBytes) {
            error = "request too long";
        } else if (req = JsonRecord::ParseText<Json>(line, JsonRecord::kMaxDepth, &error); !req) {
            error = "a request must be one JSON object: " + error;
        } else if (!req->is_object()) {
            error = "a request must be one JSON object";
        } else if (!req->contains("cmd") || !(*req)["cmd"].is_string()) {
            error = "missing string \"cmd\"";
        } else {
            const std::string& cmd = (*req)["cmd"].get_ref<const std::string&>();
            const Command* command = Find(cmd);
            if (!command) {
                error = "unknown command \"" + cmd + "\"";
            } else {
                // Copied only once the command is known, so an earlier refusal carries no "id";
                // copied before the call, so a command that fails or throws still has it.
                if (req->contains("id")) answer["id"] = (*req)["id"];
                ok = (*command)(world, *req, answer, error);
            }
        }
    } catch (const std::exception& e) {
        // A command that met a value of a type it did not check for.
        ok = false;
        error = "bad request: " + JsonRecord::ErrorText(e);
    }
    answer["ok"] = ok;
    if (!ok) answer["error"] = error;
    // Without indentation dump() yields a single line, which the line-based protocol needs. The
    // replace handler puts U+FFFD for invalid UTF-8, where the default would throw, here outside
    // the try block.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

int Serve(World& world, std::istream& in, std::ostream& out) {
    StartLogBuffer();
    std::string line;
    // The quit tests come before getline, so after a "quit" the loop ends instead of blocking for
    // another line.
    while (!world.QuitRequested() && !QuitSignal::Raised() && std::getline(in, line)) {
        // An empty line gets no answer, so a client must not wait for one.
        if (line.empty()) continue;
        // Flushed per answer, since a client that waits for it before sending its next request
        // could otherwise hang on buffered output.
        out << Handle(world, line) << "\n" << std::flush;
    }
    return 0;
}
}  // namespace Automation

int RunAutomation(World& world, const Options& opts) {
    // The game view has the size asked for, as in the other modes.
    Screen::SetSize(opts.width, opts.height);
    // A first scene that fails to load ends the run with code 1 before any request is read; an
    // empty name skips the load.
    if (!opts.scene.empty() && !world.LoadSceneNow(opts.scene)) return 1;
    const int code = Automation::Serve(world, std::cin, std::cout);
    // However the session ended (a "quit", the end of its input, a signal),
    // the application quits as it does in every mode.
    world.NotifyApplicationQuit();
    return code;
}
