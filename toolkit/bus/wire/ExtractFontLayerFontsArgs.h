// The arguments of selector 572, ExtractFontLayerFonts: a driver asks the
// merge plug-in to write the fonts of the font layer's EPS file into a
// folder, and is answered later with 402.
#pragma once

#include <cstdint>

#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"
#include "bus/ModuleArgsRecord.h"

struct ExtractFontLayerFontsArgs {
    UIDRef* document = nullptr;             // a1
    const char* folder = nullptr;           // a2: C string
    K2Vector<PMString>* fontFiles = nullptr;  // a3: plain file names, appended to
    const PMString* text = nullptr;         // a4: both empty starts a new font list
    const uint8_t* showProgress = nullptr;  // a5: null means 1

    void Put(ModuleArgsRecord& args) const {
        args.param[0] = document;
        args.param[1] = const_cast<char*>(folder);
        args.param[2] = fontFiles;
        args.param[3] = const_cast<PMString*>(text);
        args.param[4] = const_cast<uint8_t*>(showProgress);
    }
    static ExtractFontLayerFontsArgs From(const ModuleArgsRecord* args) {
        ExtractFontLayerFontsArgs a;
        if (!args) return a;
        a.document = static_cast<UIDRef*>(args->param[0]);
        a.folder = static_cast<const char*>(args->param[1]);
        a.fontFiles = static_cast<K2Vector<PMString>*>(args->param[2]);
        a.text = static_cast<const PMString*>(args->param[3]);
        a.showProgress = static_cast<const uint8_t*>(args->param[4]);
        return a;
    }
};
