// The string tables of the loaded plug-ins, one dictionary per locale.
//
// Each resource file "strings/<name>.json" of a plug-in is one table:
//   { "locale": "en_US", "strings": { "<key>": "<text>", ... } }
// Tables are read in load order (the host's own first); a key that an
// earlier plug-in already gave keeps the earlier text. A table file that is
// not of this form is skipped whole, and an entry whose text is not a
// string is skipped; each such problem becomes one warning, never a refused
// plug-in.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "HostSession.h"

namespace host {

class StringTables {
public:
    void Load(const std::vector<LoadedPlugIn>& plugIns, std::vector<std::string>& warnings);

    // The text of `key` (UTF-8, exact) in `locale`, or null.
    const std::u16string* Find(const std::string& locale, const std::string& key) const;

    // "en_US", "de", "pt_BR": a lower-case language of two or three letters,
    // optionally "_" and an upper-case region of two.
    static bool IsLocaleName(std::string_view name);

private:
    void LoadFile(const std::string& plugIn, const HostResourceFile& file, std::vector<std::string>& warnings);

    std::unordered_map<std::string, std::unordered_map<std::string, std::u16string>> tables_;
};

}  // namespace host
