#include "lessons/reading/book_files.h"

namespace lumora::lessons {
} // namespace lumora::lessons
