// The session's object model: the names of the classes a print workflow
// reads in its markers.
#include "CPMUnknown.h"
#include "IObjectModel.h"
#include "PlugInRegistration.h"

namespace {

inline constexpr ImplementationID kObjectModelImpl{0x7F4417};

class ClassNames : public CPMUnknown<IObjectModel> {
public:
    using CPMUnknown::CPMUnknown;

    // Scans the fixed table for the number: 551 gives "kFrameItemBoss", while an ID outside the
    // table gives an empty string, which callers must expect. The names are marked kNoTranslate
    // because they are identifiers, not text for the user interface.
    PMString GetClassName(ClassID cls) const override {
        static const struct {
            uint32_t id;
            const char* name;
        } kNames[] = {{551, "kFrameItemBoss"},      {610, "kInlineBoss"},        {611, "kMultiColumnItemBoss"},
                      {1295, "kPageBoss"},          {5890, "kImageItem"},        {9473, "kPlacedPDFItemBoss"},
                      {25089, "kSplineItemBoss"},   {26113, "kEPSItem"},         {45848, "kTOPFrameItemBoss"}};
        // The table is short enough for a linear scan, so its rows need no particular order.
        for (const auto& n : kNames)
            if (n.id == cls.Get()) return PMString(n.name, PMString::kNoTranslate);
        return {};
    }
};

REGISTER_IMPLEMENTATION(ClassNames, kObjectModelImpl.Get());

}  // namespace
