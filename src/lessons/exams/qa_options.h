#pragma once
// TQAOptions: what the learner chose on the exam options page, handed to the runner that
// plays the exam.

#include <QString>

#include <cstdint>

namespace lumora::lessons {

enum TQAOptionStyle : std::uint8_t {
    qaStandardLibrary = 1, // a level bank of the program data
    qaUserLibrary = 2,     // a library file of the learner (LibFilename)
    qaDesignFile = 3,      // an exam design file (QAFilename)
    qaServerExam = 4,      // the exam downloaded last ("QADownloaded.qaf" in the User folder)
};

struct TQAOptions {
    std::uint8_t style = qaStandardLibrary;
    QString LibFilename;
    QString QAFilename;
    std::int32_t Level = 1;           // 1, 2 or 3 for level A, B or C; 0 none checked
    std::int32_t TimeToDo = 60;       // minutes, 0 when time is not counted
    std::int32_t TotalSentences = 50; // 25, 50, 75 or 100
};

inline const QString kQADownloadedDesign = QStringLiteral("QADownloaded.qaf");
inline const QString kQADownloadedZip = QStringLiteral("QADownloaded.zip");

} // namespace lumora::lessons
