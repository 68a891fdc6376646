// The base of the document controls: its document operations find nothing, and the events
// it raises for its document's model name the control.
#include "editor/abstract_format_editor.h"

#include "editor/model/editor_fonts.h"
#include "editor/model/editor_processor.h"
#include "editor/model/font_engine.h"

#include <gtest/gtest.h>

namespace lumora::editor::test {
namespace {

TEST(AbstractFormatEditorTest, TheBaseFindsNothing)
{
    TAbstractFormatEditor base;
    QString found;
    EXPECT_EQ(base.Find(0, QStringLiteral("x"), 0, 0, false), -1);
    EXPECT_EQ(base.FindFormat(0, 0, false, found), -1);
    EXPECT_EQ(base.ReplaceAll(QString(), 0, QString(), nullptr, 0), -1);
    EXPECT_EQ(base.AddFontFormat(nullptr), -1);
    EXPECT_EQ(base.AddParaFormat(nullptr), -1);
    EXPECT_FALSE(base.FindPara(0, 0));
    EXPECT_FALSE(base.JustRepaginating());
    TCharFormatHelper h;
    EXPECT_FALSE(base.DoCreateFont(h)); // no handler: the model keeps the stored format
    base.DoFinishLoading();             // no handler: nothing
}

TEST(AbstractFormatEditorTest, TheModelsEventsNameTheControl)
{
    TAbstractFormatEditor control;
    TFixedMetricsFontEngine engine;
    engine.BitmapFaces = {QStringLiteral("*")};
    TEditorProcessor doc(&control, QRectF(0, 0, 600, 100), &engine);

    std::vector<ui::TControl*> fontSenders;
    control.FOnCreateFont = [&](ui::TControl* sender, TCharFormatHelper& h) {
        fontSenders.push_back(sender);
        h.ftHeight = 30;
    };
    doc.eiFonts->RecreateFonts();
    ASSERT_FALSE(fontSenders.empty());
    for (ui::TControl* s : fontSenders)
        EXPECT_EQ(s, &control);
    EXPECT_EQ(doc.eiFonts->GetFormatItem(0)->Format().ftHeight, 30);

    ui::TControl* finishedBy = nullptr;
    control.FOnFinishLoading = [&](ui::TControl* sender) { finishedBy = sender; };
    control.DoFinishLoading();
    EXPECT_EQ(finishedBy, &control);
}

} // namespace
} // namespace lumora::editor::test
