// The host's table commands. Each changes a table together with the story
// that anchors it (StoryEdit); whatever it refuses fails with the global
// error code 1, and the command processor then restores everything the
// command had changed. Each tells the observers of the story it changed.
#include <functional>

#include "Command.h"
#include "CmdUtils.h"
#include "CommandFailure.h"
#include "CreateObject.h"
#include "DocumentSignals.h"
#include "GlobalErrorCode.h"
#include "IStoryThreadDict.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StoryEdit.h"
#include "TableCmdData.h"
#include "Tables.h"

namespace host {
namespace {

// Runs the table edits as commands. The arguments lie in the data object held here;
// TableCommand::Do fetches it from the command's own boss and passes it to the subclass's Run,
// whose false answer becomes a command failure. Edits of existing tables go through ForEachTable,
// which finds each item's table, opens its story and hands both to a lambda. The stories changed
// are collected on the way, and DoNotify broadcasts from that list.
class TableCmdData : public CPMUnknown<ITableCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    TableCmdParams& Params() override { return params_; }

private:
    TableCmdParams params_;
};

class TableCommand : public Command {
public:
    using Command::Command;

    void Do() override {
        InterfacePtr<ITableCmdData> data(this, IID_ITABLECMDDATA);
        if (!data || !Run(data->Params())) FailCommand();
    }
    void DoNotify() override {
        for (const UIDRef& story : changed_) {
            // A story that is gone by the time of the broadcast is passed over.
            if (story.ExistsInDB()) {
                // The message is the command's own class, so an observer can tell which table
                // command ran.
                BroadcastChange(story, MessageID{::GetClass(this).Get()}, ProtocolID{IID_ITEXTMODEL.Get()}, this);
            }
        }
    }

protected:
    // May answer false after part of the work is done, since Do then fails the command as a whole.
    virtual bool Run(TableCmdParams& params) = 0;
    void Changed(const UIDRef& story) { changed_.push_back(story); }
    // The table and its story, for each item.
    bool ForEachTable(const std::function<bool(TableModelImpl&, StoryEdit&, UID)>& change) {
        const UIDList items = GetItemList();
        IDataBase* db = items.GetDataBase();
        // A command without tables fails rather than passing as a success that did nothing.
        if (items.IsEmpty()) return false;
        for (UID uid : items) {
            TableModelImpl* table = FindTable(db, uid);
            if (!table) return false;
            const UIDRef story(db, table->Story());
            StoryEdit edit(story);
            // The first refusal ends the loop. With tables A and B, a refusal at B fails the
            // command although A is already changed; restoring A is left to the command processor.
            if (!edit.IsValid() || !change(*table, edit, uid)) return false;
            // One entry for each item, so two tables of the same story give two entries.
            Changed(story);
        }
        return true;
    }

private:
    std::vector<UIDRef> changed_;
};

class NewTableCmd : public TableCommand {
public:
    using TableCommand::TableCommand;
    PMString CreateName() override { return PMString("New Table"); }

protected:
    bool Run(TableCmdParams& p) override {
        IDataBase* db = p.story.GetDataBase();
        StoryEdit edit(p.story);
        // The index may equal MainEnd but not pass it; a table is anchored in the main text, not
        // in the text of a cell.
        if (!edit.IsValid() || p.index < 0 || p.index > edit.MainEnd()) return false;
        // The table object has to exist first, because SetUp works on it and AddTable anchors it
        // by its UID. A refusal further down relies on the failed command to take it away again.
        const UID uid = db->NewUID(kTableModelBoss);
        TableModelImpl* table = FindTable(db, uid);
        if (!table) return false;
        const std::vector<int32_t> ids =
            table->SetUp(p.story.GetUID(), p.rows, p.columns, p.merged, p.rowHeight, p.columnWidth);
        // The ids from SetUp tie the grid to the story's threads, and AddTable needs them to make
        // the cells' text. An empty list counts as a refused grid.
        if (ids.empty() || !edit.AddTable(p.index, uid, ids)) return false;
        // Hands the new table to the caller, who built the command with an empty item list and
        // reads the UID from it afterwards.
        SetItemList(UIDList(UIDRef(db, uid)));
        Changed(p.story);
        return true;
    }
};

class DeleteTableRowsCmd : public TableCommand {
public:
    using TableCommand::TableCommand;
    PMString CreateName() override { return PMString("Delete Rows"); }

protected:
    bool Run(TableCmdParams& p) override {
        // The row numbers belong to one grid, so they are not applied to several tables.
        if (GetItemList().Length() != 1) return false;
        return ForEachTable([&p](TableModelImpl& table, StoryEdit& edit, UID uid) {
            const int32_t rows = table.GetRows().count;
            // Rows count from 0 and both ends are included: in a table of 5 rows, lo 1 and hi 2
            // delete two rows, and hi 5 is refused.
            if (p.lo < 0 || p.hi < p.lo || p.hi >= rows) return false;
            // No table is left without rows: deleting them all deletes it.
            if (p.lo == 0 && p.hi == rows - 1) return edit.DeleteTable(uid);
            // Cells that reach past the rows stay; when every one does,
            // no thread goes (an empty list would name them all).
            const std::vector<int32_t> gone = table.DeleteRows(p.lo, p.hi);
            // The grid has already lost its rows here; erasing the threads of the cells that went
            // brings the story back in step with it.
            return gone.empty() || edit.EraseThreads(uid, gone);
        });
    }
};

class MergeTableCellsCmd : public TableCommand {
public:
    using TableCommand::TableCommand;
    PMString CreateName() override { return PMString("Merge Cells"); }

protected:
    bool Run(TableCmdParams& p) override {
        if (GetItemList().Length() != 1) return false;
        const UIDRef tableRef = GetItemList().GetRef(0);
        return ForEachTable([&p, &tableRef](TableModelImpl& table, StoryEdit& edit, UID uid) {
            std::vector<int32_t> gone;
            // Checks the area and collects the ids of the cells to be absorbed, without changing
            // the table yet.
            if (!table.CanMergeCells(p.area, &gone)) return false;
            // Text is never dropped: only empty cells go into the anchor.
            InterfacePtr<IStoryThreadDict> threads(InstantiateAs<IStoryThreadDict>(tableRef));
            for (int32_t id : gone) {
                int32_t start = 0, span = 0;
                // A thread's span counts its closing character, so an empty cell has span 1. A
                // cell holding "ab" has span 3 and stops the merge; so does an id with no thread.
                if (!threads || !threads->GetThread(id, nullptr, &start, &span) || span != 1) return false;
            }
            // The text checks are all done before this first change. The ids were gathered from
            // the unmerged grid, and the grid is merged only once the story has let the threads
            // go.
            if (!edit.EraseThreads(uid, gone)) return false;
            table.MergeCells(p.area);
            return true;
        });
    }
};

class DeleteTableCmd : public TableCommand {
public:
    using TableCommand::TableCommand;
    PMString CreateName() override { return PMString("Delete Table"); }

protected:
    bool Run(TableCmdParams&) override {
        // The story edit does the deletion, since the anchor and the cell threads must go along
        // with the table.
        return ForEachTable([](TableModelImpl&, StoryEdit& edit, UID uid) { return edit.DeleteTable(uid); });
    }
};

class ApplyTableAttrsCmd : public TableCommand {
public:
    using TableCommand::TableCommand;
    PMString CreateName() override { return PMString("Apply Table Attributes"); }

protected:
    bool Run(TableCmdParams& p) override {
        // The values are captured once, before the loop, so each table gets the same set. A list
        // that yields none fails the command.
        const AttrSet values = CaptureList(p.attributes, GetItemList().GetDataBase(), true);
        if (values.Empty()) return false;
        return ForEachTable([&values](TableModelImpl& table, StoryEdit&, UID) {
            // Works on a copy of the table's set: the given values replace or join those there,
            // other attributes stay, and SetAttributes stores the result.
            AttrSet attributes = table.Attributes();
            attributes.SetAll(values);
            table.SetAttributes(attributes);
            return true;
        });
    }
};

class ClearTableAttrsCmd : public TableCommand {
public:
    using TableCommand::TableCommand;
    PMString CreateName() override { return PMString("Clear Table Attributes"); }

protected:
    bool Run(TableCmdParams& p) override {
        if (p.attributes.IsEmpty()) return false;
        return ForEachTable([&p](TableModelImpl& table, StoryEdit&, UID) {
            AttrSet attributes = table.Attributes();
            // Only the class of each listed attribute counts here, not its value; a class the
            // caller does not name stays on the table.
            for (int32_t i = 0; i < p.attributes.CountBosses(); ++i) attributes.Remove(p.attributes.GetClassN(i));
            table.SetAttributes(attributes);
            return true;
        });
    }
};

REGISTER_IMPLEMENTATION(TableCmdData, kTableCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(NewTableCmd, kNewTableCmdImpl.Get());
REGISTER_IMPLEMENTATION(DeleteTableRowsCmd, kDeleteTableRowsCmdImpl.Get());
REGISTER_IMPLEMENTATION(DeleteTableCmd, kDeleteTableCmdImpl.Get());
REGISTER_IMPLEMENTATION(MergeTableCellsCmd, kMergeTableCellsCmdImpl.Get());
REGISTER_IMPLEMENTATION(ApplyTableAttrsCmd, kApplyTableAttrsCmdImpl.Get());
REGISTER_IMPLEMENTATION(ClearTableAttrsCmd, kClearTableAttrsCmdImpl.Get());

}  // namespace
}  // namespace host
