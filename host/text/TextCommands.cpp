// The host's text commands. Each reads its TextCmdData and runs one
// StoryEdit (or a document-level change); whatever it refuses fails with
// the global error code 1, and the command processor then restores
// everything the command had changed. Every command tells the observers of
// the object it changed.
#include "AutoSizingFrames.h"
#include "CmdUtils.h"
#include "Command.h"
#include "CommandFailure.h"
#include "CreateObject.h"
#include "DocumentSignals.h"
#include "GlobalErrorCode.h"
#include "IBoolData.h"
#include "IDocument.h"
#include "IStringData.h"
#include "IUIDData.h"
#include "PlugInRegistration.h"
#include "StoryEdit.h"
#include "TextCmdData.h"
#include "TextDocument.h"
#include "TextStyles.h"

namespace host {
namespace {

// Turns filled-in TextCmdParams into edits of one story. The parameters are an interface of the
// command object itself, so Do queries itself for them, opens a StoryEdit on their story and lets
// the derived class's Run make the edit. Once that succeeds, frames that size themselves are
// refitted. DoNotify takes its story from the item list instead, so whoever builds a command has
// to name the same story in both places.
class TextCmdData : public CPMUnknown<ITextCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    TextCmdParams& Params() override { return params_; }

private:
    TextCmdParams params_;
};

// The base of the commands on one story: the story is the item list.
class StoryCommand : public Command {
public:
    using Command::Command;

    void Do() override {
        InterfacePtr<ITextCmdData> data(this, IID_ITEXTCMDDATA);
        if (!data) return FailCommand();
        {
            // The inner block ends the StoryEdit before the frames are fitted, so the fitting does
            // not run while this edit object is alive.
            StoryEdit edit(data->Params().story);
            // Run is reached only with a valid edit; its false result becomes a failed command
            // here.
            if (!edit.IsValid() || !Run(edit, data->Params())) return FailCommand();
        }
        const UIDRef& story = data->Params().story;
        FitAutoSizingFrames(story.GetDataBase(), story.GetUID());
    }
    void DoNotify() override {
        // Needs at least one entry in the item list. The story is checked again because it may no
        // longer exist when the notice goes out.
        const UIDRef story = GetItemList().GetRef(0);
        if (story.ExistsInDB()) {
            // The message is the concrete command's class, so an observer can tell an insertion
            // from a deletion, and the command itself goes along.
            BroadcastChange(story, MessageID{::GetClass(this).Get()}, ProtocolID{IID_ITEXTMODEL.Get()}, this);
        }
    }

protected:
    // Makes the one edit of the command; returning false is enough to refuse, since Do does the
    // failing.
    virtual bool Run(StoryEdit& edit, TextCmdParams& params) = 0;
};

class InsertTextCmd : public StoryCommand {
public:
    using StoryCommand::StoryCommand;
    PMString CreateName() override { return PMString("Insert Text"); }

protected:
    bool Run(StoryEdit& edit, TextCmdParams& p) override { return edit.Insert(p.start, p.text); }
};

class DeleteTextCmd : public StoryCommand {
public:
    using StoryCommand::StoryCommand;
    PMString CreateName() override { return PMString("Delete Text"); }

protected:
    bool Run(StoryEdit& edit, TextCmdParams& p) override { return edit.Delete(p.start, p.length); }
};

class ReplaceTextCmd : public StoryCommand {
public:
    using StoryCommand::StoryCommand;
    PMString CreateName() override { return PMString("Replace Text"); }

protected:
    bool Run(StoryEdit& edit, TextCmdParams& p) override { return edit.Replace(p.start, p.length, p.text); }
};

class ApplyTextAttrCmd : public StoryCommand {
public:
    using StoryCommand::StoryCommand;
    PMString CreateName() override { return PMString("Apply Text Attributes"); }

protected:
    bool Run(StoryEdit& edit, TextCmdParams& p) override {
        // The attributes are captured against the story's own database before they are applied.
        return edit.Apply(p.start, p.length, CaptureList(p.attributes, edit.DataBase()));
    }
};

class ClearTextOverridesCmd : public StoryCommand {
public:
    using StoryCommand::StoryCommand;
    PMString CreateName() override { return PMString("Clear Text Overrides"); }

protected:
    bool Run(StoryEdit& edit, TextCmdParams& p) override { return edit.Clear(p.start, p.length, p.classes); }
};

class ApplyTextStyleCmd : public StoryCommand {
public:
    using StoryCommand::StoryCommand;
    PMString CreateName() override { return PMString("Apply Style"); }

protected:
    bool Run(StoryEdit& edit, TextCmdParams& p) override { return edit.ApplyStyle(p.start, p.length, p.style); }
};

// Copies a range of the source story, with its formatting, in place of
// the target range.
class MoveTextCmd : public StoryCommand {
public:
    using StoryCommand::StoryCommand;
    PMString CreateName() override { return PMString("Move Text"); }

protected:
    // Takes copies of the text and of both formatting strands, clears the target range and inserts
    // the copies there. The source range itself is not deleted by this step.
    bool Run(StoryEdit& edit, TextCmdParams& p) override {
        // The copied runs refer to styles by UID, which has meaning only inside one database.
        if (p.source.GetDataBase() != edit.DataBase()) return false;
        StoryEdit source(p.source);
        // The start has to lie on an existing character, while a length of 0 passes and gives an
        // empty copy.
        if (!source.IsValid() || p.sourceStart < 0 || p.sourceStart >= source.Total() || p.sourceLength < 0) {
            return false;
        }
        // The copy ends before the end mark of the source's thread.
        int32_t threadStart = 0;
        int32_t threadLength = 0;
        source.Story().GetStoryThreadSpan(p.sourceStart, &threadStart, &threadLength);
        // With a thread of 30 characters from 0, a start of 10 and a length of 50, the end is
        // min(60, 29) = 29, so 19 characters are copied. The sum is made in 64 bits so that a huge
        // length cannot overflow.
        const int32_t end = static_cast<int32_t>(
            std::min<int64_t>(int64_t{p.sourceStart} + p.sourceLength, threadStart + threadLength - 1));
        const std::u16string text = source.Story().Text().substr(static_cast<std::size_t>(p.sourceStart),
                                                                  static_cast<std::size_t>(end - p.sourceStart));
        // The slices are taken before the deletion below, because source and target may be the
        // same story and deleting would then shift or remove the range.
        const std::vector<TextRun> chars = source.Chars().Slice(p.sourceStart, end);
        const std::vector<TextRun> paragraphs = source.Paragraphs().Slice(p.sourceStart, end);
        // The deletion begins at p.start, so that position is still the right one for the
        // insertion. Nothing is inserted when the deletion is refused.
        return edit.Delete(p.start, p.length) && edit.InsertFormatted(p.start, text, chars, paragraphs);
    }
};

REGISTER_IMPLEMENTATION(TextCmdData, kTextCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(InsertTextCmd, kInsertTextCmdImpl.Get());
REGISTER_IMPLEMENTATION(DeleteTextCmd, kDeleteTextCmdImpl.Get());
REGISTER_IMPLEMENTATION(ReplaceTextCmd, kReplaceTextCmdImpl.Get());
REGISTER_IMPLEMENTATION(ApplyTextAttrCmd, kApplyTextAttrCmdImpl.Get());
REGISTER_IMPLEMENTATION(ClearTextOverridesCmd, kClearTextOverridesCmdImpl.Get());
REGISTER_IMPLEMENTATION(ApplyTextStyleCmd, kApplyTextStyleCmdImpl.Get());
REGISTER_IMPLEMENTATION(MoveTextCmd, kMoveTextCmdImpl.Get());

}  // namespace
}  // namespace host
