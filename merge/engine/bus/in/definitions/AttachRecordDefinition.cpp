/*
 * Makes a record definition current, found by name in the loaded set or taken from the data a
 * document carries, and writes its name into the document's settings. AttachRecordDefinition
 * chooses between AttachNamed and AttachCarried; both end by loading the definition with its
 * rules, and the shared tail then looks up the current definition to load its translation tables.
 * A failed write of the document's settings raises an alert but does not fail the attach.
 */
#include "engine/bus/in/definitions/AttachRecordDefinition.h"

#include <algorithm>
#include <cstring>

#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "core/prefs/AppPrefs.h"
#include "core/actions/ActionDispatch.h"
#include "engine/bus/in/BusLinkValues.h"
#include "engine/run/prepare/OutputSourceEngine.h"
#include "links/AttachedData.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngineGlobals.h"

namespace {

constexpr int16_t kNoDocumentDefinition = -6003;
constexpr int16_t kNoDocument = -6005;
constexpr int16_t kTranslationTable = -6011;
constexpr uint8_t kNameLimit = 31;
constexpr int32_t kBuiltInDefinitionMessage = 18;

bool IsGiven(const UIDRef& ref) { return ref.GetDataBase() && ref.GetUID().IsValid(); }

// The C string becomes a length-prefixed name. 31 characters fit behind the length byte; with a
// 32nd, strnlen returns 32 and the name is refused, not cut, since a cut name could match another
// definition.
int16_t AttachNamed(const UIDRef& document, const char* text) {
    const std::size_t length = ::strnlen(text, kNameLimit + 1);
    if (length > kNameLimit) return kBusNoDefinition;
    uint8_t name[32] = {static_cast<uint8_t>(length)};
    std::memcpy(name + 1, text, length);
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(name, &definition, 0) != 0 || !definition) return kBusNoDefinition;
    LoadRecordDefinitionAndRules(name);
    if (IsGiven(document) && !NameDefinitionInDocument(document, name)) ShowErrorAlertCStr(kSavingSlugError);
    return 0;
}

// The name a carried definition goes into the set under: its own, or the
// built-in definition's when documents carry that one.
void InstallName(const uint8_t* carriedName, uint8_t* installName) {
    PStr255 text{};
    if (AppPrefs().documentCarriesDefinition)
        GetMessagePStr(text, kBuiltInDefinitionMessage);
    else
        std::memcpy(text, carriedName, carriedName[0] + 1u);
    std::memset(installName, 0, 32);
    // The message text has room for 255 characters, so it is cut to the 31 that fit behind the
    // length byte of the 32-byte name.
    const uint8_t length = std::min<uint8_t>(text[0], kNameLimit);
    installName[0] = length;
    std::memcpy(installName + 1, text + 1, length);
}

// The definition the document carries, taken into the set and made current.
int16_t AttachCarried(const UIDRef& document) {
    MemHandle carried = nullptr;
    if (GetDocumentAttachedData(document, 1, &carried, MergeModuleMode) != 1 || !carried) {
        // A handle may be set even when the answer is not 1, so it is freed on this path too.
        if (carried) DisposeHandle(carried);
        return kNoDocumentDefinition;
    }
    uint8_t carriedName[32] = {}, installName[32] = {};
    int16_t status = LoadRecordDefinitionForDocument(carried, 0, carriedName, 0);
    // A load that succeeds but yields an empty name counts as no definition.
    if (status == 0 && carriedName[0] == 0) status = kNoDocumentDefinition;
    if (status == 0) {
        InstallName(carriedName, installName);
        // The document is given the carried name, while the set uses the install name; the two can
        // differ when the built-in name is used.
        if (!NameDefinitionInDocument(document, carriedName)) ShowErrorAlertCStr(kSavingSlugError);
        status = LoadRecordDefinitionSlug(carriedName, installName, carried, 0, 0);
    }
    DisposeHandle(carried);
    if (status != 0) return kNoDocumentDefinition;
    LoadRecordDefinitionAndRules(installName);
    return 0;
}

}  // namespace

bool NameDefinitionInDocument(const UIDRef& document, const uint8_t* name) {
    DocumentSettingsRecord settings{};
    // The stored settings are read first, so that the write at the end changes the name and keeps
    // the other fields.
    SetDocumentAttachedData(document, 1, &settings, MergeModuleMode);
    std::memset(settings.definitionName, 0, sizeof settings.definitionName);
    const uint8_t length = std::min<uint8_t>(name[0], sizeof settings.definitionName - 1);
    settings.definitionName[0] = length;
    std::memcpy(settings.definitionName + 1, name + 1, length);
    return SetDocumentAttachedData(document, 2, &settings, MergeModuleMode) == 1;
}

int16_t AttachRecordDefinition(const UIDRef& document, const uint8_t* name, bool reapply) {
    const char* text = reinterpret_cast<const char*>(name);
    int16_t status = 0;
    if (text && text[0] != 0)
        status = AttachNamed(document, text);
    else if (IsGiven(document))
        status = AttachCarried(document);
    else
        return kNoDocument;
    if (status != 0) return status;
    RecordDefinitionsChangedFlag |= 1;

    // Neither helper hands back the definition it loaded, so the current one is looked up here.
    RecordDefinition* current = nullptr;
    if (FindCurrentRecordDefinition(&current, 0) != 0 || !current) return kBusNoDefinition;
    // The definition is already current and marked changed at this point; this error does not undo
    // the attach.
    if (GetOutputSourceEngine().loadTranslationTables(current) != 0) return kTranslationTable;
    if (reapply) {
        LoadRecordDefinitionAndRules(current->name);
        // A named attach can come without a document; the definition is then stored with the front
        // one.
        SaveRecordDefinitionWithDocument(IsGiven(document) ? document : FrontDocumentRef());
    }
    return 0;
}
