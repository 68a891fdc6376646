#include "scene/interactive/list_box_object.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "controls/list_model.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/objects/support/kind_record.h"
#include "support/byte_mutator.h"
#include "support/interactive_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;

// An object record laid out byte by byte: image id -1, kind 39, no macros, then the property
// text with its 16-bit size (text + NUL) and the NUL.
QByteArray Record(const QByteArray& text) { return test::KindRecord(39, text); }

std::shared_ptr<base::TDibObject> Picture(int w, int h, QRgb colour)
{
    auto dib = std::make_shared<base::TDibObject>(true);
    dib->SetSize(w, h);
    if (!dib->Image().isNull())
        dib->Image().fill(colour);
    return dib;
}

class ListBoxTest : public test::InteractiveStage {
protected:
    TDGObjListBox* List(float x = 10, float y = 10, int w = 240, int h = 200)
    {
        auto list = std::make_unique<TDGObjListBox>();
        list->FName = QStringLiteral("Words");
        list->Fx = x;
        list->Fy = y;
        list->FWidth = w;
        list->FHeight = h;
        list->SizeChanged();
        list->UpdateLocalRect();
        return Add(std::move(list));
    }
    static double Number(const TDGObjBase& object, int code)
    {
        double n = 0;
        QString text;
        TDGObjBase* other = nullptr;
        object.GetValue(code, n, text, other);
        return n;
    }
    static QString TextOf(const TDGObjBase& object, int code)
    {
        double n = 0;
        QString text;
        TDGObjBase* other = nullptr;
        object.GetValue(code, n, text, other);
        return text;
    }
    static QStringList Items(const TDGObjListBox& list)
    {
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << list.GetItemText(i);
        return out;
    }
    std::unique_ptr<TDGObjBase> ReadBack(const TDGObjBase& object)
    {
        QByteArray written;
        EXPECT_TRUE(object.Write(written));
        base::ByteReader reader(written);
        return scene().ReadAnObject(reader, kVersion);
    }
};

// The script's way of filling and addressing a list: each step, then what the item codes
// answer. The current item (313) is the one last added, inserted or chosen, apart from the
// selection (165).
TEST_F(ListBoxTest, ItemCodesAddressTheCurrentItem)
{
    TDGObjListBox* list = List();
    constexpr int kAny = -1000; // numbered at the next layout
    struct Step {
        const char* what;
        std::function<void()> run;
        int index;     // code 313
        int icon;      // code 396
        int enabled;   // code 410
        const char* items;
    };
    const std::vector<Step> steps = {
        {"three words added", [&] {
             for (const char* w : {"school - trường học", "apple - quả táo", "book - quyển sách"})
                 list->SetValue(pcNewItem, 0, QString::fromUtf8(w), nullptr);
         }, 2, 3, 1, "school - trường học|apple - quả táo|book - quyển sách"},
        {"the new item's number set", [&] { list->SetValue(pcItemIcon, 3, {}, nullptr); list->SetValue(pcItemIcon, 9, {}, nullptr); },
         2, 9, 1, "school - trường học|apple - quả táo|book - quyển sách"},
        {"the second item chosen", [&] { list->SetValue(pcIndex, 1, {}, nullptr); }, 1, 2, 1,
         "school - trường học|apple - quả táo|book - quyển sách"},
        {"it is disabled", [&] { list->SetValue(pcItemEnable, 0, {}, nullptr); }, 1, 2, 0,
         "school - trường học|apple - quả táo|book - quyển sách"},
        {"an item inserted at the top", [&] { list->InsertItem(QStringLiteral("cat - con mèo"), 0); }, 0, kAny, 1,
         "cat - con mèo|school - trường học|apple - quả táo|book - quyển sách"},
        {"sorted: the items trade texts, the current item keeps its place", [&] { list->Sort(); }, 0, 1, 1,
         "apple - quả táo|book - quyển sách|cat - con mèo|school - trường học"},
        {"a delete outside the items", [&] { list->DeleteItem(10); }, 0, 1, 1,
         "apple - quả táo|book - quyển sách|cat - con mèo|school - trường học"},
        {"a delete forgets the current item", [&] { list->DeleteItem(0); }, -1, -1, 1,
         "book - quyển sách|cat - con mèo|school - trường học"},
        {"an index beyond the last item", [&] { list->SetValue(pcIndex, 3, {}, nullptr); }, 3, -1, 1,
         "book - quyển sách|cat - con mèo|school - trường học"},
        {"cleared", [&] { list->Clear(); }, -1, -1, 1, ""},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(Number(*list, pcIndex), s.index) << s.what;
        if (s.icon != kAny) {
            EXPECT_EQ(Number(*list, pcItemIcon), s.icon) << s.what;
        }
        EXPECT_EQ(Number(*list, pcItemEnable), s.enabled) << s.what;
        EXPECT_EQ(Items(*list).join(QLatin1Char('|')), QString::fromUtf8(s.items)) << s.what;
    }
}

// The selection's codes: text and data of the selected item, nothing without one; a disabled
// item is never selected.
TEST_F(ListBoxTest, SelectionCodesReadAndWriteTheSelectedItem)
{
    TDGObjListBox* list = List();
    list->AddItemData(QStringLiteral("go - đi"), 1);
    list->AddItemData(QStringLiteral("goes - đi (ngôi thứ ba)"), 2);
    list->AddItemData(QStringLiteral("went - đã đi"), 3);
    list->SetValue(pcText, 0, QStringLiteral("lost"), nullptr);
    EXPECT_EQ(TextOf(*list, pcText), QString());
    EXPECT_EQ(Number(*list, pcItemData), 0);
    list->SetValue(pcItemIndex, 1, {}, nullptr);
    EXPECT_EQ(Number(*list, pcItemIndex), 1);
    EXPECT_EQ(TextOf(*list, pcText), QString::fromUtf8("goes - đi (ngôi thứ ba)"));
    EXPECT_EQ(Number(*list, pcItemData), 2);
    list->SetValue(pcText, 0, QStringLiteral("goes"), nullptr);
    list->SetValue(pcItemData, 7, {}, nullptr);
    EXPECT_EQ(list->GetItemText(1), QStringLiteral("goes"));
    EXPECT_EQ(list->GetItemDataIndex(1), 7);
    EXPECT_EQ(Number(*list, pcCount), 3);
    EXPECT_EQ(list->GetItemText(-1), QString());
    EXPECT_EQ(list->GetItemDataIndex(3), 0);
    EXPECT_EQ(list->GetItemIconIndex(3), -1);
    EXPECT_EQ(list->GetItemTrailIconIndex(-1), -1);
    EXPECT_EQ(list->IndexOf(QStringLiteral("WENT - đã đi")), 2);
    EXPECT_EQ(list->SeekNear(QStringLiteral("Go")), 0);
    EXPECT_EQ(list->SeekNear(QStringLiteral("run")), -1);
}

// The click event fires on every real change of selection and on Enter, never for a tap on
// the selected item, a disabled item or the selected index written again.
TEST_F(ListBoxTest, ClickFiresOnRealChangesOfSelection)
{
    TDGObjListBox* list = List(0, 0, 200, 300);
    list->SetDataText(QStringLiteral("She goes to school.\r\nHe go to school.\r\nThey goes home.\r\nWe go home."));
    list->ListModel()->UpdateControl();
    list->SetValue(pcIndex, 2, {}, nullptr);
    list->SetValue(pcItemEnable, 0, {}, nullptr);
    On(*list, ecClick, QStringLiteral("Log \"c\""));
    Play();
    const float rowY = float(list->GetItemRect(1).center().y());
    struct Step {
        const char* what;
        std::function<void()> run;
        int selected;
        const char* log;
    };
    const std::vector<Step> steps = {
        {"ItemIndex 0", [&] { list->SetValue(pcItemIndex, 0, {}, nullptr); }, 0, "c"},
        {"ItemIndex 0 again", [&] { list->SetValue(pcItemIndex, 0, {}, nullptr); }, 0, ""},
        {"ItemIndex on the disabled item", [&] { list->SetValue(pcItemIndex, 2, {}, nullptr); }, 0, ""},
        {"a tap on the second item", [&] { list->CheckClick(20, rowY); }, 1, "c"},
        {"a tap on it again", [&] { list->CheckClick(20, rowY); }, 1, ""},
        {"Down skips the disabled item", [&] { list->KeyDown(40, 0); }, 3, "c"},
        {"Down at the end", [&] { list->KeyDown(40, 0); }, 3, ""},
        {"Home", [&] { list->KeyDown(36, 0); }, 0, "c"},
        {"Up at the top", [&] { list->KeyDown(38, 0); }, 0, ""},
        {"End", [&] { list->KeyDown(35, 0); }, 3, "c"},
        {"Enter", [&] { list->KeyDown(13, 0); }, 3, "c"},
    };
    for (const Step& s : steps) {
        stage.log.clear();
        s.run();
        Frames(1);
        EXPECT_EQ(list->ItemIndex(), s.selected) << s.what;
        EXPECT_EQ(Log(), QLatin1StringView(s.log)) << s.what;
    }
}

TEST_F(ListBoxTest, WheelScrollsOnlyAShownListUnderThePointer)
{
    TDGObjListBox* list = List(0, 0, 200, 100);
    QStringList words;
    for (int i = 0; i < 30; ++i)
        words << QStringLiteral("word %1 - từ %1").arg(i);
    list->SetDataText(words.join(QStringLiteral("\r\n")));
    list->ListModel()->UpdateControl();
    EXPECT_TRUE(list->MouseWheel(-120, 50, 50));
    EXPECT_EQ(list->Origin().y(), 16);
    EXPECT_TRUE(list->MouseWheel(120, 50, 50));
    EXPECT_EQ(list->Origin().y(), 0);
    EXPECT_FALSE(list->MouseWheel(-120, 500, 50));
    list->FEnabled = false;
    EXPECT_FALSE(list->MouseWheel(-120, 50, 50));
}

// The "Text" line holds the items joined by the character 27 and is applied after every other
// line, so the indent read after it applies to its items. A break inside an item written by a
// script becomes a separator and no line after it is lost.
TEST_F(ListBoxTest, PropertyTextKeepsItemsAndEveryLineAfterThem)
{
    const QByteArray text("Name:Words\rText:a\x1b" "b\rIndent:44\rAlign:1\rIconID:x\r");
    const QByteArray bytes = Record(text);
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> object = scene().ReadAnObject(reader, kVersion);
    ASSERT_NE(object, nullptr);
    auto* list = dynamic_cast<TDGObjListBox*>(object.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->FStyle, kListBoxKindCode);
    EXPECT_EQ(Items(*list), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(list->GetListItem(0)->Indent, 44);
    EXPECT_EQ(list->FAlign, 1);
    EXPECT_EQ(list->FIconID, 0);
    EXPECT_TRUE(list->GetPropsText().contains(QStringLiteral("\rText:a\x1b" "b\r")));

    list->SetItem(1, QStringLiteral("She ___ (go) to school\nevery day."));
    list->SetValue(pcUseFormatText, 1, {}, nullptr);
    std::unique_ptr<TDGObjBase> again = ReadBack(*list);
    ASSERT_NE(again, nullptr);
    auto* second = dynamic_cast<TDGObjListBox*>(again.get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Items(*second), QStringList({QStringLiteral("a"), QStringLiteral("She ___ (go) to school"),
                                          QStringLiteral("every day.")}));
    EXPECT_TRUE(second->ListModel()->UseFormatText); // the line after "Text" was not cut off
    EXPECT_EQ(second->FAlign, 1);
    std::unique_ptr<TDGObjBase> third = ReadBack(*second);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetPropsText(), second->GetPropsText());
}

TEST_F(ListBoxTest, CopyHasNoItemsAndDimsDisabledItems)
{
    TDGObjListBox* list = List();
    list->SetDataText(QStringLiteral("red - màu đỏ\r\nblue - màu xanh"));
    list->SetValue(pcIndent, 50, {}, nullptr);
    list->SetValue(pcColSpacing, 20, {}, nullptr);
    list->SetValue(pcAlignment, 2, {}, nullptr);
    std::unique_ptr<TDGObjBase> copy = Kinds().find(kListBoxKindCode)->copyFactory(*list);
    auto* copied = dynamic_cast<TDGObjListBox*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Count(), 0);
    EXPECT_EQ(copied->ListModel()->Indent(), 50);
    EXPECT_EQ(copied->ListModel()->ColumnSpacing(), 20);
    EXPECT_EQ(copied->FAlign, 0);
    EXPECT_FLOAT_EQ(copied->ListModel()->DisableOpacity, 0.3f);
    EXPECT_FLOAT_EQ(list->ListModel()->DisableOpacity, 1.0f);
}

// The image mode over a scene of three pictures, one of them without area: entries that are
// no number or no picture are skipped; leaving the mode gives the text items back; a row
// lower than its margin draws no picture.
TEST_F(ListBoxTest, ImageModeTakesOnlyPicturesTheSceneHas)
{
    scene().AddDib(Picture(30, 20, 0xFFCC2020u));
    scene().AddDib(Picture(400, 400, 0xFF2040CCu));
    TDGObjListBox* list = List(0, 0, 120, 200);
    list->SetDataText(QStringLiteral("cat - con mèo\r\ndog - con chó"));
    list->SetImageList(QStringLiteral("0,1,x,-2,7"));
    list->SetUseImageList(true);
    EXPECT_EQ(Items(*list), QStringList({QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(list->GetItemDataIndex(0), 0);
    EXPECT_EQ(list->GetItemDataIndex(1), 1);
    // The measured height (the model adds its 4 units of padding): the large picture's
    // lowered to the object's height, the small one's raised to the least item height.
    EXPECT_EQ(list->GetListItem(1)->Height, 200 + 4);
    EXPECT_EQ(list->GetListItem(0)->Height, 44 + 4);

    list->SetValue(pcItemIndex, 0, {}, nullptr);
    list->RefreshContent();
    ASSERT_NE(list->ContentDib(), nullptr);
    const QImage& content = list->ContentDib()->Image();
    // The small picture keeps its size, centred in its row less 4 pixels; the bar behind it.
    EXPECT_EQ(content.pixel(60, 20), 0xFFCC2020u);
    EXPECT_NE(qAlpha(content.pixel(60, 38)), 0);

    // Rows of height 2 and a picture of no area: nothing to fit, nothing drawn but the bar.
    scene().AddDib(Picture(0, 0, 0));
    ASSERT_EQ(scene().DibCount(), 3);
    list->SetValue(pcMinimumHeight, 2, {}, nullptr);
    list->SetImageList(QStringLiteral("2,0"));
    EXPECT_EQ(list->Count(), 2);
    list->RefreshContent();

    list->SetUseImageList(false);
    EXPECT_EQ(Items(*list), QStringList({QStringLiteral("cat - con mèo"), QStringLiteral("dog - con chó")}));
}

TEST_F(ListBoxTest, CorruptRecordsFailOrReadBack)
{
    const QByteArray bytes = Record("Name:Words\rShowNum:1\rMinHeight:30\rColWidth:60\rText:one\x1btwo\x1bthree\r"
                                    "UseImages:1\rImages:0,1\rAlign:2\rIconID:0\rTrailIconID:1\r");
    scene().AddDib(Picture(8, 8, 0xFF00FF00u));
    const int rounds = lumora::test::runCorruption(bytes, 2000, [&](const QByteArray& mutated) {
        base::ByteReader reader(mutated);
        std::unique_ptr<TDGObjBase> object = scene().ReadAnObject(reader, kVersion);
        if (auto* list = dynamic_cast<TDGObjListBox*>(object.get())) {
            list->SetParentScene(&scene());
            list->BeforePlay();
            list->RefreshContent();
            std::unique_ptr<TDGObjBase> again = ReadBack(*list);
            ASSERT_NE(again, nullptr);
        }
    });
    EXPECT_EQ(rounds, 2000);
}

// A list of English words with their Vietnamese meanings, drawn in a scene: numbers, lines and
// the selection bar.
TEST_F(ListBoxTest, DrawsNumberedWordsWithTheSelectionBar)
{
    TDGObjListBox* list = List(8, 8, 240, 180);
    list->SetDataText(QString::fromUtf8("apple - quả táo\r\nbook - quyển sách\r\nschool - trường học\r\n"
                                        "teacher - giáo viên"));
    list->ListModel()->UpdateControl();
    Play();
    list->SetValue(pcItemIndex, 1, {}, nullptr);
    list->RefreshContent();
    QImage surface(256, 196, QImage::Format_ARGB32_Premultiplied);
    surface.fill(0xFFFFFFFFu);
    auto ctx = base::TDGDibContext::CreateFrom(&surface);
    ctx->BeginScene();
    list->Draw(*ctx);
    ctx->EndScene();
    lumora::test::SaveTestOutput(surface, QStringLiteral("list_box"));
    const QRectF row = list->GetItemRect(1);
    // The selection bar in its colour (13331456 is $CB6C00: blue CB, green 6C, red 00).
    EXPECT_EQ(surface.pixel(8 + 230, 8 + int(row.center().y())) & 0xFFFFFFu, 0x006CCBu);
    EXPECT_EQ(surface.pixel(8 + 230, 8 + int(list->GetItemRect(0).center().y())), 0xFFFFFFFFu);
}

} // namespace
} // namespace lumora::scene
