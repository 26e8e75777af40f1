// A new document's layout, and the swatches every document has.
#include <algorithm>

#include "LayoutModel.h"

namespace host::layout {
namespace {

// Marked as not to be translated, so a name such as "Black" is the same text in any user interface
// language and can be found again by name.
PMString Plain(const char16_t* text) { return PMString(std::u16string_view(text), PMString::kNoTranslate); }

struct StandardSwatch {
    const char16_t* name;
    ISwatch::Kind kind;
    PMReal c, m, y, k;
};

// The four numbers are ink percentages: Black is 0, 0, 0, 100 and Registration is 100 of each ink.
// New documents get the swatches in this order, and IsStandardSwatchName tests against the same
// table, so an entry added here takes effect in both.
constexpr StandardSwatch kStandardSwatches[] = {
    {u"None", ISwatch::kNone, 0, 0, 0, 0},
    {u"Registration", ISwatch::kRegistration, 100, 100, 100, 100},
    {u"Paper", ISwatch::kPaper, 0, 0, 0, 0},
    {u"Black", ISwatch::kProcess, 0, 0, 0, 100},
    {u"Cyan", ISwatch::kProcess, 100, 0, 0, 0},
    {u"Magenta", ISwatch::kProcess, 0, 100, 0, 0},
    {u"Yellow", ISwatch::kProcess, 0, 0, 100, 0},
};

// A swatch of another document is the swatch of the same name here; one is
// made when there is none.
std::optional<UID> SwatchByName(IDataBase* src, UID uid, IDataBase* dst) {
    // The two kinds of empty answer differ: nullopt says that the object is no swatch and this
    // hook has nothing to say, while kInvalidUID says that it is a swatch but could not be read or
    // placed.
    if (src->GetClass(uid) != kSwatchBoss) return std::nullopt;
    InterfacePtr<ISwatch> swatch = Query<ISwatch>(src, uid);
    if (!swatch) return kInvalidUID;
    InterfacePtr<ISwatchList> list = Query<ISwatchList>(dst, WorkspaceOf(dst));
    if (!list) return kInvalidUID;
    // The name alone decides. A "Red" of 0, 100, 100, 0 from the source becomes the "Red" already
    // here, even if that one has other ink values.
    if (UID found = list->FindSwatch(swatch->GetName()); found.IsValid()) return found;
    PMReal c, m, y, k;
    swatch->GetCMYK(&c, &m, &y, &k);
    return CreateSwatch(dst, swatch->GetName(), swatch->GetKind(), c, m, y, k, swatch->GetTint());
}

// Exists for its initializer, which registers the hook while static objects are being set up; the
// comma expression then yields true for the constant.
[[maybe_unused]] const bool kSwatchHookAdded = (AddForeignReferenceHook(SwatchByName), true);

}  // namespace

bool IsStandardSwatchName(const PMString& name) {
    // An exact comparison of the UTF-16 text, so "black" in lower case is not a standard name.
    return std::any_of(std::begin(kStandardSwatches), std::end(kStandardSwatches),
                       [&](const StandardSwatch& s) { return name.UTF16() == s.name; });
}

UID CreateSwatch(IDataBase* db, const PMString& name, ISwatch::Kind kind, PMReal c, PMReal m, PMReal y, PMReal k,
                 PMReal tint, const PMReal* rgb) {
    // The list is looked up before an ID is taken, so a database without one gets no swatch that
    // nothing lists.
    Held<SwatchListImpl> list(db, WorkspaceOf(db), IID_ISWATCHLIST);
    if (!list) return kInvalidUID;
    const UID swatch = db->NewUID(kSwatchBoss);
    Held<SwatchImpl> impl(db, swatch, IID_ISWATCH);
    if (!impl) return kInvalidUID;
    // A copy, so that turning translation off does not reach the name the caller passed.
    PMString plain = name;
    plain.SetTranslatable(false);
    impl->Set(plain, kind, c, m, y, k, tint);
    // A null pointer means that no RGB values are given; otherwise it must point to three of them.
    if (rgb) impl->SetRGB(rgb[0], rgb[1], rgb[2]);
    list->List().Insert(list.get(), swatch, -1);
    return swatch;
}

bool BuildDocumentBase(IDataBase* db, const NewDocumentSettings& settings, std::string* error) {
    auto fail = [&](const char* what) {
        // The message is optional: a caller that passes null still gets the false result.
        if (error) *error = what;
        return false;
    };
    // The upper limit of 15552 points is 216 inches at 72 points to the inch. Both limits are
    // themselves allowed.
    if (!(settings.pageWidth >= 1 && settings.pageWidth <= 15552 && settings.pageHeight >= 1 &&
          settings.pageHeight <= 15552)) {
        return fail("the page size is outside 1 to 15552 points");
    }
    // Just the upper limits are tested here. Zero or negative counts pass and are raised to 1
    // where they are used.
    if (settings.pageCount > 9999 || settings.pagesPerSpread > 10) return fail("too many pages");
    const UID workspace = WorkspaceOf(db);
    Held<PageSetupPrefsImpl> setup(db, workspace, IID_IPAGESETUPPREFS);
    if (!setup) return fail("the document has no page set-up");
    setup->Set(settings.pageWidth, settings.pageHeight, std::max<int32_t>(1, settings.pagesPerSpread));
    for (const StandardSwatch& s : kStandardSwatches) {
        if (!CreateSwatch(db, Plain(s.name), s.kind, s.c, s.m, s.y, s.k, 100).IsValid()) {
            return fail("the document's swatches cannot be made");
        }
    }
    // The pages layer has an empty name and is made before "Layer 1", which BuildNewDocument adds
    // once this function has succeeded.
    if (!CreateDocumentLayer(db, Plain(u""), -1, true).IsValid()) return fail("the pages layer cannot be made");
    return true;
}

bool BuildNewDocument(IDataBase* db, const NewDocumentSettings& settings, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = what;
        return false;
    };
    if (!BuildDocumentBase(db, settings, error)) return false;
    const int32_t perSpread = std::max<int32_t>(1, settings.pagesPerSpread);
    const int32_t pageCount = std::max<int32_t>(1, settings.pageCount);
    const UID layer = CreateDocumentLayer(db, Plain(u"Layer 1"), -1);
    if (!layer.IsValid()) return fail("the first layer cannot be made");
    // The active layer is a convenience: a document without a layer list is still built, whereas a
    // missing section list below is a failure.
    if (Held<LayerListImpl> layers(db, db->GetRootUID(), IID_ILAYERLIST); layers) layers->SetActiveLayer(layer);

    const UID master = CreateSpread(db, true, -1);
    Held<MasterSpreadImpl> naming(db, master, IID_IMASTERSPREAD);
    if (!naming) return fail("the master spread cannot be made");
    naming->Set(Plain(u"Master"), Plain(u"A"), kInvalidUID);
    // The master gets as many pages as a full spread, so that each position in a spread has a
    // master page to match.
    for (int32_t i = 0; i < perSpread; ++i) {
        if (!CreatePage(db, master, -1, settings.pageWidth, settings.pageHeight).IsValid()) {
            return fail("the master pages cannot be made");
        }
    }
    // The count runs on across spreads, so the last one may be short: 5 pages at 2 to a spread
    // give spreads of 2, 2 and 1.
    for (int32_t made = 0; made < pageCount;) {
        const UID spread = CreateSpread(db, false, -1);
        if (!spread.IsValid()) return fail("a spread cannot be made");
        for (int32_t i = 0; i < perSpread && made < pageCount; ++i, ++made) {
            const UID page = CreatePage(db, spread, -1, settings.pageWidth, settings.pageHeight);
            Held<PageMasterImpl> applied(db, page, IID_IPAGEMASTER);
            if (!applied) return fail("a page cannot be made");
            // The position in the spread picks the master page: the second page of a spread gets
            // index 1. The index stays below the number of master pages made above.
            applied->SetMaster(master, i);
        }
    }
    Held<SectionListImpl> sections(db, db->GetRootUID(), IID_ISECTIONLIST);
    if (!sections) return fail("the document has no section list");
    SectionSettings first;
    // Taking the front is valid because at least one page has been made: pageCount was raised to 1
    // or more and a failed page returns early.
    first.startPage = DocumentPages(db).front();
    first.prefix.SetTranslatable(false);
    first.marker.SetTranslatable(false);
    sections->SetSections({first});
    return true;
}

}  // namespace host::layout
