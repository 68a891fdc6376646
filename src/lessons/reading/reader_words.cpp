#include "lessons/reading/reader_words.h"

namespace lumora::lessons {

TReaderWordList::TReaderWordList(ui::TComponent*, ui::TLayout* layoutVocs, editor::TDocumentView* docRead)
    : FLayout(layoutVocs), FDocRead(docRead)
{
}

TReaderWordList::~TReaderWordList() = default;

void TReaderWordList::LoadChapterWords(database::TODFObj* book, int record)
{
    FBook = book;
    FRecord = record;
    FWordModified = false;
}

bool TReaderWordList::SaveChapterWords()
{
    return true;
}

void TReaderWordList::ClearWords()
{
    FWordModified = false;
}

bool TReaderWordList::HasRows() const
{
    return false;
}

void TReaderWordList::SetReadOnly(bool value)
{
    FReadOnly = value;
}

void TReaderWordList::docReadTextClick() {}

void TReaderWordList::docReadLongPressed() {}

} // namespace lumora::lessons
