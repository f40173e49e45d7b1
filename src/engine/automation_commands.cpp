// The table of automation commands that every folder registers into, and the
// request helpers they share.
#include <map>

#include "platform/automation.h"
#include "platform/registry.h"

namespace {
// Keeps one process-wide map from command name to handler and reads typed fields out of JSON
// requests for those handlers. The map is created on first use, so commands can register from
// static initializers in any order. The Get helpers report failure through their return value and
// an error text.
std::map<std::string, Automation::Command>& Commands() {
    static std::map<std::string, Automation::Command> c;
    return c;
}
}  // namespace

namespace Automation {
// Registering a name again replaces the earlier command.
void Register(const std::string& name, Command command) { Commands()[name] = std::move(command); }

// The pointer refers to the map's own entry; adding other commands does not move it.
const Command* Find(const std::string& name) {
    auto it = Commands().find(name);
    return it == Commands().end() ? nullptr : &it->second;
}

// Names come out sorted, because std::map iterates in key order.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (auto& [n, c] : Commands()) names.push_back(n);
    return names;
}

bool GetString(const Json& req, const char* key, std::string& out, std::string& error) {
    if (!req.contains(key) || !req[key].is_string()) {
        error = std::string("missing string \"") + key + "\"";
        return false;
    }
    out = req[key].get<std::string>();
    return true;
}

bool GetInt(const Json& req, const char* key, long long& out, std::string& error, long long lo, long long hi) {
    if (!req.contains(key) || !req[key].is_number_integer()) {
        error = std::string("missing integer \"") + key + "\"";
        return false;
    }
    std::string why;
    // The JSON type alone does not bound the value, so the range is tested separately.
    if (!detail::ReadInteger(req[key], out, lo, hi, why)) {
        error = std::string("\"") + key + "\" out of range";
        return false;
    }
    return true;
}

bool GetNumber(const Json& req, const char* key, float& out, std::string& error, float lo, float hi) {
    if (!req.contains(key) || !req[key].is_number()) {
        error = std::string("missing number \"") + key + "\"";
        return false;
    }
    const double v = req[key].get<double>();
    // Written as a negation so that NaN is refused too.
    if (!(v >= lo && v <= hi)) {
        error = std::string("\"") + key + "\" out of range";
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool GetBool(const Json& req, const char* key, bool& out, std::string& error) {
    // A missing key is no error: out keeps the value the caller put there as its default.
    if (!req.contains(key)) return true;
    if (!req[key].is_boolean()) {
        error = std::string("\"") + key + "\" must be true or false";
        return false;
    }
    out = req[key].get<bool>();
    return true;
}
}  // namespace Automation
