#pragma once
// The configuration entries of the study modules: what a frame or page reads when it is set
// up and writes when it is freed, so that the learner comes back to where they left off.
//
//   key                                   value                                  default
//   "VocabularyFilename"                  name of the current user word list     "user"
//   "VocabularyPictures"                  picture subject shown last             0
//   "Grammar"                             grammar unit shown last (1 to 151)     1
//   "ABCGrammar"                          beginner grammar lesson (1 to 60)      1
//   <course name> + " Level"              last level of that listening course    1
//   <course name> + " Unit"               last unit row of that course           0
//   "Pronunciations"                      last pronunciation unit                0
//   "SpeakPhraseIndex"                    last phrase lesson                     1
//   "SpeakDialogIndex"                    last dialogue unit                     1
//   "SpeakingDialog"                      file of the last server dialogue       empty
//   "Conversation"                        advanced conversations' chapter        1
//   "Writing"                             lessons page: selected row + 1         1
//   "CommonErrors"                        common-errors page: selected row       1
//   "Essays"                              record of the essay shown last         0
//   "ReadBook", "ReadChapter",            the reader's book, chapter, position   empty, 0, 0,
//   "ReadIndex", "ReadFontSize"           and font size                          "0"
//
// The entries live in the data module's configuration file (TLMDataObj::ConfigFilename);
// without a data module every read gives its default and every write fails.
//
// A number read back is data like any other: a record or row it names is used only when it
// lies in the range the caller has (ReadModuleIntInRange), so a stale or edited entry never
// moves a table to a record that is not there.
//
// Main thread only (the configuration file's rule). Nothing throws.

#include <QString>

namespace lumora::lessons {

inline constexpr const char* kKeyVocabularyFilename = "VocabularyFilename";
inline constexpr const char* kKeyVocabularyPictures = "VocabularyPictures";
inline constexpr const char* kKeyGrammar = "Grammar";
inline constexpr const char* kKeyABCGrammar = "ABCGrammar";
inline constexpr const char* kKeyPronunciations = "Pronunciations";
inline constexpr const char* kKeySpeakPhraseIndex = "SpeakPhraseIndex";
inline constexpr const char* kKeySpeakDialogIndex = "SpeakDialogIndex";
inline constexpr const char* kKeySpeakingDialog = "SpeakingDialog";
inline constexpr const char* kKeyConversation = "Conversation";
inline constexpr const char* kKeyWriting = "Writing";
inline constexpr const char* kKeyCommonErrors = "CommonErrors";
inline constexpr const char* kKeyEssays = "Essays";
inline constexpr const char* kKeyReadBook = "ReadBook";
inline constexpr const char* kKeyReadChapter = "ReadChapter";
inline constexpr const char* kKeyReadIndex = "ReadIndex";
inline constexpr const char* kKeyReadFontSize = "ReadFontSize";

// The keys of one listening course; empty when the course name cannot be part of a key
// (it must be a plain name without "=": plain_name.h), and the caller then keeps nothing.
QString CourseLevelKey(const QString& courseName);
QString CourseUnitKey(const QString& courseName);

// The data module's configuration file, empty without a data module.
QString ModuleConfigFile();

// An empty key reads as the default and is never written.
QString ReadModuleString(const QString& key, const QString& defaultValue);
int ReadModuleInt(const QString& key, int defaultValue);
// The value when it lies in first..last, else the default: the range is what the caller's
// data holds (1..RecCount for a record, 0..Count - 1 for a row). The default itself is not
// checked: with no data at all the caller has nothing to show anyway.
int ReadModuleIntInRange(const QString& key, int defaultValue, int first, int last);
// False when nothing was written (no data module, an empty key or a refused value).
bool WriteModuleString(const QString& key, const QString& value);
bool WriteModuleInt(const QString& key, int value);

} // namespace lumora::lessons
