// The automation protocol: one JSON request per line on standard input, one
// JSON answer per line on standard output (see docs/automation.md).
#pragma once

#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/registry.h"


namespace Automation {
// A command gets the request and fills the answer; it returns false with an
// error text for a bad request. The answer's "ok" is set by the protocol.
using Command = std::function<bool(World& world, const Json& request, Json& answer, std::string& error)>;
void Register(const std::string& name, Command command);

// Answers one request line; never throws.
std::string Handle(World& world, const std::string& line);
// Reads requests until end of input or a "quit"; returns the exit code.
int Serve(World& world, std::istream& in, std::ostream& out);

// Helpers for commands: a string, integer or number member of the request
// (within [lo, hi]), or an optional bool (left as it is when absent). Each
// sets `error` in the protocol's words when the member is missing or wrong.
bool GetString(const Json& req, const char* key, std::string& out, std::string& error);
bool GetInt(const Json& req, const char* key, long long& out, std::string& error, long long lo, long long hi);
bool GetNumber(const Json& req, const char* key, float& out, std::string& error, float lo, float hi);
bool GetBool(const Json& req, const char* key, bool& out, std::string& error);
}  // namespace Automation

// Registers a command at start-up: static AutomationCommand cmd("name", fn);
struct AutomationCommand {
    AutomationCommand(const std::string& name, Automation::Command command) {
        Automation::Register(name, std::move(command));
    }
};
