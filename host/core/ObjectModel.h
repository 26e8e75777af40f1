// The host's object-model registry: implementation nodes, boss classes and
// add-ins, and the creation of objects by class.
//
// Registration happens once per plug-in and is all or nothing: a plug-in
// whose nodes or classes clash with numbers already registered is refused
// whole. FinishRegistration then resolves inheritance and add-ins; objects
// can be created only after it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "HostExport.h"
#include "IDs.h"
#include "IPMUnknown.h"
#include "PlugInRegistration.h"

namespace host {

struct InterfaceEntry {
    PMIID iid;
    ImplementationID impl;
    std::string implName;  // informative, from the resource
};

struct ClassDeclaration {
    ClassID id;
    ClassID parent;
    std::string name;
    std::vector<InterfaceEntry> interfaces;
    std::vector<ServiceID> services;  // service IDs the class provides (its subclasses inherit them)
    std::vector<ClassID> adorns;      // text attribute classes whose runs a text adornment class draws with
};

struct AddInDeclaration {
    ClassID target;
    std::vector<InterfaceEntry> interfaces;
};

struct PlugInDeclarations {
    std::vector<ClassDeclaration> classes;
    std::vector<AddInDeclaration> addIns;
    std::vector<PMIID> dropTargetHelpers;  // interfaces of drop-target flavour helpers (DragDrop.h)
};

struct ResolvedEntry {
    PMIID iid;
    ImplementationID impl;
    const ImplementationNode* node;  // null when no plug-in registered `impl`
};

struct ClassRecord {
    ClassDeclaration declaration;
    std::string owner;                   // the plug-in that declared it
    std::vector<InterfaceEntry> addIns;  // in registration order
    std::vector<ResolvedEntry> resolved; // inheritance and add-ins applied

    static constexpr std::size_t kNoSlot = ~std::size_t(0);
    // The slot of `iid` in `resolved`, or kNoSlot. Every interface query of
    // every object asks this, so it is a hash probe rather than a scan.
    std::size_t SlotOf(PMIID iid) const {
        if (index.empty()) return kNoSlot;
        const std::size_t mask = index.size() - 1;
        for (std::size_t at = (iid.Get() * 0x9E3779B1u) >> indexShift;; at = (at + 1) & mask) {
            const IndexEntry& entry = index[at];
            if (entry.slot == kEmptyIndexEntry) return kNoSlot;
            if (entry.iid == iid) return entry.slot;
        }
    }
    // Builds the index of `resolved`; again after every change to it.
    void IndexInterfaces();

    // The index: open addressing, linear probing, at most half full, a
    // power of two long; written by IndexInterfaces only.
    static constexpr uint32_t kEmptyIndexEntry = ~uint32_t(0);
    struct IndexEntry {
        PMIID iid;
        uint32_t slot = kEmptyIndexEntry;
    };
    std::vector<IndexEntry> index;
    uint32_t indexShift = 32;
    // The slots whose implementations stream themselves, in slot order;
    // also written by IndexInterfaces.
    std::vector<uint32_t> persistentSlots;
};

class HOST_API ObjectModel {
public:
    ObjectModel() = default;
    ObjectModel(const ObjectModel&) = delete;
    ObjectModel& operator=(const ObjectModel&) = delete;
    ~ObjectModel();

    // Adds one plug-in's nodes and declarations; on a clash nothing is added
    // and `error` says why.
    bool RegisterPlugIn(const std::string& owner, const std::vector<ImplementationNode>& nodes,
                        const PlugInDeclarations& declarations, std::string* error);
    // Resolves inheritance and add-ins. Answers problems that do not refuse
    // anything (an add-in to an unknown class, a missing implementation).
    std::vector<std::string> FinishRegistration();
    // After FinishRegistration: objects of `cls` made from now on answer no
    // `iid` (its subclasses keep theirs). False when the class is unknown or
    // had no such interface.
    bool RemoveInterface(ClassID cls, PMIID iid);

    IPMUnknown* CreateObject(ClassID cls, PMIID iid);
    const ClassRecord* FindClass(ClassID cls) const;
    const ImplementationNode* FindImplementation(ImplementationID id) const;
    // Classes answering `iid`, in the order they were declared.
    std::vector<ClassID> ClassesWithInterface(PMIID iid) const;
    // The text adornment classes bound to the text attribute class `attribute`
    // ("adorns" in their declarations), in declaration order. Kept as the
    // classes are registered: every drawn line asks.
    const std::vector<ClassID>& TextAdornmentsFor(ClassID attribute) const;
    // Whether any class is bound to a text attribute class.
    bool HasTextAdornments() const { return hasTextAdornments_; }
    // The interfaces of the drop-target flavour helpers, in load order.
    const std::vector<PMIID>& DropTargetHelpers() const { return dropTargetHelpers_; }
    // Every class, in the order the classes were declared (load order).
    const std::vector<ClassID>& Classes() const { return classOrder_; }
    // Objects created and not yet destroyed.
    int64_t LiveObjects() const { return liveObjects_; }

    // Called by bosses.
    void ObjectCreated() { ++liveObjects_; }
    void ObjectDestroyed() { --liveObjects_; }

private:
    bool Resolve(ClassRecord& record, std::vector<ClassID>& chain, std::vector<std::string>& problems);

    std::unordered_map<ImplementationID, ImplementationNode> nodes_;
    std::unordered_map<ImplementationID, std::string> nodeOwners_;
    std::unordered_map<ClassID, ClassRecord> classes_;
    std::vector<ClassID> classOrder_;
    std::vector<std::pair<std::string, AddInDeclaration>> pendingAddIns_;
    bool finished_ = false;
    bool hasTextAdornments_ = false;
    std::unordered_map<ClassID, std::vector<ClassID>> textAdornments_;  // by attribute class
    std::vector<PMIID> dropTargetHelpers_;
    int64_t liveObjects_ = 0;
};

}  // namespace host
