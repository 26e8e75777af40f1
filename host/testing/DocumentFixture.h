// DocumentFixture: a document made in code for one test, in a line or two.
//
//   hosttest::TestHost host(...);
//   hosttest::DocumentFixture doc(2);          // a new document with two frames
//   doc.SetItemBlock(doc.Item(0), {1, 2, 3});  // attached data, through the command
//
//   hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{json});
//
// The document starts unmodified and with an empty undo history, as if just
// opened. It is closed (without saving) when the fixture goes, unless the
// test closed it already.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Database.h"
#include "HostConstants.h"
#include "NewDocumentSettings.h"
#include "UIDRef.h"

namespace hosttest {

class DocumentFixture {
public:
    explicit DocumentFixture(int items = 0, const NewDocumentSettings& settings = {});
    // A document opened from a layout description (its text).
    struct Description {
        std::string json;
    };
    explicit DocumentFixture(const Description& description);
    ~DocumentFixture();
    DocumentFixture(const DocumentFixture&) = delete;
    DocumentFixture& operator=(const DocumentFixture&) = delete;

    UIDRef Doc() const { return doc_; }
    IDataBase* DB() const { return doc_.GetDataBase(); }
    // The n-th top-level page item of the document's spreads, in spread
    // order and stacking order (UIDRef::gNull past the end).
    UIDRef Item(int index) const;
    int ItemCount() const;

    // A new page item of `cls` (72 by 72 points at the first page's top-left
    // corner, on the active layer), made with the new-page-item command.
    UIDRef AddItem(ClassID cls = kSplineItemBoss);
    // Sets an item's store block through the store's write command; answers
    // the command's result.
    int32_t SetItemBlock(const UIDRef& item, const std::vector<uint8_t>& block,
                         PMIID store = IID_ICORVANEITEMSTORE);
    // The item's store block; empty when it has none.
    std::vector<uint8_t> ItemBlock(const UIDRef& item, PMIID store = IID_ICORVANEITEMSTORE) const;

    // Forgets the document without closing it (the test closed it).
    void Release() { doc_ = UIDRef::gNull; }

private:
    std::vector<UID> Items() const;

    UIDRef doc_;
};

// The streamed state of every object of a database, by UID, each object's
// records in one order: two documents that compare equal hold the same
// objects with the same data.
std::map<uint32_t, host::ObjectState> Snapshot(const IDataBase* db);

}  // namespace hosttest
