/*
 * Turns live attribute objects into plain values and back, and streams sorted sets of those
 * values. CaptureList reads a list into a set and MakeList rebuilds a list from one, each through
 * a single-attribute step, CaptureAttribute or MakeAttribute. Set and list both hold one entry per
 * class in class order. The kind of an attribute comes from walking its class's parents in the
 * current session's object model, so without a session no class counts as an attribute.
 */
#include "AttrValues.h"

#include <algorithm>

#include "Boss.h"
#include "CreateObject.h"
#include "HostConstants.h"
#include "HostSession.h"
#include "InterfacePtr.h"
#include "PersistStreams.h"
#include "StreamHelpers.h"

namespace host {
namespace {

// A stored record holds at least its interface, implementation and size.
constexpr std::size_t kRecordHead = 12;
// A stored value holds at least its class and its record count.
constexpr std::size_t kValueHead = 8;

// One path serves both directions: the locals start with the current values, which a writing
// stream sends and a reading one replaces.
bool XferRecords(IPMStream* s, std::vector<StoredRecord>& records) {
    uint32_t count = static_cast<uint32_t>(records.size());
    if (!XferCount(s, count, kRecordHead)) return false;
    if (s->IsReading()) records.assign(count, StoredRecord{});
    for (StoredRecord& record : records) {
        uint32_t iid = record.iid.Get();
        uint32_t impl = record.impl.Get();
        s->XferUInt32(iid);
        s->XferUInt32(impl);
        record.iid = PMIID{iid};
        record.impl = ImplementationID{impl};
        uint32_t size = static_cast<uint32_t>(record.data.size());
        if (!XferCount(s, size, 1)) return false;
        if (s->IsReading()) record.data.assign(size, 0);
        if (size > 0) s->XferBytes(record.data.data(), size);
    }
    // The ID and byte transfers above are not checked one by one, so a failure in them is answered
    // here at the latest.
    return !s->Failed();
}

// A copy of an object read into another place (a copied story, ...) reads
// the references inside its attributes through the copy's UID map too.
void Remap(IPMStream* s, AttrValue& value) {
    const auto* stream = dynamic_cast<const ReadStream*>(s);
    const std::function<UID(UID)>* map = stream ? stream->GetUIDMap() : nullptr;
    // Without a UID map the records stay exactly as they were read.
    if (!map) return;
    InterfacePtr<IPMUnknown> unknown(::CreateObject(value.cls, IID_IUNKNOWN));
    auto* boss = dynamic_cast<Boss*>(unknown.get());
    // The map is applied while a temporary object is filled, and capturing that object again gives
    // records with the new UIDs. When the object cannot be made or filled, the value keeps the
    // records it was read with.
    if (boss && FillRecords(*boss, value.records, s->GetDataBase(), nullptr, nullptr, map)) {
        value.records = CaptureRecords(*boss, s->GetDataBase());
    }
}

}  // namespace

// False also for a class that is no text attribute at all, so RemoveKind(false) and OfKind(false)
// take in table attributes and classes the model does not know.
bool IsParagraphValue(const AttrValue& value) {
    bool paragraph = false;
    IsTextAttributeClass(value.cls, &paragraph);
    return paragraph;
}

// Binary search, which relies on the class order Set keeps. The pointer is into the set and holds
// only until the set changes.
const AttrValue* AttrSet::Find(ClassID cls) const {
    auto it = std::lower_bound(values_.begin(), values_.end(), cls,
                               [](const AttrValue& v, ClassID c) { return v.cls < c; });
    return it != values_.end() && it->cls == cls ? &*it : nullptr;
}

void AttrSet::Set(AttrValue value) {
    auto it = std::lower_bound(values_.begin(), values_.end(), value.cls,
                               [](const AttrValue& v, ClassID c) { return v.cls < c; });
    // Inserting at the lower bound keeps the classes sorted and unique, as Find and Xfer require.
    if (it != values_.end() && it->cls == value.cls) *it = std::move(value);
    else values_.insert(it, std::move(value));
}

void AttrSet::SetAll(const AttrSet& other) {
    for (const AttrValue& value : other.values_) Set(value);
}

bool AttrSet::Remove(ClassID cls) {
    auto it = std::find_if(values_.begin(), values_.end(), [cls](const AttrValue& v) { return v.cls == cls; });
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

void AttrSet::RemoveKind(bool paragraph) {
    std::erase_if(values_, [paragraph](const AttrValue& v) { return IsParagraphValue(v) == paragraph; });
}

AttrSet AttrSet::OfKind(bool paragraph) const {
    AttrSet kind;
    for (const AttrValue& value : values_) {
        // Appending without a search is enough, because the source is already in class order.
        if (IsParagraphValue(value) == paragraph) kind.values_.push_back(value);
    }
    return kind;
}

bool AttrSet::Xfer(IPMStream* s) {
    uint32_t count = static_cast<uint32_t>(values_.size());
    if (!XferCount(s, count, kValueHead)) return false;
    if (s->IsReading()) values_.assign(count, AttrValue{});
    // The class read before this one. Classes must rise strictly: 5, 9, 9 fails at the third,
    // since 9 <= 9.
    uint32_t previous = 0;
    for (uint32_t i = 0; i < count; ++i) {
        AttrValue& value = values_[i];
        uint32_t cls = value.cls.Get();
        s->XferUInt32(cls);
        value.cls = ClassID{cls};
        // Sets are kept in class order, one per class: anything else is not ours.
        if (s->IsReading() && (cls == 0 || (i > 0 && cls <= previous))) {
            FailStream(s);
            values_.clear();
            return false;
        }
        previous = cls;
        if (!XferRecords(s, value.records)) {
            // A failed read leaves an empty set rather than half of one; a failed write must not
            // touch the live values.
            if (s->IsReading()) values_.clear();
            return false;
        }
        if (s->IsReading()) Remap(s, value);
    }
    return !s->Failed();
}

// On false `out` is left as it was. Asking for IID_IUNKNOWN first allows `attribute` to be any
// interface of the object.
bool CaptureAttribute(const IPMUnknown* attribute, IDataBase* db, AttrValue* out) {
    if (!attribute || !out) return false;
    InterfacePtr<IPMUnknown> unknown(attribute, IID_IUNKNOWN);
    const auto* boss = dynamic_cast<const Boss*>(unknown.get());
    if (!boss || (!IsTextAttributeClass(boss->GetClassID()) && !IsTableAttributeClass(boss->GetClassID()))) {
        return false;
    }
    out->cls = boss->GetClassID();
    out->records = CaptureRecords(*boss, db);
    return true;
}

IPMUnknown* MakeAttribute(const AttrValue& value, IDataBase* db, PMIID iid) {
    InterfacePtr<IPMUnknown> unknown(::CreateObject(value.cls, IID_IUNKNOWN));
    auto* boss = dynamic_cast<Boss*>(unknown.get());
    if (!boss || !FillRecords(*boss, value.records, db, nullptr, nullptr)) return nullptr;
    // The reference from this query goes to the caller, while `unknown` drops its own on return.
    return boss->QueryInterface(iid);
}

AttrSet CaptureList(const AttributeBossList& list, IDataBase* db, bool table) {
    AttrSet set;
    for (int32_t i = 0; i < list.CountBosses(); ++i) {
        // Text gets text attributes only, tables table attributes only.
        if (IsTableAttributeClass(list.GetClassN(i)) != table) continue;
        InterfacePtr<IPMUnknown> attribute(list.QueryBossN(i, IID_IUNKNOWN));
        AttrValue value;
        if (CaptureAttribute(attribute, db, &value)) set.Set(std::move(value));
    }
    return set;
}

void MakeList(const AttrSet& set, IDataBase* db, AttributeBossList* list) {
    if (!list) return;
    // Old entries go first, so the list ends up with nothing outside the set. It may hold fewer,
    // as a value whose object cannot be made is skipped.
    list->ClearAllOverrides();
    for (const AttrValue& value : set.Values()) {
        InterfacePtr<IPMUnknown> attribute(MakeAttribute(value, db, IID_IUNKNOWN));
        if (attribute) list->ApplyAttribute(attribute);
    }
}

}  // namespace host

// ---- AttributeBossList ------------------------------------------------------

namespace {

// The first of `bases` that `cls` derives from (or is), or kInvalidClass.
ClassID BaseOf(ClassID cls, std::initializer_list<ClassID> bases) {
    host::HostSession* session = host::HostSession::Current();
    if (!session || !cls.IsValid()) return kInvalidClass;
    const host::ObjectModel& model = session->Model();
    // Walk up the class's parents; a cycle cannot run longer than the classes.
    std::size_t guard = model.Classes().size() + 1;
    // The class itself is tested before its parents. With 3 classes in the model the guard starts
    // at 4, so even a cycle ends after 4 steps.
    for (ClassID at = cls; at.IsValid() && guard-- > 0;) {
        for (ClassID base : bases) {
            if (at == base) return base;
        }
        const host::ClassRecord* record = model.FindClass(at);
        // A class the model does not know ends the walk. The bases are compared before this
        // lookup, so a base matches even without a record.
        if (!record) return kInvalidClass;
        at = record->declaration.parent;
    }
    return kInvalidClass;
}

}  // namespace

bool IsTextAttributeClass(ClassID cls, bool* paragraph) {
    const ClassID base = BaseOf(cls, {kParaAttrBoss, kCharAttrBoss});
    // Written whatever the answer is: false for character attributes and for classes that are no
    // text attribute.
    if (paragraph) *paragraph = base == kParaAttrBoss;
    return base.IsValid();
}

bool IsTableAttributeClass(ClassID cls) { return BaseOf(cls, {kTableAttrBoss}) == kTableAttrBoss; }

int32_t AttributeBossList::Find(ClassID cls) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first == cls) return static_cast<int32_t>(i);
    }
    return -1;
}

ClassID AttributeBossList::GetClassN(int32_t n) const {
    return n >= 0 && n < CountBosses() ? entries_[static_cast<std::size_t>(n)].first : kInvalidClass;
}

IPMUnknown* AttributeBossList::QueryBossN(int32_t n, PMIID iid) const {
    if (n < 0 || n >= CountBosses()) return nullptr;
    return entries_[static_cast<std::size_t>(n)].second->QueryInterface(iid);
}

// For a missing class Find answers -1, which QueryBossN turns into null.
IPMUnknown* AttributeBossList::QueryByClassID(ClassID cls, PMIID iid) const { return QueryBossN(Find(cls), iid); }

bool AttributeBossList::ContainsClass(ClassID cls) const { return Find(cls) >= 0; }

bool AttributeBossList::ApplyAttribute(IPMUnknown* attribute) {
    const ClassID cls = ::GetClass(attribute);
    if (!IsTextAttributeClass(cls) && !IsTableAttributeClass(cls)) return false;
    InterfacePtr<IPMUnknown> held(attribute, IID_IUNKNOWN);
    const int32_t at = Find(cls);
    if (at >= 0) {
        // The class is already present, so only the object is replaced and the order stays as it
        // is.
        entries_[static_cast<std::size_t>(at)].second = std::move(held);
        return true;
    }
    // New classes go in at their sorted place, so GetClassN and QueryBossN number the entries in
    // class order.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), cls,
                               [](const auto& entry, ClassID c) { return entry.first < c; });
    entries_.emplace(it, cls, std::move(held));
    return true;
}

void AttributeBossList::ApplyAttributes(const AttributeBossList& other) {
    // A list already holds its own attributes, so there is nothing to apply.
    if (&other == this) return;
    for (const auto& [cls, attribute] : other.entries_) ApplyAttribute(attribute.get());
}

bool AttributeBossList::ClearOverride(ClassID cls) {
    const int32_t at = Find(cls);
    if (at < 0) return false;
    entries_.erase(entries_.begin() + at);
    return true;
}
