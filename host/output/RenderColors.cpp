#include "RenderColors.h"

#include <algorithm>

#include "ISwatch.h"
#include "LayoutModel.h"

namespace host {

bool SwatchColor(IDataBase* db, UID swatch, PMReal tint, PortColor* color) {
    if (!swatch.IsValid()) return false;
    InterfacePtr<ISwatch> s = layout::Query<ISwatch>(db, swatch, IID_ISWATCH);
    if (!s) return false;
    const PMReal t = std::clamp<PMReal>(tint, 0, 100) / 100 * std::clamp<PMReal>(s->GetTint(), 0, 100) / 100;
    switch (s->GetKind()) {
        case ISwatch::kNone:
            return false;
        case ISwatch::kRegistration:
            // The colorant every plate prints.
            *color = PortColor::CMYK(1, 1, 1, 1);
            color->space = PortColor::kSpot;
            color->tint = t;
            color->name = "All";
            return true;
        case ISwatch::kPaper:
            *color = PortColor::CMYK(0, 0, 0, 0);
            return true;
        case ISwatch::kRGB: {
            // A tint of an RGB colour lies between it and white.
            PMReal r = 0, g = 0, b = 0;
            s->GetRGB(&r, &g, &b);
            const auto tinted = [&](PMReal v) { return 1 - t * (1 - std::clamp<PMReal>(v, 0, 255) / 255); };
            *color = PortColor::RGB(tinted(r), tinted(g), tinted(b));
            return true;
        }
        case ISwatch::kSpot: {
            PMReal c = 0, m = 0, y = 0, k = 0;
            s->GetCMYK(&c, &m, &y, &k);
            *color = PortColor::CMYK(c / 100, m / 100, y / 100, k / 100);
            color->space = PortColor::kSpot;
            color->tint = t;
            color->name = s->GetName().GetUTF8String();
            // "All" and "None" are the colorants of every plate and of none:
            // a spot of that name is kept apart from them.
            if (color->name == "All" || color->name == "None") color->name += " spot";
            return true;
        }
        case ISwatch::kProcess:
        default: {
            PMReal c = 0, m = 0, y = 0, k = 0;
            s->GetCMYK(&c, &m, &y, &k);
            *color = PortColor::CMYK(c / 100 * t, m / 100 * t, y / 100 * t, k / 100 * t);
            return true;
        }
    }
}

}  // namespace host
