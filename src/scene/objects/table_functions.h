#pragma once
// The formula language's functions over a database object's table and a sound player: seek
// and find records, read the current record's memo fields as text, picture, data block or
// size, put a memo picture into an image entry, make an empty copy of the table, and load a
// sound from a file or a memo field.

namespace lumora::scene {

// Installs the functions in the language's function table; once, at start-up.
void RegisterTableFunctions();

} // namespace lumora::scene
