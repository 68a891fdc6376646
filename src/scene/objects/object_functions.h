#pragma once
// The formula language's functions that reach into the running scene: finding, testing and
// copying objects, list items, moving objects on lines and paths, animator values, questions
// to the host, cursors, and label text queries.

namespace lumora::scene {

// Installs the functions in the formula language's function table (once, at start-up).
void RegisterObjectFunctions();

} // namespace lumora::scene
