// Commands, command sequences, undo and rollback, and the page-item store
// write commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CmdUtils.h"
#include "CreateObject.h"
#include "Database.h"
#include "IMemoryAllocator.h"
#include "DocTestSupport.h"
#include "DocumentFixture.h"
#include "IAdornmentList.h"
#include "IClassIDData.h"
#include "ICommandProcessor.h"
#include "IPageItemStore.h"
#include "ISession.h"

using doctest::RunValueCommand;
using doctest::ValueOf;
using hosttest::DocumentFixture;
using hosttest::Snapshot;
using hosttest::TestHost;

namespace {

// Asks the session again on each call. In `Processor()->Undo(...)` the temporary pointer holds the
// interface until the whole expression is done.
InterfacePtr<ICommandProcessor> Processor() {
    return InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
}

// Gives each test a running host with the test plug-in's commands and a fresh document of three
// items. The order of the members matters: the document is made after the host it needs and is
// destroyed before it.
class Commands : public ::testing::Test {
protected:
    Commands() : host_(doctest::WithTestPlugIn()), doc_(3) {}
    // Turns fixture indices into a list of UIDs in this document's database, the form in which
    // commands take their items.
    UIDList Items(std::initializer_list<int> which) const {
        UIDList list(doc_.DB());
        for (int i : which) list.Append(doc_.Item(i).GetUID());
        return list;
    }
    int32_t UndoSteps() const { return Processor()->GetUndoStepCount(doc_.DB()); }

    doctest::ClearErrorOnExit clear_;
    TestHost host_;
    DocumentFixture doc_;
};

// Two value commands and one store write run between begin and end, so they must give one step,
// not three. The snapshots compare the document's state as a whole, which also catches an undo
// that restores the values but leaves something else behind.
TEST_F(Commands, ANamedSequenceOfThreeCommandsUndoesAsOneStep) {
    const auto before = Snapshot(doc_.DB());
    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    ASSERT_NE(seq, nullptr);
    seq->SetName(PMString("0x1B9B00kVNCVPriceDocumentStringKey"));
    EXPECT_EQ(RunValueCommand(kTestSetValueCmdBoss, Items({0}), 1), 0);
    EXPECT_EQ(RunValueCommand(kTestSetValueCmdBoss, Items({1}), 2), 0);
    EXPECT_EQ(doc_.SetItemBlock(doc_.Item(2), {7, 7}), 0);
    EXPECT_EQ(CmdUtils::EndCommandSequence(seq), 0);

    ASSERT_EQ(UndoSteps(), 1);
    // The step's name is the sequence's, returned exactly as it was set, not the name of a command
    // inside it.
    EXPECT_EQ(Processor()->GetUndoStepName(doc_.DB(), 0).GetUTF8String(), "0x1B9B00kVNCVPriceDocumentStringKey");
    EXPECT_EQ(ValueOf(doc_.Item(0)), 1);
    EXPECT_EQ(ValueOf(doc_.Item(1)), 2);
    const auto after = Snapshot(doc_.DB());

    ASSERT_TRUE(Processor()->Undo(doc_.DB()));
    EXPECT_EQ(Snapshot(doc_.DB()), before);
    EXPECT_EQ(UndoSteps(), 0);
    ASSERT_TRUE(Processor()->Redo(doc_.DB()));
    EXPECT_EQ(Snapshot(doc_.DB()), after);
    // The redo used up the only step there was to redo.
    EXPECT_FALSE(Processor()->CanRedo(doc_.DB()));
}

// Both commands write to the same item, yet they stay apart: undoing the second must give 1, not
// 0.
TEST_F(Commands, EachCommandOutsideASequenceIsItsOwnStep) {
    RunValueCommand(kTestSetValueCmdBoss, Items({0}), 1);
    RunValueCommand(kTestSetValueCmdBoss, Items({0}), 2);
    ASSERT_EQ(UndoSteps(), 2);
    EXPECT_EQ(Processor()->GetUndoStepName(doc_.DB(), 1).GetUTF8String(), "Set Test Value");
    Processor()->Undo(doc_.DB());
    EXPECT_EQ(ValueOf(doc_.Item(0)), 1);
    // A command folded into the step before it undoes with that step.
    RunValueCommand(kTestAutoUndoCmdBoss, Items({1}), 9);
    // One step was left after the undo and the count stays 1. A command with a step of its own
    // would have made it 2, and the single undo below would then not clear both items.
    EXPECT_EQ(UndoSteps(), 1);
    Processor()->Undo(doc_.DB());
    EXPECT_EQ(ValueOf(doc_.Item(0)), 0);
    EXPECT_EQ(ValueOf(doc_.Item(1)), 0);
}

// Mixes the kinds of change a long batch can hold, then aborts. The rollback has to undo finished
// commands, a nested sequence that has already ended and a write made without a command.
TEST_F(Commands, AnAbortableSequenceRollsBackCompletely) {
    const auto before = Snapshot(doc_.DB());
    const int32_t itemsBefore = doc_.ItemCount();
    ICommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_NE(seq, nullptr);
    EXPECT_TRUE(seq->IsAbortable());
    // A merge-like batch: new items, changed items, a deleted item, a nested
    // named sequence and a direct change, across "idle calls" (nothing
    // closes the sequence between the steps).
    doc_.AddItem();
    RunValueCommand(kTestSetValueCmdBoss, Items({0, 1}), 5);
    ICommandSequence* inner = CmdUtils::BeginCommandSequence();
    inner->SetName(PMString("0x1B9B00kLayersSequenceNameKey"));
    doc_.SetItemBlock(doc_.Item(2), {1, 2, 3});
    CmdUtils::EndCommandSequence(inner);
    // Item 1 was set to 5 earlier in this sequence, so the rollback has to bring back the item and
    // also the value it had before that change.
    InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeleteCmdBoss));
    del->SetItemList(Items({1}));
    EXPECT_EQ(CmdUtils::ProcessCommand(del), 0);
    // Written straight to the item's store, with no command around it. The open sequence must
    // still capture it.
    InterfacePtr<IPageItemStore> store(InstantiateAs<IPageItemStore>(doc_.Item(0)));
    store->SetFrameTagName(PMString(u"direct"));
    // The count is the same although the items differ, so only the snapshot below shows that there
    // is something to roll back.
    EXPECT_EQ(doc_.ItemCount(), itemsBefore);  // one added, one deleted
    EXPECT_NE(Snapshot(doc_.DB()), before);

    EXPECT_TRUE(CmdUtils::AbortCommandSequence(seq));
    EXPECT_EQ(Snapshot(doc_.DB()), before);
    EXPECT_EQ(doc_.ItemCount(), itemsBefore);
    EXPECT_EQ(UndoSteps(), 0);
    // Aborting also closes the sequence, so there is no end call for `seq`.
    EXPECT_EQ(Processor()->GetSequenceDepth(), 0);
    // A plain sequence cannot be aborted.
    ICommandSequence* plain = CmdUtils::BeginCommandSequence();
    EXPECT_FALSE(CmdUtils::AbortCommandSequence(plain));
    // The refused abort left the sequence open, so it still has to be ended.
    CmdUtils::EndCommandSequence(plain);
}

// The content stamps what is derived from an object is kept by: each change
// gives a stamp never seen, and a rollback, an undo or a redo gives back the
// stamp of the state it puts back, while objects left alone keep theirs.
TEST_F(Commands, EachChangeGivesANewStampAndWhatPutsAStateBackGivesItsStampBack) {
    host::Database* db = host::Database::From(doc_.DB());
    ASSERT_NE(db, nullptr);
    const UID item = doc_.Item(0).GetUID(), other = doc_.Item(1).GetUID();
    const uint64_t first = db->Stamp(item), untouched = db->Stamp(other);
    // 0 is the answer for an invalid UID, checked at the end of the test, so an existing object
    // must never have it.
    EXPECT_NE(first, 0u);
    ICommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    RunValueCommand(kTestSetValueCmdBoss, Items({0}), 5);
    const uint64_t five = db->Stamp(item);
    EXPECT_NE(five, first);
    RunValueCommand(kTestSetValueCmdBoss, Items({0}), 6);
    EXPECT_NE(db->Stamp(item), five);
    // The third state must differ from the first as well as from the one just before it.
    EXPECT_NE(db->Stamp(item), first);
    EXPECT_TRUE(CmdUtils::AbortCommandSequence(seq));
    EXPECT_EQ(db->Stamp(item), first);
    EXPECT_EQ(db->Stamp(other), untouched);

    RunValueCommand(kTestSetValueCmdBoss, Items({0}), 7);
    const uint64_t seven = db->Stamp(item);
    // The state with value 5 was rolled back, but its stamp must not be given out again. Otherwise
    // something kept for the value 5 could be taken as matching the value 7.
    EXPECT_NE(seven, five);
    ASSERT_TRUE(Processor()->Undo(doc_.DB()));
    EXPECT_EQ(db->Stamp(item), first);
    ASSERT_TRUE(Processor()->Redo(doc_.DB()));
    EXPECT_EQ(db->Stamp(item), seven);
    EXPECT_EQ(ValueOf(doc_.Item(0)), 7);
    EXPECT_EQ(db->Stamp(kInvalidUID), 0u);
}

// A plug-in keeps answers derived from a document with the database's change
// count: every way the document changes must move it on, and no other
// database may ever answer the same number.
TEST_F(Commands, TheChangeCountMovesOnWithEveryChangeRollbackUndoAndRedo) {
    // Unlike the stamps above, this count never goes back: an undo restores the old state but
    // still gives a new number.
    IDataBase* db = doc_.DB();
    std::vector<uint64_t> seen{GetDataBaseChangeCount(db)};
    // Compares with each number seen so far, not only the last, so a count that returned to an
    // earlier value would fail too.
    auto movedOn = [&](const char* what) {
        const uint64_t now = GetDataBaseChangeCount(db);
        EXPECT_EQ(std::find(seen.begin(), seen.end(), now), seen.end()) << what;
        seen.push_back(now);
    };
    EXPECT_EQ(GetDataBaseChangeCount(db), seen.back()) << "asking changes nothing";
    RunValueCommand(kTestSetValueCmdBoss, Items({0}), 5);
    movedOn("a command");
    ICommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    RunValueCommand(kTestSetValueCmdBoss, Items({1}), 6);
    // Records the number from inside the open sequence, so the rollback must move past it as well.
    seen.push_back(GetDataBaseChangeCount(db));
    EXPECT_TRUE(CmdUtils::AbortCommandSequence(seq));
    movedOn("a rollback");
    // The rollback left no step of its own, so this undoes the first command, with the value 5.
    ASSERT_TRUE(Processor()->Undo(db));
    movedOn("an undo");
    ASSERT_TRUE(Processor()->Redo(db));
    movedOn("a redo");
    EXPECT_EQ(doc_.SetItemBlock(doc_.Item(2), {7, 7}), 0);
    movedOn("an item block set");

    // Made while the first document is still open, so two live databases are compared.
    DocumentFixture second(1);
    EXPECT_EQ(std::find(seen.begin(), seen.end(), GetDataBaseChangeCount(second.DB())), seen.end());
    EXPECT_EQ(GetDataBaseChangeCount(nullptr), 0u);
}

// Being abortable changes nothing when the sequence is ended instead: the change stays and is one
// step, as with a plain sequence.
TEST_F(Commands, AnAbortableSequenceEndedNormallyKeepsItsChanges) {
    ICommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    RunValueCommand(kTestSetValueCmdBoss, Items({0}), 5);
    EXPECT_EQ(CmdUtils::EndAbortableCmdSeq(seq), 0);
    EXPECT_EQ(ValueOf(doc_.Item(0)), 5);
    EXPECT_EQ(UndoSteps(), 1);
}

// Follows a failure through a sequence: the failing command undoes its own change at once, the
// commands after it are refused, and the earlier ones are undone only when the sequence ends.
TEST_F(Commands, ACommandThatSetsTheGlobalErrorCodeRollsItsSequenceBack) {
    const auto before = Snapshot(doc_.DB());
    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    seq->SetName(PMString("Set Clipping Path"));
    EXPECT_EQ(RunValueCommand(kTestSetValueCmdBoss, Items({0}), 1), 0);
    EXPECT_EQ(RunValueCommand(kTestFailCmdBoss, Items({1}), 2), 1);
    // The failed command's own change is already undone.
    EXPECT_EQ(ValueOf(doc_.Item(1)), 0);
    // Still 1 here, because the rollback of the whole sequence waits for the end call.
    EXPECT_EQ(ValueOf(doc_.Item(0)), 1);
    // Later commands do not run while the failure is pending.
    EXPECT_EQ(RunValueCommand(kTestSetValueCmdBoss, Items({2}), 3), 1);
    EXPECT_EQ(ValueOf(doc_.Item(2)), 0);
    // The end call returns the pending code, which is how the code that opened the sequence learns
    // that its changes are gone.
    EXPECT_EQ(CmdUtils::EndCommandSequence(seq), 1);
    EXPECT_EQ(Snapshot(doc_.DB()), before);
    EXPECT_EQ(UndoSteps(), 0);
    // The code stays for the caller to see.
    EXPECT_EQ(GetGlobalErrorCode(), 1);
}

// Looks at the state while the outer context is still open; the name it takes is checked in the
// next test.
TEST_F(Commands, NestedSequencesFoldIntoTheOuterOneAndNameIt) {
    CmdUtils::SequenceContext context;  // the unnamed context of a suite dispatch
    ASSERT_NE(context.get(), nullptr);
    {
        ICommandSequence* named = CmdUtils::BeginCommandSequence();
        named->SetName(PMString("0x1B9B00kVNCVDisplaySequenceStringKey"));
        RunValueCommand(kTestSetValueCmdBoss, Items({0}), 1);
        ICommandSequence* deeper = CmdUtils::BeginCommandSequence();
        RunValueCommand(kTestSetValueCmdBoss, Items({1}), 2);
        CmdUtils::EndCommandSequence(deeper);
        CmdUtils::EndCommandSequence(named);
    }
    // Both inner sequences have ended, so the 1 is the context itself.
    EXPECT_EQ(Processor()->GetSequenceDepth(), 1);
    EXPECT_EQ(UndoSteps(), 0);  // nothing is a step until the outermost ends
}

// The block matters: the context's destructor ends the outermost sequence, so the step exists only
// after the closing brace.
TEST_F(Commands, TheUnnamedContextTakesTheNameOfTheFirstNamedSequence) {
    {
        CmdUtils::SequenceContext context;
        ICommandSequence* named = CmdUtils::BeginCommandSequence();
        named->SetName(PMString("0x1B9B00kVNCVDisplaySequenceStringKey"));
        RunValueCommand(kTestSetValueCmdBoss, Items({0}), 1);
        CmdUtils::EndCommandSequence(named);
        // Runs after the named sequence has ended but inside the context, so it belongs to the
        // same step and is undone by the same call.
        RunValueCommand(kTestSetValueCmdBoss, Items({1}), 2);
    }
    ASSERT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Processor()->GetUndoStepName(doc_.DB(), 0).GetUTF8String(), "0x1B9B00kVNCVDisplaySequenceStringKey");
    Processor()->Undo(doc_.DB());
    EXPECT_EQ(ValueOf(doc_.Item(0)), 0);
    EXPECT_EQ(ValueOf(doc_.Item(1)), 0);
}

// Makes two steps, a deletion that leaves 1 item of 3 and then an added item, and undoes them
// newest first.
TEST_F(Commands, UndoBringsBackDeletedItemsAndRemovesMadeOnes) {
    const auto before = Snapshot(doc_.DB());
    InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeleteCmdBoss));
    del->SetItemList(Items({0, 2}));
    ASSERT_EQ(CmdUtils::ProcessCommand(del), 0);
    EXPECT_EQ(doc_.ItemCount(), 1);
    const UIDRef made = doc_.AddItem();
    EXPECT_TRUE(made.ExistsInDB());
    Processor()->Undo(doc_.DB());
    // The reference itself is unchanged, but the item it names is no longer in the database.
    EXPECT_FALSE(made.ExistsInDB());
    Processor()->Undo(doc_.DB());
    EXPECT_EQ(Snapshot(doc_.DB()), before);
    EXPECT_EQ(doc_.ItemCount(), 3);
}

// The refusals must leave the step in place, because the same undo has to succeed once the
// sequence has ended.
TEST_F(Commands, UndoRefusesWhileASequenceIsOpen) {
    RunValueCommand(kTestSetValueCmdBoss, Items({0}), 1);
    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    EXPECT_FALSE(Processor()->CanUndo(doc_.DB()));
    EXPECT_FALSE(Processor()->Undo(doc_.DB()));
    CmdUtils::EndCommandSequence(seq);
    EXPECT_TRUE(Processor()->Undo(doc_.DB()));
}

TEST_F(Commands, AScheduledCommandRunsAfterTheCommandThatScheduledIt) {
    EXPECT_EQ(RunValueCommand(kTestScheduleCmdBoss, Items({0}), 10), 0);
    // The item ends at 11, not at the 10 that was passed, because the scheduled command has run as
    // well. It has its own undo step, hence 2 below.
    EXPECT_EQ(ValueOf(doc_.Item(0)), 11);
    EXPECT_EQ(UndoSteps(), 2);
}

// Checks first that an interceptor has no effect until it is installed, then that installing it
// stops its own command class and no other.
TEST_F(Commands, AnInstalledInterceptorAnswersForItsClassOnly) {
    InterfacePtr<ICommandInterceptor> interceptor(
        static_cast<ICommandInterceptor*>(CreateObject(kTestInterceptorBoss, IID_ITESTINTERCEPTOR)));
    ASSERT_TRUE(interceptor);
    InterfacePtr<ICommand> flagged(CmdUtils::CreateCommand(kTestInterceptedCmdBoss));
    // Asked directly, it already answers that it would cancel. The command below still runs,
    // because the processor has not been given this interceptor.
    EXPECT_EQ(interceptor->Intercepts(flagged), ICommandInterceptor::kCmdCancelled);
    // Not installed: the command runs.
    EXPECT_EQ(RunValueCommand(kTestInterceptedCmdBoss, Items({0}), 4), 0);
    EXPECT_EQ(ValueOf(doc_.Item(0)), 4);
    interceptor->InstallSelf();
    interceptor->InstallSelf();  // once is enough
    // The cancelled command returns 2 and the item keeps its 4. The error has to be cleared before
    // the next command, which would otherwise be refused while it is pending.
    EXPECT_EQ(RunValueCommand(kTestInterceptedCmdBoss, Items({0}), 5), 2);
    ClearGlobalErrorCode();
    EXPECT_EQ(ValueOf(doc_.Item(0)), 4);
    EXPECT_EQ(RunValueCommand(kTestSetValueCmdBoss, Items({0}), 6), 0);
    // One removal is enough after two installs, so installs are not counted.
    interceptor->DeinstallSelf();
    EXPECT_EQ(RunValueCommand(kTestInterceptedCmdBoss, Items({0}), 7), 0);
    EXPECT_EQ(ValueOf(doc_.Item(0)), 7);
}

TEST_F(Commands, ACommandThatCannotRunInLowMemoryFailsThen) {
    InterfacePtr<IMemoryAllocatorControl> memory(GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL);
    ASSERT_TRUE(memory);
    // The results are kept in variables and checked only after memory works again, so a failed
    // expectation does not itself run while allocations are being refused.
    memory->SetFailing(true);
    const int32_t refused = RunValueCommand(kTestSetValueCmdBoss, Items({0}), 1);
    // Without this, the pending error from the first command would stop the second, and the test
    // could not tell that apart from a refusal for lack of memory.
    ClearGlobalErrorCode();
    const int32_t hostCommand = doc_.SetItemBlock(doc_.Item(0), {1});  // the host's run in low memory
    memory->SetFailing(false);
    EXPECT_EQ(refused, kOutOfMemoryError);
    EXPECT_EQ(ValueOf(doc_.Item(0)), 0);
    EXPECT_EQ(hostCommand, 0);
}

// The two live items come first in the list and the deleted one last, so a command that simply
// wrote item by item would have changed two before it failed.
TEST_F(Commands, ACommandOnADeletedItemFailsAndChangesNothing) {
    const UIDRef gone = doc_.Item(2);
    doc_.DB()->DeleteUID(gone.GetUID());
    const auto before = Snapshot(doc_.DB());
    UIDList items = Items({0, 1});
    items.Append(gone.GetUID());
    // Shows that a store write to a live item works here, so the failure below comes from the
    // deleted item. The undo then puts the document back to the snapshot.
    EXPECT_EQ(doc_.SetItemBlock(doc_.Item(0), {1}), 0);  // fine on its own
    Processor()->Undo(doc_.DB());
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCorvaneItemStoreCmdBoss));
    InterfacePtr<IPageItemStore> data(cmd, IID_ICORVANEITEMSTORE);
    data->SetFrameTagName(PMString(u"A"));
    cmd->SetItemList(items);
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 1);
    // The failure is also kept on the command, for callers that look at its state and not at the
    // returned code.
    EXPECT_EQ(cmd->GetCommandState(), ICommand::kFailed);
    ClearGlobalErrorCode();
    EXPECT_EQ(Snapshot(doc_.DB()), before);  // the first two items are untouched
}

// ---- The page-item stores and their write commands --------------------------

TEST_F(Commands, AStoreWriteThroughItsCommandIsUndoable) {
    const std::vector<uint8_t> block = {0, 0, 0, 18, 0, 0, 0, 1, 0, 0, 0, 10, 'Z', 'V', 'Q', 'p', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(doc_.SetItemBlock(doc_.Item(0), block), 0);
    EXPECT_EQ(doc_.ItemBlock(doc_.Item(0)), block);
    // Held across the undo and redo, so the same interface pointer must show the item's state
    // after each of them.
    InterfacePtr<IPageItemStore> store(InstantiateAs<IPageItemStore>(doc_.Item(0)));
    // The test passes no owner word itself: it arrives with the block, and the undo must take away
    // both.
    EXPECT_EQ(store->GetOwnerWord().UTF16(), u"Corvane");
    // The other owner's store is separate.
    EXPECT_TRUE(doc_.ItemBlock(doc_.Item(0), IID_IVENDORAITEMSTORE).empty());
    EXPECT_TRUE(doc_.DB()->IsModified());

    ASSERT_TRUE(Processor()->Undo(doc_.DB()));
    std::vector<uint8_t> none;
    // After the undo the block is absent, which GetStoreBlock reports as false; an empty block
    // that had been set would give true.
    EXPECT_FALSE(store->GetStoreBlock(&none));
    EXPECT_EQ(store->GetOwnerWord().UTF16(), u"");
    ASSERT_TRUE(Processor()->Redo(doc_.DB()));
    EXPECT_EQ(doc_.ItemBlock(doc_.Item(0)), block);
}

// Only the tag name is set on the command's data, so ApplyTo passes on that value and skips the
// block. Item 0 gets a block first to show that it survives.
TEST_F(Commands, OneStoreCommandSetsTheTagNamesOfManyItemsAndLeavesTheirBlocks) {
    doc_.SetItemBlock(doc_.Item(0), {1});
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCorvaneItemStoreCmdBoss));
    InterfacePtr<IPageItemStore> data(cmd, IID_ICORVANEITEMSTORE);
    data->SetFrameTagName(PMString(u"Tag"));
    cmd->SetItemList(Items({0, 1, 2}));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    for (int i = 0; i < 3; ++i) {
        InterfacePtr<IPageItemStore> store(InstantiateAs<IPageItemStore>(doc_.Item(i)));
        EXPECT_EQ(store->GetFrameTagName().UTF16(), u"Tag");
    }
    EXPECT_EQ(doc_.ItemBlock(doc_.Item(0)), (std::vector<uint8_t>{1}));
}

// Covers a command with nothing to work on and one that meets an unsuitable item after a good one.
TEST_F(Commands, AFailingStoreWriteReportsFailureToItsCaller) {
    struct Case {
        const char* what;
        bool withItems;
        bool withData;
    };
    for (const Case& c : {Case{"empty item list", false, true}, Case{"an item without the store", true, true}}) {
        SCOPED_TRACE(c.what);
        const auto before = Snapshot(doc_.DB());
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kVendoraItemStoreCmdBoss));
        InterfacePtr<IPageItemStore> data(cmd, IID_IVENDORAITEMSTORE);
        data->SetStoreBlock({1, 2});
        UIDList items(doc_.DB());
        if (c.withItems) {
            // The good item goes first, so the snapshot below would show if it had been written
            // before the other one was refused.
            items.Append(doc_.Item(0).GetUID());
            items.Append(doc_.DB()->GetRootUID());  // the document: no page-item store
        }
        cmd->SetItemList(items);
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 1);
        // Needed between the cases: with the error still pending, the second command would be
        // refused for that reason and not because of its items.
        ClearGlobalErrorCode();
        EXPECT_EQ(Snapshot(doc_.DB()), before);
    }
}

TEST_F(Commands, AdornmentsAreAddedAndRemovedByCommand) {
    auto run = [&](ClassID cmdClass, ClassID adornment, const UIDList& items) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cmdClass));
        InterfacePtr<IClassIDData> data(cmd, IID_ICLASSIDDATA);
        data->Set(adornment);
        cmd->SetItemList(items);
        return CmdUtils::ProcessCommand(cmd);
    };
    EXPECT_EQ(run(kAddAdornmentCmdBoss, ClassID{0x13C70D}, Items({0, 1})), 0);
    // Kept through the removal and the undo, so the checks read the item's current list through
    // one pointer.
    InterfacePtr<IAdornmentList> list(InstantiateAs<IAdornmentList>(doc_.Item(1)));
    EXPECT_TRUE(list->HasAdornment(ClassID{0x13C70D}));
    EXPECT_EQ(run(kRemoveAdornmentCmdBoss, ClassID{0x13C70D}, Items({1})), 0);
    EXPECT_FALSE(list->HasAdornment(ClassID{0x13C70D}));
    // Undoes only the removal, which was the last step, so the adornment added to item 1 before it
    // is there again.
    Processor()->Undo(doc_.DB());
    EXPECT_TRUE(list->HasAdornment(ClassID{0x13C70D}));
    // An empty class ID names no adornment, and the command reports failure for it.
    EXPECT_EQ(run(kAddAdornmentCmdBoss, ClassID{}, Items({0})), 1);
    ClearGlobalErrorCode();
}

// A plain TEST without the fixture, so no host is started. The calls must still answer, with null
// or a nonzero code, and not rely on a session.
TEST(CommandsWithoutHost, EveryCallAnswersFailure) {
    EXPECT_EQ(CmdUtils::CreateCommand(kDeleteCmdBoss), nullptr);
    EXPECT_EQ(CmdUtils::BeginCommandSequence(), nullptr);
    EXPECT_NE(CmdUtils::ProcessCommand(nullptr), 0);
    EXPECT_NE(CmdUtils::EndCommandSequence(nullptr), 0);
}

}  // namespace
