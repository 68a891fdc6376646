// Listening unit files: the input is opened as a unit, every task is made current in turn and
// each of its blocks is read from the open file, as the unit player does. A block that is
// offered must lie inside the file and read back whole; one that is not offered reads empty.
#include "fuzz_support.h"

#include "lessons/listening/unit_file.h"

using namespace lumora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!lumora::fuzz::WriteScratch(QStringLiteral("u.lis"), QByteArrayView(data, qsizetype(size))))
        return 0;
    lessons::TListeningUnitItem unit;
    if (!unit.OpenUnit(lumora::fuzz::ScratchPath(QStringLiteral("u.lis"))))
        return 0;
    for (int p = 0; p < unit.PartCount(); ++p) {
        const lessons::TListeningPartItem* part = unit.GetParts(p);
        for (int i = 0; i < part->TaskCount(); ++i)
            (void)unit.GetTasks(part->GetTasks(i));
    }
    for (int i = 0; i < unit.TaskCount(); ++i) {
        unit.SetCurrentTaskIndex(i);
        const lessons::TListeningTaskItem* task = unit.CurrentTask();
        if (!task)
            lumora::fuzz::Fail("a task of the table is missing");
        const lessons::TListeningTaskInfo& info = task->FInfo;
        for (const lessons::TListeningTaskItemInfo* e :
             {&info.NamePic, &info.NameSound, &info.Content, &info.SubContent, &info.Dictation, &info.Sound, &info.Explain})
            if (e->ltiSize != 0 && task->GetItemPosition(*e) + e->ltiSize > size)
                lumora::fuzz::Fail("a block offered lies outside the file");
        const QByteArray blocks[] = {unit.taskGetNameSound(), unit.taskGetContent(), unit.taskGetSubContent(),
                                     unit.taskGetDictation(), unit.taskGetSound(), unit.taskGetExplain()};
        const lessons::TListeningTaskItemInfo* entries[] = {&info.NameSound, &info.Content, &info.SubContent,
                                                            &info.Dictation, &info.Sound, &info.Explain};
        for (int b = 0; b < 6; ++b)
            if (std::uint64_t(blocks[b].size()) != entries[b]->ltiSize)
                lumora::fuzz::Fail("a block did not read whole");
        (void)unit.taskGetNamePicture();
        (void)unit.taskID();
        (void)unit.taskName();
    }
    return 0;
}
