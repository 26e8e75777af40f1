// DriverDialogs: opening the driver's own dialogs from its 'VIEW'
// resources (the build's prefix, the host's user-interface locale).
#pragma once

#include <cstdint>
#include <string>

#include "DriverBuild.h"
#include "IDs.h"
#include "PMString.h"
#include "ResourceLocator.h"

class IDialog;

// A widget of the driver's dialogs: its offset from the build's prefix.
inline WidgetID DriverWidget(uint32_t offset) { return WidgetID{kDriverBuild.prefix + offset}; }
// Text shown as it stands (a path, a name, a number), from UTF-8.
inline PMString UntranslatedText(const std::string& utf8) {
    return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate);
}

ResourceLocator DriverViewSpec(int32_t rsrcID);
// Creates and opens dialog `rsrcID` (kind 0 modal, 1 not modal); true when
// it was opened, false without a session or when it cannot be created.
bool OpenDriverDialog(int32_t rsrcID, int32_t kind);
// The same, answering the dialog with one reference for the caller (null
// when none was made).
IDialog* OpenDriverDialogRef(int32_t rsrcID, int32_t kind);
// A dialog with panels, made by the dialog creator of `creatorClass`: its
// panel switch `switchWidget` gets the panels of `service` and shows
// `firstPanel`; with `wait` a modeless dialog is run until it closes. True
// when it was opened.
bool OpenDialogOnPanel(ClassID creatorClass, WidgetID switchWidget, ServiceID service, WidgetID firstPanel, bool wait);
