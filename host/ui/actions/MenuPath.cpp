// Menu paths as a user would read them.
#include "ActionTables.h"
#include "UIDriver.h"

namespace host::ui {

// Splits a menu path at its colons into the names a user would read, after taking off an ending of
// ":-" for a separator or ":" for a submenu head.
std::vector<std::string> ShownMenuPath(const PMString& path, bool* isHead, bool* isSeparator) {
    std::string text = path.GetUTF8String();
    bool head = false;
    bool separator = false;
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ":-") == 0) {
        separator = true;
        text.resize(text.size() - 2);
    } else if (!text.empty() && text.back() == ':') {
        head = true;
        text.pop_back();
    }
    std::vector<std::string> names;
    std::size_t start = 0;
    // The test includes the end of the text, so an empty path still yields one empty name. For
    // "Main:Tools" the names start at 0 and 5, and the next start, 11, is past the size of 10 and
    // ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(':', start), text.size());
        std::string name = text.substr(start, end - start);
        if (!name.empty() && name.front() == '&') {
            name.erase(0, 1);
            name = ShownText(PMString::FromUTF8(name, nullptr, PMString::kDontTranslateDuringCall));
        }
        names.push_back(std::move(name));
        start = end + 1;
    }
    if (isHead) *isHead = head;
    if (isSeparator) *isSeparator = separator;
    return names;
}

}  // namespace host::ui
