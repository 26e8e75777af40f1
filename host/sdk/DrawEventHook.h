// DrawEventHook: the four points per page item at which a renderer asks
// whether and how to draw, in this order: BeforeItem; DrawItem (false skips
// the item); DrawItemData (false draws the item without its data: its
// picture or text); the item's content; AfterItem (also for a skipped
// item). The draw-event dispatcher of the PDF export answers through this;
// the default answers "draw".
//
// Around each top-level item (outside its saved graphics state, in the
// page's space) the walk also calls BeforeTopLevelItem and
// AfterTopLevelItem, and EndOfPage when a page's items are drawn: the
// points where a PDF export gathers items into form XObjects.
#pragma once

#include "UID.h"

class IDataBase;

class DrawEventHook {
public:
    virtual ~DrawEventHook() = default;
    virtual void BeforeItem(IDataBase*, UID) {}
    virtual bool DrawItem(IDataBase*, UID) { return true; }
    virtual bool DrawItemData(IDataBase*, UID) { return true; }
    virtual void AfterItem(IDataBase*, UID) {}
    virtual void BeforeTopLevelItem(IDataBase*, UID) {}
    virtual void AfterTopLevelItem(IDataBase*, UID) {}
    virtual void EndOfPage(IDataBase*, UID) {}
};
