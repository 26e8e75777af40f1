/*
 * Keeps the first state recorded for each object, in order, so that a step can be rolled back or
 * handed over as undo data. The item list holds the states and the index answers whether an object
 * is present; both must change together.
 */
#include "ChangeSet.h"

#include <algorithm>

namespace host {

void ChangeSet::Add(Database* db, UID uid, ObjectState before) {
    // A second state for the same object is dropped, because the first is the one to return to.
    if (!index_.insert({db, uid.Get()}).second) return;
    items_.push_back({db, uid, std::move(before)});
}

void ChangeSet::MergeInto(ChangeSet& outer) {
    for (Item& item : items_) outer.Add(item.db, item.uid, std::move(item.before));
    items_.clear();
    index_.clear();
}

void ChangeSet::Restore() {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) it->db->Restore(it->uid, it->before, nullptr);
    items_.clear();
    index_.clear();
}

void ChangeSet::Forget(const Database* db) {
    std::erase_if(items_, [db](const Item& item) { return item.db == db; });
    std::erase_if(index_, [db](const auto& key) { return key.first == db; });
}

std::vector<Database*> ChangeSet::DataBases() const {
    std::vector<Database*> dbs;
    for (const Item& item : items_) {
        if (std::find(dbs.begin(), dbs.end(), item.db) == dbs.end()) dbs.push_back(item.db);
    }
    return dbs;
}

std::vector<std::pair<UID, ObjectState>> ChangeSet::Take(const Database* db) {
    std::vector<std::pair<UID, ObjectState>> taken;
    for (Item& item : items_) {
        if (item.db == db) taken.emplace_back(item.uid, std::move(item.before));
    }
    // The moved-from items still carry their database pointer, so Forget finds and removes them.
    Forget(db);
    return taken;
}

}  // namespace host
