// What the text and table suites' concrete sides share: the data-tag key
// names of the active mode, the tag-owner check, the text focus of a side,
// the selection of a text range, the two-pass pull of one range of a story
// and the insertion of a new data tag over the focus.
#pragma once

#include <cstdint>

#include "ITextModel.h"
#include "ITextTarget.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "docops/suites/IVNCVSuiteText.h"

class IDataBase;
class IPMUnknown;
class StoryWalkCallback;

namespace suites {

// The four key names of the active mode.
struct TagKeys {
    PMString keys[4];
    TagKeys();
    // True when the owner word a lookup left in keys[0] is the active mode's.
    bool OfActiveMode() const;
};

// The text target of a suite's side and the story of its focus.
struct TextFocus {
    InterfacePtr<ITextTarget> target;
    InterfacePtr<ITextModel> story;
};
// False without a text target (silently), without a focus (after the alert
// "0x1B9B00kVNCVErrorNoTextFocus") or without a story (after the alert
// "0x1B9B00kVNCVErrorInsertSequenceFailed").
bool TakeTextFocus(const IPMUnknown* side, TextFocus* focus);

// Keeps start and length inside the story's text, before its final mark,
// so that no range from a caller reaches past what the story holds.
void ClampToStoryText(ITextModel* story, int32_t* start, int32_t* length);

// Replaces the focus by a new data tag of the active mode made from the
// tag's four strings and a copy of `data` (a pointer block, may be null;
// the caller keeps it), in one command sequence named
// "0x1B9B00kVNCVInsertSequenceStringKey": 0, or 2 when no sequence can be
// begun, or the first failing step's result, told with
// "0x1B9B00kVNCVErrorInsertSequenceFailed". 0 when no attribute can be
// made.
int32_t InsertDataTagAtFocus(const TextFocus& focus, const tagDataRec& tag, const uint8_t* data);

// Selects start..start + length of `story` through the text-selection
// interface of `textTarget` (a caret at start when length is 0). Nothing
// when `select` is 0 or the interface is missing.
void SelectStoryRange(const IPMUnknown* textTarget, int16_t select, ITextModel* story, int32_t start, int32_t length,
                      int32_t scroll);

// The merge engine's first-on tracker on `db`'s document, current while
// the scope lives; each pass is begun with its counter cleared and its flag
// set (0 the first pass, 1 the second), and the end clears both globals.
class FirstOnPasses {
public:
    explicit FirstOnPasses(IDataBase* db);
    ~FirstOnPasses();
    FirstOnPasses(const FirstOnPasses&) = delete;
    FirstOnPasses& operator=(const FirstOnPasses&) = delete;
    void Begin(uint8_t pass);
    // True when the pass just run deferred first-on links to a second one.
    bool SecondWanted() const;
};

// Pulls record data into start..start + length of `story` with `callback`
// inside a command sequence named `sequenceName`: the first pass, then a
// second one only when the first counted first-on links. A first-on
// tracker on the story's document is current for the passes. Answers the
// range's length after the pull.
int32_t PullRangeInTwoPasses(ITextModel* story, StoryWalkCallback* callback, const PMString& sequenceName,
                             int32_t start, int32_t length);

// After a merge of the selection: when the pull raised the merge engine's
// recompose flag (the merge clears it before), the document of `db` is
// brought up to date, its composition damaged from the start and refreshed
// (`recompose` 0, the text suite's way) or recomposed whole (1, the table
// and frame suites'), and the flag is cleared.
void RefreshMergedDocument(IDataBase* db, int16_t recompose);

// The name of a key change's sequence: "Change Sequence Numbers" in the
// Corvane mode, "Change Keys" in the Vendora mode.
PMString KeyChangeSequenceName();
// The alert of a new key longer than a link's key field.
inline constexpr const char* kKeyTooLongKey = "0x1B9B00kVNCVErrorChangeKeysKeyTooLong";

// The merge runs' progress bars begin at this many characters.
inline constexpr int32_t kSuiteProgressThreshold = 1024;

}  // namespace suites
