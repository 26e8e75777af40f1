#include "core/PrefsSeam.h"

EnginePreferences& EnginePrefs() {
    static EnginePreferences preferences;
    return preferences;
}
