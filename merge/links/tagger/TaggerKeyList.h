// The key list the auxiliary-key taggers collect: keys separated by ", "
// in at most kTaggerKeyListLimit bytes (platform encoding). A key is
// appended only when no entry (trimmed of white space) equals it and it
// still fits; otherwise it is dropped whole, never cut.
#pragma once

#include <string>
#include <vector>

inline constexpr std::size_t kTaggerKeyListLimit = 65536;

void AppendTaggerKey(std::string* list, const std::string& key);
// The list split at commas, each entry trimmed of white space, empty ones
// left out.
std::vector<std::string> TaggerKeyListEntries(const std::string& list);
