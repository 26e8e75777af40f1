// The objects one command or command sequence dirtied, each with its state
// from before its first change: enough to roll the step back, or to make it
// an undo step.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "Database.h"

namespace host {

class ChangeSet {
public:
    bool Contains(const Database* db, UID uid) const { return index_.count({db, uid.Get()}) != 0; }
    bool Empty() const { return items_.empty(); }
    // Keeps `before` unless the set already holds an older state of the object.
    void Add(Database* db, UID uid, ObjectState before);
    // Moves the entries the outer set does not hold yet into it.
    void MergeInto(ChangeSet& outer);
    // Puts every object back, the last changed first.
    void Restore();
    void Forget(const Database* db);
    // The databases touched, in the order first touched.
    std::vector<Database*> DataBases() const;
    // The entries of `db`, taken out of the set.
    std::vector<std::pair<UID, ObjectState>> Take(const Database* db);

private:
    struct Item {
        Database* db;
        UID uid;
        ObjectState before;
    };
    std::vector<Item> items_;
    std::set<std::pair<const Database*, uint32_t>> index_;
};

}  // namespace host
