#pragma once
// The picture and text-drawing functions of formulas: scaling pictures and image entries,
// reading a picture from a resource pack, a picture's size and the opacity of a pixel, and
// drawing or measuring text in the font of a label, text field or bitmap-font object. They are
// installed in the formula function table by RegisterPictureFunctions, once at start-up.
//
// A picture a function makes is held by the scene's object manager under a handle, the number
// the function gives (0 for none), which the drawing and freeing commands take; the scene frees
// what is left when it is emptied. No picture above 8192 pixels on a side is made.

namespace lumora::scene {

// Installs the functions by their table names; calling it again is harmless.
void RegisterPictureFunctions();

} // namespace lumora::scene
