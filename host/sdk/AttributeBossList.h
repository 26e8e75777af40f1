// AttributeBossList: a set of text or table attributes, at most one of each
// class. Table attributes (classes derived from kTableAttrBoss, see
// ITableAttributes) are held the same way; text commands take only the text
// attributes of a list, table commands only the table attributes.
//
// A text attribute is an object of a class derived from kCharAttrBoss or
// kParaAttrBoss, made with CreateObject, whose value lives in its
// persistent implementations (IRealNumberData, IBoolData, IIntData, IUIDData,
// IStringData, IDataTagTextAttr or a plug-in's own). Plug-ins add
// attribute classes of their own the same way: the host keeps their values
// with the text byte for byte, and two attributes are equal exactly when
// their class and their stored values are.
//
// Contract:
// - The list holds one reference to each attribute, not a copy: changing an
//   attribute after adding it changes what the list holds. Commands take a
//   copy of every attribute when they run, so a list may be reused after.
// - Attributes read from a story (IAttributeStrand) are copies made for the
//   caller; changing them never changes the story.
// - Lists are values: copying a list shares its attributes.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "HostExport.h"
#include "IDs.h"
#include "IPMUnknown.h"
#include "InterfacePtr.h"

class HOST_API AttributeBossList {
public:
    AttributeBossList() = default;

    int32_t CountBosses() const { return static_cast<int32_t>(entries_.size()); }
    bool IsEmpty() const { return entries_.empty(); }
    // The class of the n-th attribute (in class order), or kInvalidClass.
    ClassID GetClassN(int32_t n) const;
    // The n-th attribute as `iid`, with a reference added, or null.
    IPMUnknown* QueryBossN(int32_t n, PMIID iid) const;
    // The attribute of class `cls` as `iid`, with a reference added, or null.
    IPMUnknown* QueryByClassID(ClassID cls, PMIID iid) const;
    bool ContainsClass(ClassID cls) const;

    // Adds `attribute` in place of one of its class. False, and the list
    // unchanged, for null or an object that is no text or table attribute.
    bool ApplyAttribute(IPMUnknown* attribute);
    // Adds every attribute of `other`, each in place of one of its class.
    void ApplyAttributes(const AttributeBossList& other);
    // Removes the attribute of class `cls`; false when there is none.
    bool ClearOverride(ClassID cls);
    void ClearAllOverrides() { entries_.clear(); }

private:
    int32_t Find(ClassID cls) const;

    std::vector<std::pair<ClassID, InterfacePtr<IPMUnknown>>> entries_;  // by class
};

// True when `cls` is a text attribute class; `paragraph` (when given) tells
// whether it is a paragraph attribute.
HOST_API bool IsTextAttributeClass(ClassID cls, bool* paragraph = nullptr);
// True when `cls` is a table attribute class (derived from kTableAttrBoss).
HOST_API bool IsTableAttributeClass(ClassID cls);
