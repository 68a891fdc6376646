#pragma once
// The file, array and variable functions of formulas: script files and file searches, byte
// and integer arrays (all through the scene's object manager and its handles), the
// application and global variables by name, "PLATFORMNAME", "STRINGS" and "VALUEOF". They are
// installed in the formula function table by RegisterFileFunctions, once at start-up.
//
// Every name a script gives goes through the object manager's path policy: relative names
// are taken in the scene's folder, and creating, writing and deleting happen only below the
// user's folder; a refused name answers the function's failure value.

namespace lumora::scene {

// Installs the functions by their table names; calling it again is harmless.
void RegisterFileFunctions();

} // namespace lumora::scene
