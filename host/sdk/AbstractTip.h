// Tool tips: a widget boss may carry ITip (a plug-in's class declared in its
// resources); the text it answers is what the tip shows for the pointer at
// `where` (the widget's coordinates); an empty text shows no tip.
#pragma once

#include "CPMUnknown.h"
#include "DrawingConstants.h"
#include "PMPoint.h"
#include "PMString.h"

class ITip : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITIP;
    virtual PMString GetTipText(const PMPoint& where) = 0;
};

class AbstractTip : public CPMUnknown<ITip> {
public:
    using CPMUnknown::CPMUnknown;
};
