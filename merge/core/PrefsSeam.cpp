/*
 * Builds the one view through which the engine reaches the preferences block, and copies a set of
 * defaults into it field by field.
 */
#include "core/PrefsSeam.h"

#include "core/prefs/AppPrefs.h"

EnginePreferencesView& EnginePreferencesView::operator=(const EnginePreferences& values) {
    singleDefinitionMode = values.singleDefinitionMode;
    checkDataFile = values.checkDataFile;
    recordNumberTable = values.recordNumberTable;
    maxIndexFiles = values.maxIndexFiles;
    encodingCheckBytes = values.encodingCheckBytes;
    // Here missingData is a reference to the array, so sizeof gives its full size.
    std::memcpy(missingData, values.missingData, sizeof missingData);
    trimValueSpaces = values.trimValueSpaces;
    return *this;
}

EnginePreferencesView& EnginePrefs() {
    static EnginePreferencesView view{{}, {}, {}, {}, {}, MissingDataTexts(AppPrefs()), {}};
    return view;
}
