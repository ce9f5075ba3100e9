// The trace: one JSON object a line, each with "t" (simulated ms) and "kind".
//
//   scene      "layers": class names of the running scene's children in z order
//   host       "method", "args": a call into the host (the ad network's app id
//              and signature are never written)
//   analytics  "event", "params"
//   sfx        "path", "loop", "id"
//   music      "action", "path"
//   log        "text": an engine log line
//
// End-to-end tests read the game through it, so every line is written whole
// the moment it happens; a write the device refuses stops the writing (see
// LineFile.h).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "session/util/LineFile.h"

namespace session {

class TraceWriter {
public:
    // A writer that writes nothing (no --trace).
    TraceWriter() = default;
    // Opens (truncates) the file; false if it cannot be written.
    bool open(const std::string& path);
    bool isOpen() const { return file_.isOpen(); }
    // A line could not be written; error() says why.
    bool failed() const { return file_.failed(); }
    const std::string& error() const { return file_.error(); }
    // Writes into a string instead of a file (tests).
    void captureToString(std::string* sink) { sink_ = sink; }
    // Hands each line (without its newline) to `lines` as it is written (the web page's console).
    void sendLinesTo(std::function<void(const std::string&)> lines) { lines_ = std::move(lines); }

    void scene(double t, const std::vector<std::string>& layers);
    // `argsJson` is a ready JSON array ("[\"x\",1]").
    void host(double t, const std::string& method, const std::string& argsJson);
    void analytics(double t, const std::string& event, const std::vector<std::pair<std::string, int>>& params);
    void sfx(double t, const std::string& path, bool loop, unsigned id);
    void music(double t, const std::string& action, const std::string& path);
    void log(double t, const std::string& text);

    bool enabled() const { return file_.isOpen() || sink_ || lines_; }

private:
    void write(double t, const char* kind, const std::string& fields);

    LineFile file_;
    std::string* sink_ = nullptr;
    std::function<void(const std::string&)> lines_;
};

}  // namespace session
