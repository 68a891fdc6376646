#pragma once
// Relations between open tables (TODFFile::SetRelation): after this table moves, the related
// table moves to the record whose field of the same name holds this record's value. The
// related table is searched by halving over its positions, so it must be ordered by that
// field (for example through an index on it). Values compare by the field's type: texts by
// character codes, integers by value, reals equal within half a thousandth, dates in
// calendar order with an empty date lowest; truth values, memos and UTF-16 texts never match.
// A chain of relations that leads back to a table already following stops there. Only an
// open table (one of the registry's slots) can be related; once it is closed the relation
// ends, so closing the related table first is safe.

#include "database/odf_file.h"
