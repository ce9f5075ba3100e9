// Bounded reads and crash-safe whole-file writes for the desktop host's
// state (account, achievements, leaderboards, cloud save).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace host {

// The file's bytes, or nullopt when it is missing, cannot be read, or holds
// more than `maxBytes` (at most maxBytes + 1 bytes are read to find out). A
// file that exists but is refused may hold what the player earned: it is
// remembered and never written over later (see isKeptAsItIs).
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes);

// True once a read of `path` has refused a file that exists.
bool isKeptAsItIs(const std::string& path);

// Writes a temporary file of its own in the target's folder, syncs it,
// renames it over `path` and syncs the folder, so a crash leaves the old or
// the new content and writers sharing one file never see each other's half
// writes. Creates the parent directories. False (with a log line) when it
// fails, or when the file is kept as it is.
bool writeWholeFileAtomically(const std::string& path, const std::string& content);

// Removes the temporary copies that writes of `path` left beside it when a
// program was killed in the middle of one: only files of the name those
// writes give (".<name>.XXXXXX"), only in `path`'s folder, and never one a
// running write still has open (each write holds a lock on its copy). How
// many were removed.
std::size_t removeLeftoverTemporaries(const std::string& path);

// Called after each successful write above (a browser keeps files in memory
// until told to save them); empty: nobody is told.
void setFileWrittenListener(std::function<void()> listener);

// True for identifiers the host accepts as file keys: 1 to 128 printable
// characters without blanks.
bool isPlainIdentifier(const std::string& id);

}  // namespace host
