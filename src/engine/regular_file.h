// Reading a whole file that outside hands may have put in place: only a
// regular file is read, and nothing is ever waited on.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct FileText {
    std::optional<std::string> text;  // the bytes, when read
    bool notFound = false;            // nothing at the path at all
    std::string error;                // why it was not read otherwise
};

// Reads the file at `path` when it is a regular file of at most `limit` bytes.
// A FIFO, device, socket or folder in its place is refused without being
// opened for reading, so a FIFO with no writer cannot block the caller.
[[nodiscard]] FileText ReadRegularFile(const std::string& path, std::size_t limit);
