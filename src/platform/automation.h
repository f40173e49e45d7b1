// Automation commands: requests of the JSON-lines protocol (docs/automation.md),
// which the program serves with --automation. Any folder registers its
// commands in its own files, beside the components they drive:
//
//   // src/<folder>/<folder>_commands.cpp
//   #include "platform/automation.h"
//   static const AutomationCommand kOpen("open", [](World& w, const Json& req, Json& ans,
//                                                   std::string& err) {
//       std::string path;
//       if (!Automation::GetString(req, "path", path, err)) return false;
//       ...
//       ans["open"] = true;
//       return true;
//   });
//
// This header brings the JSON library: only command files include it, never
// a component's header.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class World;
using Json = nlohmann::json;

namespace Automation {
// A command gets the request and fills the answer; it returns false with an
// error text for a bad request. The answer's "ok" is set by the protocol.
using Command = std::function<bool(World& world, const Json& request, Json& answer, std::string& error)>;
void Register(const std::string& name, Command command);
// The command registered under `name`; none if there is none.
[[nodiscard]] const Command* Find(const std::string& name);
// Every registered name, sorted.
[[nodiscard]] std::vector<std::string> Names();

// Members of a request: a string, integer or number (within [lo, hi]), or an
// optional bool (left as it is when absent). Each sets `error` in the
// protocol's words ("missing string \"KEY\"", "\"KEY\" out of range") when
// the member is missing or wrong.
bool GetString(const Json& req, const char* key, std::string& out, std::string& error);
bool GetInt(const Json& req, const char* key, long long& out, std::string& error, long long lo, long long hi);
bool GetNumber(const Json& req, const char* key, float& out, std::string& error, float lo, float hi);
bool GetBool(const Json& req, const char* key, bool& out, std::string& error);
}  // namespace Automation

// Registers a command at start-up: static const AutomationCommand cmd("name", fn);
struct AutomationCommand {
    AutomationCommand(const std::string& name, Automation::Command command) {
        Automation::Register(name, std::move(command));
    }
};
