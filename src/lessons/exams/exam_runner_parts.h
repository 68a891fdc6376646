#pragma once
// Pieces both exam runners (the normal sheet and the game) build on: the interface pictures
// of the pack and the files the options point at.

#include <QString>

#include <memory>

namespace lumora::base {
class TDibObject;
class TQRTResourceFile;
} // namespace lumora::base

namespace lumora::lessons {

// The nine-patch picture of pack entry `entry` with corners of `capInsets` pixels (none when
// 0); null when the pack has no such picture or it is empty, so the runner paints without it.
std::unique_ptr<base::TDibObject> RunnerPicture(const base::TQRTResourceFile& pack, int entry, int capInsets = 0);

// The program data's bank of level 1, 2 or 3 (A, B, C); empty for another level or without
// the program data folder, so that nothing opens.
QString QABankPath(int level);
// The exam downloaded last, in the User folder; empty without a data module.
QString QADownloadedDesignPath();

// The level line above the exam for a bank of the program data (its letter only for a known
// level) and for a library of the learner.
QString QAStandardLibraryCaption(int level);
QString QAUserLibraryCaption(const QString& libraryFile);

} // namespace lumora::lessons
