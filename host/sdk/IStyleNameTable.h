// IStyleNameTable: a document's paragraph styles (interface 0xCA0D) or
// character styles (0xCA0C), on the document workspace.
//
// Contract:
// - Every table has a root style, made with the document: "[No paragraph
//   style]" holds the default of every paragraph and character attribute
//   the host composes with; "[No character style]" holds nothing. Text
//   that never had a style applied has the root styles. The root style is
//   the first entry of the table.
// - Style names are unique within a table and compared exactly.
// - Styles are added with kNewTextStyleCmdBoss (see ITextUtils); the table
//   is changed by nothing else.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UID.h"

class IStyleNameTable : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPARASTYLETABLE;

    virtual UID GetRootStyleUID() const = 0;
    virtual int32_t GetStyleCount() const = 0;
    // The n-th style, or kInvalidUID outside 0..GetStyleCount()-1.
    virtual UID GetNthStyle(int32_t n) const = 0;
    // The style of that name, or kInvalidUID.
    virtual UID FindByName(const PMString& name) const = 0;
};
