// Fields of live components by name, as JSON values: the automation
// protocol's get and set, and tests. Paths inside values resolve from the
// scene's roots.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/registry.h"

bool ReadField(Component& c, const std::string& field, const Json& value, std::string& error);
[[nodiscard]] std::optional<Json> WriteField(const Component& c, const std::string& field);
