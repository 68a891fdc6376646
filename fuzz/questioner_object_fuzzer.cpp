// The questioner kind's object record read as the scene's object reader hands it over: a
// record either fails or gives a questioner that keeps its kind, takes a block of questions,
// answers a click on one of them, scores and draws under the scene's frames, and whose written
// record reads back to the same property text.
#include "interactive_kind_fuzz.h"

#include "base/draw/dib_context.h"
#include "exercises/questioner.h"
#include "scene/core/property_names.h"
#include "scene/interactive/questioner_object.h"

#include <QImage>

#include <algorithm>

using namespace lumora::scene;

namespace {

QByteArray QuestionBlock()
{
    lumora::exercises::TExerQuestionerModel m(QRectF(0, 0, 160, 90));
    QImage page(160, 90, QImage::Format_RGB32);
    page.fill(QColor(0xE8, 0xF0, 0xD8));
    m.SetPicture(page);
    QImage button(20, 20, QImage::Format_ARGB32);
    button.fill(QColor(0x30, 0x60, 0xC0));
    m.SetQuestionDib(button);
    auto q = std::make_unique<lumora::exercises::TExerQuestionItem>();
    q->ItemIndex = 1;
    q->Question = QStringLiteral("She ___ (go) to school every day.");
    q->Answers = QStringList{QStringLiteral("goes")};
    m.Questions().Add(std::move(q));
    m.AddButton(10, 10, QStringLiteral("1"));
    return m.GetQuestionerBuffer();
}

void Exercise(TDGScene& scene, TDGObjQuestioner& questioner, const QByteArray& block)
{
    if (!questioner.SetDataBuffer(block))
        lumora::fuzz::Fail("the questioner's own block is refused");
    scene.BeforePlay();
    scene.SetPlaying(true);
    questioner.ModelMouseDown(20, 20);
    questioner.ModelMouseMove(21, 21);
    questioner.ModelMouseUp(21, 21);
    if (questioner.QuestionIndex() != 1)
        lumora::fuzz::Fail("a click on the question does not name it");
    questioner.SetValue(pcAnswer, 0, QStringLiteral("goes"), nullptr);
    questioner.SetValue(pcStatus, 0, QStringLiteral("Done"), nullptr);
    questioner.RefreshContent();
    lumora::base::TDGDibContext context(64, 48);
    context.BeginScene();
    questioner.Draw(context);
    context.EndScene();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QByteArray block = lumora::fuzz::WarmPictureKind<TDGObjQuestioner>(QuestionBlock, Exercise);
    lumora::fuzz::FuzzInteractiveRecord<TDGObjQuestioner>(QuestionerKindInfo(), data, size,
                                                          "the questioner kind made another kind",
                                                          [](TDGScene& scene, TDGObjQuestioner& questioner) {
        if (questioner.FStyle != kQuestionerKindCode)
            lumora::fuzz::Fail("a questioner read from a record has another kind");
        questioner.SetValue(pcItemIndex, -2147483648.0, QString(), nullptr);
        if (!questioner.Question().isEmpty())
            lumora::fuzz::Fail("a questioner answers a question outside its list");
        lumora::fuzz::TamePictureKind(questioner);
        Exercise(scene, questioner, block);
    });
    return 0;
}
