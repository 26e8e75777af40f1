// The clipping path of a placed item, the command that sets it and the
// command that switches drawing through it on or off.
#include <array>
#include <cmath>

#include "CommandSupport.h"
#include "IBoolData.h"
#include "IPathGeometry.h"
#include "InterfacePtr.h"
#include "LayoutImplSupport.h"
#include "PersistUtils.h"
#include "PlaceSupport.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host::place {
namespace {

using namespace layout::stored;

// Keeps a placed item's clipping path as a list of subpaths with two generation flags and a switch
// for drawing through it. One command copies the path held on the command itself into the listed
// items, the other sets only the switch. Both turn each listed UID into its placed item with
// PlacedItemOf and fail when that item has no path object. The same class serves as the item's
// stored path and, through a derived class, as the command's data.
constexpr uint32_t kMaxSubpaths = 4096;
// Limits one subpath to 1,048,576 points, not the path as a whole; AddPath and ReadWrite both
// apply it.
constexpr uint32_t kMaxPoints = 1u << 20;

struct Subpath {
    std::vector<PMPoint> points;
    bool closed = true;
    // Compares coordinates exactly, without a tolerance; CopyPathFrom relies on it to detect an
    // unchanged path.
    bool operator==(const Subpath&) const = default;
};

class PathGeometryImpl : public CPMUnknown<IPathGeometry> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetNumPaths() const override { return static_cast<int32_t>(paths_.size()); }
    const std::vector<PMPoint>& GetPath(int32_t i) const override {
        // The method returns a reference, so an index out of range needs an empty vector that
        // outlives the call. References to real subpaths do not survive adding or removing one.
        static const std::vector<PMPoint> kNone;
        return InRange(i) ? paths_[std::size_t(i)].points : kNone;
    }
    bool IsPathClosed(int32_t i) const override { return InRange(i) && paths_[std::size_t(i)].closed; }
    int32_t GetGenerationFlag(int32_t key) const override {
        return key == kPathGenFlagBoundsKey ? flags_[0] : key == kPathGenFlagInvertFreeKey ? flags_[1] : 0;
    }
    bool IsClippingOn() const override { return clipping_; }

    void AddPath(std::vector<PMPoint> points, bool closed) override {
        // With 4096 subpaths present, or too many points given, the call does nothing and reports
        // nothing; GetNumPaths shows whether the subpath went in. The test precedes PreDirty, so a
        // refused call does not mark the object.
        if (paths_.size() >= kMaxSubpaths || points.size() > kMaxPoints) return;
        PreDirty(this);
        paths_.push_back(Subpath{std::move(points), closed});
    }
    void RemovePath(int32_t i) override {
        if (!InRange(i)) return;
        PreDirty(this);
        // Later subpaths move down by one index, so a caller emptying the path should remove from
        // the end.
        paths_.erase(paths_.begin() + i);
    }
    void SetGenerationFlag(int32_t key, int32_t value) override {
        int32_t* flag = key == kPathGenFlagBoundsKey ? &flags_[0] : key == kPathGenFlagInvertFreeKey ? &flags_[1] : nullptr;
        if (flag) Change(this, *flag, value);
    }
    // Copies the subpaths and both flags but not the clipping switch, so giving an item a new path
    // leaves its drawing mode alone. The copy is gathered in locals first, and an equal path
    // returns before the object is marked.
    void CopyPathFrom(const IPathGeometry* other) override {
        if (!other || other == this) return;
        std::vector<Subpath> paths;
        for (int32_t i = 0; i < other->GetNumPaths(); ++i) paths.push_back({other->GetPath(i), other->IsPathClosed(i)});
        const std::array<int32_t, 2> flags{other->GetGenerationFlag(kPathGenFlagBoundsKey),
                                           other->GetGenerationFlag(kPathGenFlagInvertFreeKey)};
        if (paths == paths_ && flags == flags_) return;
        PreDirty(this);
        paths_ = std::move(paths);
        flags_ = flags;
    }

    // This is no part of IPathGeometry, which is why UseClippingPathCmd holds its targets as
    // PathGeometryImpl.
    void SetClipping(bool on) { Change(this, clipping_, on); }

    // One routine serves reading and writing, so the order of the calls is the stored format:
    // version, switch, flags, subpath count, then each subpath's closed flag, point count and
    // coordinates. Reordering them would make existing data unreadable.
    void ReadWrite(IPMStream* s, ImplementationID) {
        if (!XferVersion(s, kVersion)) return;
        s->XferBool(clipping_);
        for (int32_t& f : flags_) s->XferInt32(f);
        uint32_t count = static_cast<uint32_t>(paths_.size());
        // The count is checked before it sizes the vector, so a damaged stream cannot ask for an
        // enormous allocation.
        if (!XferCount(s, count, 5) || count > kMaxSubpaths) return FailStream(s);
        // When reading, blank subpaths are made first so that the loop below can fill them; when
        // writing, the same loop walks the existing ones.
        if (s->IsReading()) paths_.assign(count, Subpath{});
        for (Subpath& p : paths_) {
            s->XferBool(p.closed);
            uint32_t n = static_cast<uint32_t>(p.points.size());
            if (!XferCount(s, n, 16) || n > kMaxPoints) return FailStream(s);
            if (s->IsReading()) p.points.assign(n, PMPoint());
            for (PMPoint& pt : p.points) {
                PMReal x = pt.X(), y = pt.Y();
                XferFinite(s, x);
                XferFinite(s, y);
                pt = PMPoint(x, y);
            }
        }
    }

private:
    bool InRange(int32_t i) const { return i >= 0 && std::size_t(i) < paths_.size(); }

    std::vector<Subpath> paths_;
    std::array<int32_t, 2> flags_{};
    bool clipping_ = false;
};

// The same path as the data of the set-clipping-path command.
class PathGeometryData : public PathGeometryImpl {
public:
    using PathGeometryImpl::PathGeometryImpl;
};

// Item list: placed items, or frames (their placed items). The command's own
// IPathGeometry becomes their clipping path.
class SetClippingPathCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Set Clipping Path"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<IPathGeometry> path(this, IID_IPATHGEOMETRY);
        // These checks come before the first item is touched, so a missing path, an empty list or
        // a dead database changes nothing.
        if (!path || GetItemList().IsEmpty() || !IsLiveDataBase(db)) return layout::Fail();
        for (UID uid : GetItemList()) {
            layout::Held<PathGeometryImpl> target(db, PlacedItemOf(db, uid), IID_IPATHGEOMETRY);
            if (!target) return layout::Fail();
            target->CopyPathFrom(path);
        }
    }
    void DoNotify() override { layout::NotifyItemList(this, IID_IPATHGEOMETRY); }
};

// IBoolData: draw the items through their clipping paths (true) or not.
class UseClippingPathCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Clipping Path"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<IBoolData> on(this, IID_IBOOLDATA);
        if (!on || GetItemList().IsEmpty() || !IsLiveDataBase(db)) return layout::Fail();
        for (UID uid : GetItemList()) {
            layout::Held<PathGeometryImpl> target(db, PlacedItemOf(db, uid), IID_IPATHGEOMETRY);
            if (!target) return layout::Fail();
            target->SetClipping(on->Get());
        }
    }
    // Sends the same interface ID as SetClippingPathCmd, so an observer cannot tell from the ID
    // alone whether the path or the switch changed.
    void DoNotify() override { layout::NotifyItemList(this, IID_IPATHGEOMETRY); }
};

// Only the item's path class is registered as persistent; the command's data class has its own ID
// and the plain registration.
REGISTER_PERSISTENT_IMPLEMENTATION(PathGeometryImpl, kPathGeometryImpl.Get());
REGISTER_IMPLEMENTATION(PathGeometryData, kPathGeometryDataImpl.Get());
REGISTER_IMPLEMENTATION(SetClippingPathCmd, kSetClippingPathCmdImpl.Get());
REGISTER_IMPLEMENTATION(UseClippingPathCmd, kUseClippingPathCmdImpl.Get());

}  // namespace
}  // namespace host::place
