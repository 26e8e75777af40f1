// ITextFontUtils: setting and reading the font of a story's text (on the
// session).
//
// Contract:
// - A font is a family name and a style name; an empty style asks for the
//   family's default style as the session's font manager knows it (for a
//   family the host lacks, the style attribute is then cleared to empty).
// - ApplyFont adds the family to the story's document (IDocumentFontManager)
//   and applies the font-family attribute (kTextAttrFontFamilyBoss, its
//   UID) and the font-style attribute (kTextAttrFontStyleBoss) as
//   character overrides over [start, start + length). It runs in one
//   command sequence: one undo step, and on failure nothing stays
//   changed. The range rules are those of ITextAttributeUtils.
// - The readers answer the font in effect (after overrides and styles, see
//   ITextAttributeUtils) and, for a range, only a font that holds over the
//   whole range.
// - Main thread only; nothing throws.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class ITextFontUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTFONTUTILS;

    // Answers 0 on success, else the failing command's error code (1 for
    // an empty family name or a story of no open document).
    virtual int32_t ApplyFont(const UIDRef& story, int32_t start, int32_t length, const PMString& family,
                              const PMString& style) = 0;
    // The family the text of [start, start + length) is set in, when one
    // family holds over all of it (a length of 0 asks for the character at
    // `start`): its name as the document names it and (when `familyUID` is
    // given) its UID in the document. Text that sets no family is in the
    // session's default family, kInvalidUID unless the document names that
    // family too. False, and the outputs unchanged, for a
    // mixed or invalid range.
    virtual bool GetFontFamilyOfRange(const UIDRef& story, int32_t start, int32_t length, PMString* family,
                                      UID* familyUID) const = 0;
};
