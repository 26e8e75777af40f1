// Reading the markup of a tag frame's text (case-sensitive, first
// occurrences):
//   "<BT>" link text "</BT>"   the text that carries the link; "<PT>" ..
//                              "</PT>" when there is no "<BT>"
//   "<BR>" name "</BR>"        the rule of the page item below
//   "<PR>" name "</PR>"        the rule of the page
// An opening marker without its closing one gives nothing. A rule name
// starts right after its marker, one separating space left out, and is at
// most 255 bytes of UTF-8 (longer names are cut at a character boundary).
// Pure text work: no document is touched.
#pragma once

#include <cstddef>
#include <string>

struct TagFrameMarkup {
    bool hasLinkText = false;
    std::size_t linkStart = 0;  // in UTF-16 units of the text
    std::size_t linkEnd = 0;
    bool hasItemRule = false;
    std::string itemRule;  // UTF-8
    bool hasPageRule = false;
    std::string pageRule;
};

TagFrameMarkup ReadTagFrameMarkup(const std::u16string& text);

// A rule record (`size` bytes, zeroed by the caller) naming `name` as a
// length-prefixed text at byte 5.
void PutTagFrameRuleName(const std::string& name, unsigned char* record, std::size_t size);
