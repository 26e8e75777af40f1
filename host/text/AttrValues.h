// Text attributes as stories and styles keep them: the class and the
// streamed records of each attribute, never the live object. Two values
// are equal exactly when class and records are, which is what merges runs
// (and keeps attributes with different stamps apart). An attribute of a
// plug-in that is not loaded keeps its records unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "AttributeBossList.h"
#include "Database.h"
#include "IPMStream.h"

namespace host {

struct AttrValue {
    ClassID cls;
    std::vector<StoredRecord> records;
    friend bool operator==(const AttrValue&, const AttrValue&) = default;
};

// The attributes of one run or style, at most one per class, in class order.
class AttrSet {
public:
    const std::vector<AttrValue>& Values() const { return values_; }
    bool Empty() const { return values_.empty(); }
    const AttrValue* Find(ClassID cls) const;
    // Puts `value` in place of one of its class.
    void Set(AttrValue value);
    void SetAll(const AttrSet& other);
    bool Remove(ClassID cls);
    // Removes every attribute of the given kind.
    void RemoveKind(bool paragraph);
    // The attributes of one kind.
    AttrSet OfKind(bool paragraph) const;

    // Streams the set; false when reading met bad data.
    bool Xfer(IPMStream* s);

    friend bool operator==(const AttrSet&, const AttrSet&) = default;

private:
    std::vector<AttrValue> values_;
};

// The value of a text or table attribute object, UIDs taken in `db`; false
// for an object that is neither.
bool CaptureAttribute(const IPMUnknown* attribute, IDataBase* db, AttrValue* out);
// A new attribute object holding `value` (UIDs resolved in `db`), as `iid`
// with one reference; null when its class is not loaded or its records
// cannot be read.
IPMUnknown* MakeAttribute(const AttrValue& value, IDataBase* db, PMIID iid);
// The text attributes of `list` (with `table`, its table attributes).
AttrSet CaptureList(const AttributeBossList& list, IDataBase* db, bool table = false);
void MakeList(const AttrSet& set, IDataBase* db, AttributeBossList* list);
// Whether `value` is a paragraph attribute.
bool IsParagraphValue(const AttrValue& value);

}  // namespace host
