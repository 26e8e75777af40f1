// PsDrawState: what the drawing of a PostScript writer's open page has set,
// so that the port writes a font, colour or line selection only when it
// differs from the current one, and a gsave only when its grestore has
// something to undo that is not tracked here (a transformation, a clip):
// a pair around nothing, or around selections alone, is never written.
// Selections made inside a gsave that was never written stay current after
// its grestore, and the tracking knows it; a written grestore brings back
// what was current when its gsave was written.
//
// Code the port did not write (insertions, text written through the
// writer's stream) may set anything: after it nothing is taken as known
// until a written grestore (such code keeps its own gsaves and grestores
// in pairs), unless it is DSC comments only. The writer owns the state and resets it
// at each page, so no page relies on what another set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "HostExport.h"

namespace host::ps {

class HOST_API PsDrawState {
public:
    // A new page: nothing known, nothing saved.
    void Reset();
    // Something unknown was written into the page.
    void Forget();
    // A gsave, written by Flush only when needed.
    void Save();
    // Writes the innermost gsave if it waits: before a change that only a
    // grestore undoes.
    void Flush(std::string* out);
    // A grestore; true when it must be written (its gsave was).
    bool Restore();
    // True when `selection` is not the current font (colour, line width
    // and dash), which it then becomes: the caller writes it.
    bool SelectFont(std::string_view selection) { return Select(&Selections::font, selection); }
    bool SelectColor(std::string_view selection) { return Select(&Selections::color, selection); }
    bool SelectLine(std::string_view selection) { return Select(&Selections::line, selection); }

private:
    struct Selections {
        std::string font, color, line;  // empty: not known
    };
    struct Level {
        bool written = false;
        Selections saved;  // current when the gsave was written
    };
    bool Select(std::string Selections::*which, std::string_view selection);

    Selections current_;
    std::vector<Level> levels_;
};

}  // namespace host::ps
