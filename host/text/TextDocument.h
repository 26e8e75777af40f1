// The text parts of a document: its story list (on the document, a view of
// every story its database holds), its font
// families and its text option (on the workspace), and the set-up of a new
// document's root styles.
#pragma once

#include <cstdint>
#include <vector>

#include "CPMUnknown.h"
#include "IPMStream.h"
#include "IFontFamilyList.h"
#include "IStoryList.h"

namespace host {

class StoryListImpl : public CPMUnknown<IStoryList> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetStoryCount() const override;
    UID GetNthStoryUID(int32_t n) const override;
    int32_t GetStoryIndex(UID story) const override;

    // The stories of the document, in the order they were made.
    std::vector<UID> Live() const;

private:
    // The list is kept between calls (callers walk it by index, which would
    // otherwise scan the whole database per call) and made again once a
    // story was made, deleted, changed or put back since, or the database
    // was loaded or is another one.
    const std::vector<UID>& Stories() const;

    mutable std::vector<UID> stories_;
    mutable uint64_t storiesDatabase_ = 0;  // serial of the database listed; 0: none yet
    mutable uint64_t storiesAt_ = 0;        // its change count when listed
};

class FontFamilyListImpl : public CPMUnknown<IFontFamilyList> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetFamilyCount() const override { return static_cast<int32_t>(families_.size()); }
    UID GetNthFamily(int32_t n) const override;
    UID FindFamily(const PMString& name) const override;
    PMString GetFamilyName(UID family) const override;

    void Add(UID family);

    void ReadWrite(IPMStream* s, ImplementationID id);

private:
    std::vector<UID> families_;
};

StoryListImpl* FindStoryList(IDataBase* db);
FontFamilyListImpl* FindFontFamilies(IDataBase* db);
// The workspace of the document of `db`, or the nil reference.
UIDRef DocWorkspace(IDataBase* db);
// Gives a new document its root styles (run while the document is made).
void SetUpDocumentText(IDataBase* db);

}  // namespace host
