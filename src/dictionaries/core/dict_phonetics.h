#pragma once
// The two phonetic glyph maps of dictionary entries: the letters an older phonetic font drew
// as IPA symbols (ConvertOldPhonetic) and back (NewToOldPhonetic). The reverse map takes
// both forms that stored entries hold for "S" (U+222B and U+0283) and for "ơ" (U+0259 and
// U+01DD), so an entry converted one way and back comes back to the old glyphs.
//
// Pure functions: safe from any thread. The document forms apply them to the characters of
// one character format only (format 11, the pronunciation).
//
// LearnerPronunciation turns the IPA that espeak-ng writes for a word (its en-us voice, the
// voice the word sounds are spoken in) into the American notation of learners' dictionaries,
// so the pronunciation shown matches the sound played:
// - a stress mark stands before its syllable, not before the vowel: the consonants before the
//   vowel go with it as far as they make an English onset ("st", "str", "pl", "kj"...), the
//   rest stay with the syllable before (/ˌʌndərˈstænd/, /ədˈmaɪər/);
// - /r/ for /ɹ/, /e/ for /ɛ/, /ər/ and /ɜːr/ for the r-coloured vowels, /ə/ and /ɪ/ for the
//   reduced vowels, /iː/ for a stressed /i/, /ɔː/ for a short /ɔ/, /i/ and /u/ unstressed
//   before another vowel;
// - no flap and no glottal stop: /ɾ/ becomes /t/ or /d/ after the spelling, /ʔn̩/ becomes /tn/;
// - a word of one syllable carries no stress mark; a word with only secondary stress gets a
//   primary one; a word with two primary stresses keeps the last as primary; a secondary
//   stress after the primary one is not marked.
// `spelling` is the written word (it tells a flapped t from a flapped d). Words of a phrase,
// separated by spaces, are converted one by one.

#include <QChar>
#include <QString>

namespace lumora::dictionaries {

QChar ConvertOldPhonetic(QChar c);
QChar NewToOldPhonetic(QChar c);
QString ConvertOldPhonetics(const QString& text);
QString NewToOldPhonetics(const QString& text);

QString LearnerPronunciation(const QString& machineIpa, const QString& spelling);

} // namespace lumora::dictionaries
