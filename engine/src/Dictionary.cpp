// Property-list dictionaries: the top-level <dict> of <key>/value pairs.
// Anything that is not such a list yields an empty dictionary and a log line.
#include "engine/Dictionary.h"

#include <pugixml.hpp>

#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Fills `out` from the document; false with a reason when it is not a property list we read.
bool parsePlist(const std::string& xml, std::map<std::string, std::string>& out, std::string& why) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        why = std::string("XML error at offset ") + std::to_string(parsed.offset) + ": " + parsed.description();
        return false;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        why = "no top-level <dict>";
        return false;
    }
    std::map<std::string, std::string> values;
    for (pugi::xml_node node = dict.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        if (std::strcmp(node.name(), "key") != 0) {
            why = std::string("<") + node.name() + "> where a <key> was expected";
            return false;
        }
        std::string key = node.text().as_string();
        pugi::xml_node value = node.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        if (!value) {
            why = "key \"" + key + "\" has no value";
            return false;
        }
        std::string kind = value.name();
        if (kind == "string" || kind == "integer" || kind == "real") {
            values[key] = value.text().as_string();
        } else if (kind == "true" || kind == "false") {
            values[key] = kind;
        } else if (kind == "key") {
            why = "key \"" + key + "\" has no value";
            return false;
        }
        // Nested <dict>, <array>, <data> and <date> values are skipped: nobody reads them as text.
        node = value;
    }
    out = std::move(values);
    return true;
}

}  // namespace

Dictionary* Dictionary::create() { return createObject<Dictionary>(); }

Dictionary* Dictionary::createWithXml(const std::string& xml) {
    Dictionary* dict = create();
    std::string why;
    if (!parsePlist(xml, dict->values_, why)) log("Dictionary: malformed property list (%s); using an empty one", why.c_str());
    return dict;
}

Dictionary* Dictionary::createWithContentsOfFile(const std::string& path) {
    // Screens ask for their texts every time they are built, some on every frame: a missing or
    // broken file is said once per path (under its resource root), not hundreds of times a minute.
    const std::string where = FileUtils::shared().resourceRoot() + "/" + path;
    std::optional<std::string> text = FileUtils::shared().readFile(path);
    if (!text) {
        logOnce("Dictionary unreadable " + where, "Dictionary: cannot read \"%s\"; using an empty one", path.c_str());
        return create();
    }
    Dictionary* dict = create();
    std::string why;
    if (!parsePlist(*text, dict->values_, why)) {
        logOnce("Dictionary malformed " + where + " " + why,
                "Dictionary: \"%s\" is not a valid property list (%s); using an empty one", path.c_str(), why.c_str());
    }
    return dict;
}

const std::string* Dictionary::valueForKey(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::string Dictionary::stringForKey(const std::string& key) const {
    const std::string* v = valueForKey(key);
    return v ? *v : std::string();
}

}  // namespace engine
