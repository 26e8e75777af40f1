// The font box of an output job: a sample of every font the merged
// document uses in one text frame on the layer "CV_Font_Layer" of a spread
// added at the end, exported as the EPS file "CVfontbox.eps" in
// "TempFiles" so that the driver's font-list request (572) can take the
// embedded fonts out of it and remove the page again.
#pragma once

// Installs the font box and the EPS font reader as the driver request's
// steps (RequestHooks().fontBox and .readEPSFonts); at start-up.
void InstallFontBoxHooks();
