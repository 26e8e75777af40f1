// Tessary's menu actions (TessaryActionComponent.cpp).
#pragma once

#include "TessaryIDs.h"

// Registers the actions and puts them into the menu "Item Groups"; again
// at a later start-up it adds nothing twice.
void InstallTessaryMenu();
