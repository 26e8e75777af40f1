/*
 * Keeps the tables of implementations and classes and makes objects from them. RegisterPlugIn
 * fills the tables and sets add-ins aside, since their target may belong to a plug-in registered
 * later. FinishRegistration attaches them, flattens each class into its `resolved` list and closes
 * registration; creating objects and removing interfaces work only from then on. The slots in a
 * class's index are positions in `resolved`, so whatever changes that list must call
 * IndexInterfaces afterwards.
 */
#include "ObjectModel.h"

#include <algorithm>
#include <unordered_set>

#include "Boss.h"
#include "HexText.h"

namespace host {

ObjectModel::~ObjectModel() = default;

bool ObjectModel::RegisterPlugIn(const std::string& owner, const std::vector<ImplementationNode>& nodes,
                                 const PlugInDeclarations& declarations, std::string* error) {
    if (finished_) {
        *error = "registration is closed";
        return false;
    }
    // The member tables are filled only after all checks have passed, so they cannot show an ID
    // repeated within this one plug-in; the local sets do that.
    std::unordered_set<ImplementationID> ownNodes;
    for (const ImplementationNode& node : nodes) {
        if (!node.create || !node.destroy) {
            *error = "implementation " + Hex(node.id.Get()) + " has no factory";
            return false;
        }
        if (auto it = nodeOwners_.find(node.id); it != nodeOwners_.end()) {
            *error = "duplicate implementation ID " + Hex(node.id.Get()) + " (" + node.name +
                     "), already registered by " + it->second;
            return false;
        }
        if (!ownNodes.insert(node.id).second) {
            *error = "implementation ID " + Hex(node.id.Get()) + " is registered twice";
            return false;
        }
    }
    std::unordered_set<ClassID> ownClasses;
    for (const ClassDeclaration& cls : declarations.classes) {
        if (!cls.id.IsValid()) {
            *error = "class \"" + cls.name + "\" has no class ID";
            return false;
        }
        if (auto it = classes_.find(cls.id); it != classes_.end()) {
            *error = "duplicate class ID " + Hex(cls.id.Get()) + " (" + cls.name + "), already declared by " +
                     it->second.owner;
            return false;
        }
        if (!ownClasses.insert(cls.id).second) {
            *error = "class ID " + Hex(cls.id.Get()) + " is declared twice";
            return false;
        }
    }

    // From here on nothing refuses the plug-in. A new check belongs above this line, or a refusal
    // would leave the plug-in half registered.
    for (const ImplementationNode& node : nodes) {
        nodes_.emplace(node.id, node);
        nodeOwners_.emplace(node.id, owner);
    }
    for (const ClassDeclaration& cls : declarations.classes) {
        ClassRecord record;
        record.declaration = cls;
        record.owner = owner;
        classes_.emplace(cls.id, std::move(record));
        classOrder_.push_back(cls.id);
        for (ClassID attribute : cls.adorns) {
            std::vector<ClassID>& bound = textAdornments_[attribute];
            // A class that lists the same attribute twice is bound to it once.
            if (std::find(bound.begin(), bound.end(), cls.id) == bound.end()) bound.push_back(cls.id);
            hasTextAdornments_ = true;
        }
    }
    for (const AddInDeclaration& addIn : declarations.addIns) pendingAddIns_.emplace_back(owner, addIn);
    for (PMIID iid : declarations.dropTargetHelpers)
        if (std::find(dropTargetHelpers_.begin(), dropTargetHelpers_.end(), iid) == dropTargetHelpers_.end())
            dropTargetHelpers_.push_back(iid);
    return true;
}

// Add-ins are attached before any class is resolved, because Resolve copies them into the
// flattened list and skips a class that already has one. They are attached in registration order,
// so when two plug-ins add the same interface to a class, the later one wins.
std::vector<std::string> ObjectModel::FinishRegistration() {
    std::vector<std::string> problems;
    for (auto& [owner, addIn] : pendingAddIns_) {
        auto it = classes_.find(addIn.target);
        if (it == classes_.end()) {
            problems.push_back(owner + ": add-in to unknown class " + Hex(addIn.target.Get()) + " ignored");
            continue;
        }
        for (const InterfaceEntry& entry : addIn.interfaces) it->second.addIns.push_back(entry);
    }
    pendingAddIns_.clear();
    for (ClassID id : classOrder_) {
        std::vector<ClassID> chain;
        Resolve(classes_.at(id), chain, problems);
    }
    finished_ = true;
    return problems;
}

// Flattens a class: the parent's entries first, then the class's own and its
// add-ins, a later entry for the same interface replacing the earlier one.
bool ObjectModel::Resolve(ClassRecord& record, std::vector<ClassID>& chain, std::vector<std::string>& problems) {
    // A filled list marks the class as done, so a parent with many subclasses is flattened once,
    // whichever of them comes first.
    if (!record.resolved.empty()) return true;
    const ClassID id = record.declaration.id;
    // `chain` holds the classes on the current path up through the parents, so meeting one again
    // means a cycle. With A and B naming each other as parent, starting at A reports A, leaves B
    // with its own entries only, and then lets A inherit those from B.
    if (std::find(chain.begin(), chain.end(), id) != chain.end()) {
        problems.push_back(record.owner + ": class " + Hex(id.Get()) + " inherits from itself");
        return false;
    }
    chain.push_back(id);
    std::vector<ResolvedEntry> entries;
    if (record.declaration.parent.IsValid()) {
        auto parent = classes_.find(record.declaration.parent);
        if (parent == classes_.end()) {
            problems.push_back(record.owner + ": class " + Hex(id.Get()) + " names unknown parent " +
                               Hex(record.declaration.parent.Get()));
        } else if (Resolve(parent->second, chain, problems)) {
            // The parent's list already includes its add-ins, so subclasses inherit them too. It
            // is a copy: later changes to one class do not reach the other.
            entries = parent->second.resolved;
        }
    }
    auto add = [&](const InterfaceEntry& entry) {
        const ImplementationNode* node = FindImplementation(entry.impl);
        if (!node) {
            problems.push_back(record.owner + ": class " + Hex(id.Get()) + " names implementation " +
                               Hex(entry.impl.Get()) + " that no plug-in registers");
        }
        // An entry whose implementation is missing is still recorded, with a null node, and still
        // replaces an inherited one. The node pointer leads into nodes_, whose elements stay in
        // place when the map grows.
        ResolvedEntry resolved{entry.iid, entry.impl, node};
        auto same = std::find_if(entries.begin(), entries.end(), [&](const ResolvedEntry& e) { return e.iid == entry.iid; });
        // Replacing in place keeps the slot order: inherited entries stay where the parent had
        // them and new ones go to the end.
        if (same != entries.end()) *same = resolved;
        else entries.push_back(resolved);
    };
    for (const InterfaceEntry& entry : record.declaration.interfaces) add(entry);
    for (const InterfaceEntry& entry : record.addIns) add(entry);
    record.resolved = std::move(entries);
    record.IndexInterfaces();
    chain.pop_back();
    return true;
}

// Sizes the table to at least twice the number of entries, and at least 4 places. Five entries
// need 10, so bits becomes 4, the table has 16 places and the shift is 28. The spare places
// guarantee that probing, here and in SlotOf, meets an empty one and ends. Both must use the same
// multiplier, shift and step, or stored interfaces would not be found.
void ClassRecord::IndexInterfaces() {
    uint32_t bits = 2;
    while ((std::size_t(1) << bits) < 2 * resolved.size()) ++bits;
    index.assign(std::size_t(1) << bits, IndexEntry{});
    indexShift = 32 - bits;
    const std::size_t mask = index.size() - 1;
    persistentSlots.clear();
    for (std::size_t slot = 0; slot < resolved.size(); ++slot) {
        if (resolved[slot].node && resolved[slot].node->readWrite) persistentSlots.push_back(static_cast<uint32_t>(slot));
        std::size_t at = (resolved[slot].iid.Get() * 0x9E3779B1u) >> indexShift;
        while (index[at].slot != kEmptyIndexEntry) at = (at + 1) & mask;
        index[at] = IndexEntry{resolved[slot].iid, static_cast<uint32_t>(slot)};
    }
}

bool ObjectModel::RemoveInterface(ClassID cls, PMIID iid) {
    auto it = classes_.find(cls);
    if (!finished_ || it == classes_.end()) return false;
    const bool removed = std::erase_if(it->second.resolved, [&](const ResolvedEntry& e) { return e.iid == iid; }) > 0;
    // Erasing moves the later entries to lower slots, so the old index would point at the wrong
    // ones.
    it->second.IndexInterfaces();
    return removed;
}

// Answers null before FinishRegistration, for an unknown class, or when the class does not answer
// `iid`. Otherwise the caller owns the one reference and must release it.
IPMUnknown* ObjectModel::CreateObject(ClassID cls, PMIID iid) {
    auto it = classes_.find(cls);
    if (!finished_ || it == classes_.end()) return nullptr;
    Boss* boss = new Boss(*this, it->second);
    IPMUnknown* answer = boss->QueryInterface(iid);
    boss->Release();  // the answer now holds the only reference, or the boss is gone
    return answer;
}

// The record stays at the same address while the model lives, since classes are not erased and the
// map does not move its elements.
const ClassRecord* ObjectModel::FindClass(ClassID cls) const {
    auto it = classes_.find(cls);
    return it == classes_.end() ? nullptr : &it->second;
}

const ImplementationNode* ObjectModel::FindImplementation(ImplementationID id) const {
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second;
}

const std::vector<ClassID>& ObjectModel::TextAdornmentsFor(ClassID attribute) const {
    // A shared empty list, so that an attribute without adornments can also be answered by
    // reference.
    static const std::vector<ClassID> none;
    auto found = textAdornments_.find(attribute);
    return found == textAdornments_.end() ? none : found->second;
}

// Looks at the flattened lists, so inherited and added interfaces count, even where the
// implementation is missing. Before FinishRegistration those lists are empty and nothing is found.
std::vector<ClassID> ObjectModel::ClassesWithInterface(PMIID iid) const {
    std::vector<ClassID> found;
    for (ClassID id : classOrder_) {
        const ClassRecord& record = classes_.at(id);
        for (const ResolvedEntry& entry : record.resolved) {
            if (entry.iid == iid) {
                found.push_back(id);
                break;
            }
        }
    }
    return found;
}

}  // namespace host
