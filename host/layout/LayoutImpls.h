// The host's persistent layout implementations, as the layout model sees
// them: each reads through its SDK interface and has setters that only the
// model (the commands, document set-up and the layout description) calls.
// Every setter marks its object changed before it changes anything.
//
// One header per concept; this one gathers them for the model.
#pragma once

#include "HierarchyImpl.h"
#include "GeometryImpls.h"
#include "LayoutLists.h"
#include "LayerImpls.h"
#include "MasterSpreadImpls.h"
#include "SectionListImpl.h"
#include "PageSetupPrefsImpl.h"
#include "PageItemSettings.h"
#include "GraphicStyleImpl.h"
#include "SwatchImpls.h"
