// Writes the trace lines described in Trace.h.
#include "session/Trace.h"

#include "session/util/Json.h"

namespace session {

// Turns each traced event into one line of JSON. The event methods build their own fields as text
// that starts with a comma, and write() sets them behind the time and the kind, then hands the
// finished line to each output that is set: string, callback, file.
bool TraceWriter::open(const std::string& path) { return file_.open(path); }

void TraceWriter::write(double t, const char* kind, const std::string& fields) {
    if (!enabled()) return;
    std::string line = "{\"t\":" + formatNumber(t) + ",\"kind\":\"" + kind + "\"" + fields + "}\n";
    if (sink_) *sink_ += line;
    if (lines_) lines_(line.substr(0, line.size() - 1));
    // LineFile drops the line when no file is open or an earlier write failed, and the other two
    // outputs still get theirs.
    file_.write(line);
}

void TraceWriter::scene(double t, const std::vector<std::string>& layers) {
    std::string list;
    // The test for an empty list puts commas only between names; even an empty name adds its two
    // quotes, so it counts.
    for (const std::string& name : layers) list += (list.empty() ? "" : ",") + jsonString(name);
    write(t, "scene", ",\"layers\":[" + list + "]");
}

void TraceWriter::host(double t, const std::string& method, const std::string& argsJson) {
    write(t, "host", ",\"method\":" + jsonString(method) + ",\"args\":" + argsJson);
}

void TraceWriter::analytics(double t, const std::string& event,
                            const std::vector<std::pair<std::string, int>>& params) {
    std::string obj;
    for (const auto& [key, value] : params) obj += (obj.empty() ? "" : ",") + jsonString(key) + ":" + std::to_string(value);
    write(t, "analytics", ",\"event\":" + jsonString(event) + ",\"params\":{" + obj + "}");
}

void TraceWriter::sfx(double t, const std::string& path, bool loop, unsigned id) {
    write(t, "sfx", ",\"path\":" + jsonString(path) + ",\"loop\":" + (loop ? "true" : "false") +
                        ",\"id\":" + std::to_string(id));
}

void TraceWriter::music(double t, const std::string& action, const std::string& path) {
    write(t, "music", ",\"action\":" + jsonString(action) + ",\"path\":" + jsonString(path));
}

void TraceWriter::log(double t, const std::string& text) { write(t, "log", ",\"text\":" + jsonString(text)); }

}  // namespace session
