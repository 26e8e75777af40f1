// The section commands: new, modify, delete (ISectionCmdData). Sections stay
// in page order, each starting at a document page, the first at the first
// page.
#include <algorithm>

#include "CommandSupport.h"
#include "ISectionCmdData.h"
#include "PlugInRegistration.h"

namespace host::layout {
namespace {

// Each command changes a copy of the document's section list and writes it back in one call after
// its checks, so a refused command leaves the list as it was. One template serves all three
// operations, chosen by its parameter. Start pages are turned into positions among the document
// pages, and these positions are what the order checks compare. StyleOK accepts the style IDs from
// the first to the last numbering boss, both included.
bool StyleOK(ClassID style) { return style.Get() >= kArabicNumberingBoss.Get() && style.Get() <= kLowerLetterNumberingBoss.Get(); }

// A start number must be one a page can show.
constexpr int32_t kMaxStartNumber = 999999;

// The start number is checked only when numbering is not automatic, so 0 passes with autoNumber
// and fails without it.
bool SettingsOK(const SectionSettings& s) {
    return StyleOK(s.style) && (s.autoNumber || (s.startNumber >= 1 && s.startNumber <= kMaxStartNumber));
}

// The result is the place in document order, or -1 for a page that is not in the list, which the
// callers use to refuse it.
int32_t PageIndex(const std::vector<UID>& pages, UID page) {
    auto it = std::find(pages.begin(), pages.end(), page);
    return it == pages.end() ? -1 : static_cast<int32_t>(it - pages.begin());
}

// It works on its own copy, so the command data keeps its strings as they were.
SectionSettings Plain(SectionSettings s) {
    s.prefix.SetTranslatable(false);
    s.marker.SetTranslatable(false);
    return s;
}

enum class SectionOp { kNew, kModify, kDelete };

template <SectionOp kOp>
class SectionCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override {
        return PMString(kOp == SectionOp::kNew ? "New Section" : kOp == SectionOp::kModify ? "Section Options"
                                                                                           : "Delete Section");
    }

    void Do() override {
        IDataBase* db = GetTarget();
        InterfacePtr<ISectionCmdData> data(this, IID_ISECTIONCMDDATA);
        Held<SectionListImpl> list(db, db ? db->GetRootUID() : kInvalidUID, IID_ISECTIONLIST);
        if (!data || !list) return Fail();
        std::vector<SectionSettings> sections = list->Sections();
        const std::vector<UID> pages = DocumentPages(db);
        const SectionSettings settings = Plain(data->GetSettings());
        const int32_t index = data->GetIndex();
        const auto count = static_cast<int32_t>(sections.size());
        if (kOp == SectionOp::kDelete) {
            // Index 0 is refused because the first section has to stay at the first page.
            if (index <= 0 || index >= count) return Fail();
            sections.erase(sections.begin() + index);
        } else if (kOp == SectionOp::kModify) {
            if (index < 0 || index >= count || !SettingsOK(settings)) return Fail();
            SectionSettings next = settings;
            // The first section is held at the first page, whatever start page the data gives.
            if (index == 0) next.startPage = pages.front();
            const int32_t at = PageIndex(pages, next.startPage);
            const int32_t low = index > 0 ? PageIndex(pages, sections[static_cast<std::size_t>(index - 1)].startPage) : -1;
            const int32_t high = index + 1 < count ? PageIndex(pages, sections[static_cast<std::size_t>(index + 1)].startPage)
                                                   : static_cast<int32_t>(pages.size());
            // A section must stay strictly between its neighbours. With ten pages and sections at
            // 0, 4 and 7, the middle one may start at 1 to 6, and the last one at 5 to 9, where
            // `high` is the page count.
            if (at < 0 || (index > 0 && at <= low) || at >= high) return Fail();
            sections[static_cast<std::size_t>(index)] = next;
        } else {
            const int32_t at = PageIndex(pages, settings.startPage);
            if (at < 0 || !SettingsOK(settings)) return Fail();
            auto same = std::find_if(sections.begin(), sections.end(),
                                     [&](const SectionSettings& s) { return s.startPage == settings.startPage; });
            // A page can start only one section, so a new one at the same page replaces the old
            // settings.
            if (same != sections.end()) {
                *same = settings;
            } else {
                auto after = std::find_if(sections.begin(), sections.end(),
                                          [&](const SectionSettings& s) { return PageIndex(pages, s.startPage) > at; });
                // It goes before the first section that starts later: with sections at 0, 4 and 7,
                // a new one at 5 lands before 7. If none starts later, it is added at the end.
                sections.insert(after, settings);
            }
        }
        list->SetSections(std::move(sections));
    }
    // Do and DoNotify both work on this target, which is taken from the item list's database.
    void SetUpTarget() override { SetTarget(GetItemList().GetDataBase()); }
    void DoNotify() override { NotifyChanged(this, GetTarget(), {}, IID_ISECTIONLIST); }
};

using NewSectionCmd = SectionCmd<SectionOp::kNew>;
using ModifySectionCmd = SectionCmd<SectionOp::kModify>;
using DeleteSectionCmd = SectionCmd<SectionOp::kDelete>;

// Each alias is registered on its own, so the operation follows from which command is created and
// not from its data.
REGISTER_IMPLEMENTATION(NewSectionCmd, kNewSectionCmdImpl.Get());
REGISTER_IMPLEMENTATION(ModifySectionCmd, kModifySectionCmdImpl.Get());
REGISTER_IMPLEMENTATION(DeleteSectionCmd, kDeleteSectionCmdImpl.Get());

}  // namespace
}  // namespace host::layout
