#pragma once
// The books of the reading module: the book table in the Books folder, the check that tells a
// usable book from any other table, and the server's book list.

namespace lumora::lessons {
} // namespace lumora::lessons
