// Whole-file reads and crash-safe whole-file writes for the desktop host's
// state (account, achievements, leaderboards, cloud save).
#pragma once

#include <optional>
#include <string>

namespace host {

// The file's bytes, or nullopt when it does not exist or cannot be read. A file
// that exists but cannot be read is remembered, and never written over later.
std::optional<std::string> readWholeFile(const std::string& path);

// Writes a sibling temporary file, syncs it and renames it over `path`, so a
// crash leaves the old or the new content, never a broken file. Creates the
// parent directories. False (with a log line) when it fails, or when the file
// exists but could not be read.
bool writeWholeFileAtomically(const std::string& path, const std::string& content);

// True for identifiers the host accepts as file keys: 1 to 128 printable
// characters without blanks.
bool isPlainIdentifier(const std::string& id);

}  // namespace host
