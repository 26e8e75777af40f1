// ITextAttributeUtils: applying, clearing and reading the attributes of a
// story's text (interface 0x28D on the session).
//
// Contract:
// - The Build calls answer a new command with one reference, or null when
//   `story` is not a story of an open document; the caller processes it
//   (CmdUtils::ProcessCommand answers 0 on success). Each is one undo step.
// - Each attribute goes to the strand of its kind: character attributes to
//   the character strand over [start, start + length), paragraph
//   attributes to the paragraph strand over every paragraph the range
//   touches. The range may include the final mark; a range outside the
//   story, or a negative length, fails with the global error code 1.
// - Clearing overrides removes the attributes of the given classes from the
//   text, so the styles' values show again; runs are split where the range
//   starts and ends inside them.
// - GetAttributeInEffect answers the value that holds for the character at
//   `index`: its own override, else its character style's (and the styles
//   that one is based on), else its paragraph's override and paragraph
//   style's, down to the root paragraph style.
#pragma once

#include <cstdint>
#include <vector>

#include "AttributeBossList.h"
#include "HostConstants.h"
#include "ICommand.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class ITextAttributeUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRIBUTEUTILS;

    virtual ICommand* BuildApplyAttributesCmd(const UIDRef& story, int32_t start, int32_t length,
                                              const AttributeBossList& attributes) = 0;
    virtual ICommand* BuildClearOverridesCmd(const UIDRef& story, int32_t start, int32_t length,
                                             const std::vector<ClassID>& classes) = 0;
    // The attribute of class `cls` in effect at `index` (a copy), as `iid`
    // with a reference added; null when nothing sets it.
    virtual IPMUnknown* QueryAttributeInEffect(const UIDRef& story, int32_t index, ClassID cls, PMIID iid) const = 0;
};
