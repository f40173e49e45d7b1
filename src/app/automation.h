// The automation protocol: one JSON request per line on standard input, one
// JSON answer per line on standard output (see docs/automation.md). The
// commands themselves are registered through platform/automation.h.
#pragma once

#include <iosfwd>
#include <string>

#include "platform/automation.h"


namespace Automation {
// Starts keeping every log line for the "log" command (once; Handle and Serve
// start it too). A session starts it first, so that the lines of its start
// (the first scene's load) are kept as well.
void StartLogBuffer();
// Answers one request line; never throws.
std::string Handle(World& world, const std::string& line);
// Reads requests until end of input or a "quit"; returns the exit code.
int Serve(World& world, std::istream& in, std::ostream& out);
}  // namespace Automation
