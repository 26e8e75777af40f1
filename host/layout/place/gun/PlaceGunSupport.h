// What the place command and the clicks of the place gun share.
#pragma once

#include "Command.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "PMPoint.h"

namespace host::place {

// The spread layer of the document's active layer on the spread whose
// pages hold the pasteboard point (else the nearest spread); kInvalidUID
// when the document has no spread.
UID LayerUnderPoint(IDataBase* db, const PMPoint& point);
// Whether a click can put an item into `frame`: a frame of `db` that is not
// locked.
bool CanTakeGunItem(const IDataBase* db, UID frame);

// A command of the placing: named "Place", on the database of its item
// list.
class PlacingCommand : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Place"); }
    void SetUpTarget() override { SetTarget(GetItemList().GetDataBase()); }
};

// Runs one step of the host's placing inside the place command. Answers
// true to go on. An observer that set the global error code while the step
// told of its change stops the placing: the code is cleared and the step's
// change stays (false, with no error). A step that failed leaves the code
// set (false).
bool RunPlacingStep(ICommand* step);

}  // namespace host::place
