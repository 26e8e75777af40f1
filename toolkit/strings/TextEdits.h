// Edits of Unicode text (16-bit units, as the host string holds it): the
// work of the host-string helpers (TrimPMString, ReplaceAllInPMString,
// JoinPMStrings), which hand their text through these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Removes characters by mode and returns how many went: 0 leading TAB, LF and
// CR; 1 trailing ones; 2 both ends; 3 every character up to 32 anywhere. Any
// other mode removes nothing.
int32_t TrimText(std::u16string& text, int16_t mode);
// Replaces every occurrence of `from` by `to`, scanning on after each
// inserted replacement; an empty `from` changes nothing. Returns -1.
int16_t ReplaceAllInText(std::u16string& text, std::u16string_view from, std::u16string_view to);
// Joins the items, putting `separator` before an item whenever the text
// built so far is not empty.
std::u16string JoinTexts(const std::vector<std::u16string>& items, std::u16string_view separator);
