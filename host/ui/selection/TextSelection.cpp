// The concrete text selection: its target (a range of one story) and the
// text-selection interface that sets it.
#include <algorithm>

#include "CPMUnknown.h"
#include "ISession.h"
#include "ITableUtils.h"
#include "ITextSelection.h"
#include "ITextTarget.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "SelectionParts.h"

namespace host::ui {
namespace {

// Keeps the text selection as a story, a start and a length, with a checked entry point in front.
// The target stores what it is given; SelectText clips the range to the story, stores it through
// TextPart and then sends the change notice. The getters test the story on each read, so once it
// is gone they report no story and 0, although the fields still hold the old values.
class TextTarget : public CPMUnknown<ITextTarget>, public TextPart {
public:
    using CPMUnknown::CPMUnknown;

    bool HasTextFocus() const override { return story_.ExistsInDB(); }
    UIDRef GetStory() const override { return HasTextFocus() ? story_ : UIDRef::gNull; }
    int32_t GetStart() const override { return HasTextFocus() ? start_ : 0; }
    int32_t GetLength() const override { return HasTextFocus() ? length_ : 0; }
    ITextModel* QueryTextModel() const override { return HasTextFocus() ? InstantiateAs<ITextModel>(story_) : nullptr; }
    bool HoldsTable() const override {
        InterfacePtr<ITableUtils> tables(GetExecutionContextSession(), IID_ITABLEUTILS);
        return HasTextFocus() && tables && tables->GetTablesInRange(story_, start_, length_, nullptr) > 0;
    }

    void SetText(const UIDRef& story, int32_t start, int32_t length) override {
        story_ = story;
        start_ = start;
        length_ = length;
    }

private:
    UIDRef story_;
    int32_t start_ = 0;
    int32_t length_ = 0;
};

class TextSelection : public CPMUnknown<ITextSelection> {
public:
    using CPMUnknown::CPMUnknown;

    bool SelectText(const UIDRef& story, int32_t start, int32_t end, int32_t, IPMUnknown*) override {
        InterfacePtr<ITextModel> model(story.ExistsInDB() ? InstantiateAs<ITextModel>(story) : nullptr);
        // A reversed range is refused, but equal ends pass and give an empty range.
        if (!model || start < 0 || end < start) return false;
        const int32_t total = model->TotalLength();
        // With 10 characters, 8 to 15 becomes 8 to 10, and 12 to 15 becomes an empty range at 10.
        start = std::min(start, total);
        end = std::min(end, total);
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        auto* part = dynamic_cast<TextPart*>(target.get());
        if (!part) return false;
        // Stored before the notice, because those notified may read the target.
        part->SetText(story, start, end - start);
        NoteSelectionChanged(SelectionPart::kText);
        return true;
    }
};

REGISTER_IMPLEMENTATION(TextTarget, kTextTargetImpl.Get());
REGISTER_IMPLEMENTATION(TextSelection, kTextSelectionImpl.Get());

}  // namespace
}  // namespace host::ui
