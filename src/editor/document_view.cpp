#include "editor/document_view.h"
