// ITextUtils: making the commands that create and remove stories, move
// text between stories, add styles and font families (on the session).
//
// Contract: every Build call answers a new command with one reference, or
// null when its database is not an open document; the caller processes it
// (CmdUtils::ProcessCommand answers 0 on success) and, where said, reads
// the result from the command's item list. Every command is one undo step.
// A command whose objects are gone by the time it runs, or whose data is
// refused as each call says, fails with the global error code 1 and
// changes nothing.
#pragma once

#include <cstdint>

#include "AttributeBossList.h"
#include "HostConstants.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDList.h"
#include "UIDRef.h"

class ITextUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTUTILS;

    // A new, empty story (its text is the final mark alone, with the root
    // styles), appended to the document's story list; afterwards the item
    // list holds it. The story is in no frame until one shows it.
    virtual ICommand* BuildNewStoryCmd(IDataBase* document) = 0;
    // Deletes the stories (and the items anchored in them) and takes them
    // off the story list.
    virtual ICommand* BuildDeleteStoryCmd(const UIDList& stories) = 0;
    // Puts a copy of [sourceStart, sourceStart + sourceLength) of `source`,
    // with its formatting and without moving any anchored item, in place of
    // [targetStart, targetStart + targetLength) of `target`; both ranges
    // are shortened to end before their story's final mark. The source
    // story is left unchanged. Both stories belong to one document.
    virtual ICommand* BuildMoveTextCmd(const UIDRef& source, int32_t sourceStart, int32_t sourceLength,
                                       const UIDRef& target, int32_t targetStart, int32_t targetLength) = 0;
    // A new style named `name`, based on `basedOn` (kInvalidUID: the root
    // style of its kind) and setting `attributes`; afterwards the item list
    // holds it. Refused: an empty or taken name, a base of the other kind,
    // and for a character style any paragraph attribute.
    virtual ICommand* BuildNewStyleCmd(IDataBase* document, const PMString& name, bool paragraph, UID basedOn,
                                       const AttributeBossList& attributes) = 0;
    // Adds the font family `name` to the document's font families, unless
    // the list holds it already; afterwards the item list holds the
    // family. Refused: an empty name.
    virtual ICommand* BuildAddFontFamilyCmd(IDataBase* document, const PMString& name) = 0;
};
