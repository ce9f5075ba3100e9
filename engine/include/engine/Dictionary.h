// Dictionaries read from property-list XML files.
// A file that is missing or malformed yields an empty dictionary and a log line.
#pragma once

#include <map>
#include <string>

#include "engine/Ref.h"

namespace engine {

class Dictionary : public Ref {
public:
    static Dictionary* create();
    // Path relative to the resource root; never null.
    static Dictionary* createWithContentsOfFile(const std::string& path);
    static Dictionary* createWithXml(const std::string& xml);
    bool init() { return true; }

    // Strings, integers, reals and booleans of the top-level <dict>, as text.
    const std::string* valueForKey(const std::string& key) const;
    // The text for key, or "" when absent.
    std::string stringForKey(const std::string& key) const;
    void setValue(const std::string& key, const std::string& value) { values_[key] = value; }
    std::size_t count() const { return values_.size(); }
    const std::map<std::string, std::string>& values() const { return values_; }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace engine
