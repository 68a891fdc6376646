// The editing control's objects and links on a form without a window: inserting through the
// dialogs' answers, floating and inline, dragging, drawing, stacking, deleting, a full object
// table, and links set, changed and removed through the link frame.
#include "format_editor_fixture.h"

#include "base/imagelist/controls/dex_button.h"
#include "base/input/popup_manager.h"
#include "controls/single_line_edit.h"
#include "controls/spin_box.h"
#include "dialogs/dialog_test_support.h"
#include "editor/dialogs/caption_dialog.h"
#include "editor/dialogs/hyperlink_frame.h"
#include "editor/dialogs/picture_dialog.h"
#include "editor/dialogs/sound_dialog.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/objects.h"
#include "equation/designer/equation_editor.h"
#include "equation/equation_kinds.h"
#include "platform/ui/label.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <optional>
#include <utility>

namespace lumora::editor::test {
namespace {

// The tests play the part of the dialogs: they call the editor's DialogDone handlers directly,
// with a null object to insert and an existing object to change it, or answer a real dialog or
// link frame. Results are read back from the document state behind info(): the object table, the
// text with its placeholder characters, and the links. Pointer input goes through the form, so it
// takes the same path to the control as real presses. The popup manager belongs to the fixture and
// must outlive the editor, which holds a pointer to it.
class FormatEditorObjectsTest : public FormatEditorTest {
protected:
    // The base setup has to come first, because form and ed are used right after it.
    void SetUp() override
    {
        FormatEditorTest::SetUp();
        manager.SetParent(form.get());
        ed->SetLinkFrameManager(&manager);
    }
    void TearDown() override
    {
        form.reset(); // the editor (and its link frame) before the manager
        FormatEditorTest::TearDown();
    }

    TEditorObjects& objects() { return *info().eiObjects; }
    QString text() { return ed->PlainText(); }
    // A QImage made from a size and format has uninitialised pixels, so the fill gives the picture
    // a defined content.
    static QImage picture(int w, int h)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        return image;
    }
    // The record stores sizes in 16 unsigned bits: a width of 65536 would wrap to 0, so callers
    // must stay within 0 to 65535.
    static TObjectInfo boxInfo(int w, int h)
    {
        TObjectInfo r;
        r.oiWidth = std::uint16_t(w);
        r.oiHeight = std::uint16_t(h);
        r.oiFloated = true;
        return r;
    }
    // Inserts by answering the text box dialog with a null object. The new object is taken from
    // the end of List, where insertion puts it; if the count did not grow, the insertion was
    // refused and the result is null. The table keeps ownership, so the pointer dangles once the
    // object is deleted.
    TObjectItem* newTextBox(int w = 60, int h = 40)
    {
        const int before = objects().Count();
        ed->TextboxDialogDone(nullptr, boxInfo(w, h), QByteArray(kTextInfoSize, '\0'), QStringLiteral("hộp"));
        return objects().Count() > before ? objects().List.back().get() : nullptr;
    }
    // Ids in List order, which is the stacking order: the last entry is the front one.
    std::vector<int> stackIds()
    {
        std::vector<int> ids;
        for (const auto& o : objects().List)
            ids.push_back(o->Id());
        return ids;
    }
    // Gives a range only when there is exactly one link, so nullopt can mean none or several. Both
    // ends are inclusive: a link on the five characters from 4 on reads as (4, 8).
    std::optional<std::pair<int, int>> linkRange()
    {
        if (info().eiLinks->Count() != 1)
            return std::nullopt;
        const THyperTextInfo& l = info().eiLinks->GetItems(0)->Info;
        return std::make_pair(l.ikStart, l.ikEnd);
    }
    // processEvents alone does not carry out deleteLater requests, so they are sent explicitly.
    // Without this, closed frames and editors would still exist when a test checks that they are
    // gone.
    static void flush()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Pointer events through the form, as the platform sends them (the control stands at
    // the form's top left).
    void press(int x, int y) { form->HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, QPointF(x, y)); }
    // The left button is reported as held, which makes this a drag and not a hover.
    void move(int x, int y) { form->HandleMouseMove(ui::ssLeft, QPointF(x, y)); }
    void release(int x, int y) { form->HandleMouseUp(ui::TMouseButton::Left, ui::ssLeft, QPointF(x, y)); }
    // The whole distance is covered by one move event, so a drag tolerance is judged on the full
    // offset at once.
    void drag(int x0, int y0, int x1, int y1)
    {
        press(x0, y0);
        move(x1, y1);
        release(x1, y1);
    }
    // A drag of zero length, 3 px inside the object's corner: it selects the object without moving
    // it. TheX and TheY are where the object is drawn now, so the text must be laid out already.
    void tapOn(const TObjectItem* o) { drag(o->TheX + 3, o->TheY + 3, o->TheX + 3, o->TheY + 3); }

    base::TQRTPopupManager manager;
};

// Hooks stand in for the dialogs and only record which kind was asked for and on which object, so
// nothing has to be answered.
TEST_F(FormatEditorObjectsTest, InsertCodesReachTheDialogOfTheirKind)
{
    std::vector<std::pair<char, const TObjectItem*>> opened;
    auto hook = [&](char kind) {
        return [&opened, kind](TFormatEditor*, TObjectItem* obj) { opened.emplace_back(kind, obj); };
    };
    // The hooks are matched by position: picture, sound, caption, drawing, text box, equation.
    // Swapping two would send an insert code to the wrong kind.
    ed->ObjectDialogs = {hook('P'), hook('S'), hook('C'), hook('D'), hook('T'), hook('E')};
    // Kind 0 marks codes that must open nothing, including the gaps between the valid codes and
    // 257, which lies far above them.
    const std::pair<int, char> cases[] = {{2, 'P'}, {4, 'S'}, {7, 'C'}, {8, 'D'}, {10, 'T'}, {12, 'E'},
                                          {0, 0},   {3, 0},   {5, 0},   {6, 0},   {9, 0},   {11, 0}, {257, 0}};
    for (auto [code, kind] : cases) {
        opened.clear();
        ed->InsertObjectOf(code);
        if (kind == 0) {
            EXPECT_TRUE(opened.empty()) << code;
        } else {
            ASSERT_EQ(opened.size(), 1u) << code;
            // A null object tells the dialog to insert a new object instead of changing one.
            EXPECT_EQ(opened[0], std::make_pair(kind, static_cast<const TObjectItem*>(nullptr))) << code;
        }
    }
    // Modifying opens the dialog of the object's kind on the object.
    TObjectItem* box = newTextBox();
    // The default record is not floated, so this picture stands inline, whereas the box floats.
    // Modifying must work for both.
    ed->PictureDialogDone(nullptr, TObjectInfo{}, picture(8, 8));
    TObjectItem* pic = objects().List.back().get();
    opened.clear();
    ed->ModifyObject(box);
    ed->ModifyObject(pic);
    // ModifySelectedObject takes its target from the drag frame, so the box must be tapped first.
    // This call yields the third expected entry.
    tapOn(box);
    ed->ModifySelectedObject();
    const std::vector<std::pair<char, const TObjectItem*>> expected = {{'T', box}, {'P', pic}, {'T', box}};
    EXPECT_EQ(opened, expected);
}

// Here the real dialogs run. InsertObjectOf and ModifyObject return only after the dialog has been
// answered, which is why the results can be checked on the next line.
TEST_F(FormatEditorObjectsTest, ThePictureSoundAndCaptionDialogsInsertAndChangeTheirObjects)
{
    type(QStringLiteral("Bài học"));
    ed->SetCaretIndex(3);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hoa.png"));
    // The picture dialog loads from a path, so a real file is needed. The temporary directory
    // removes it when the test ends.
    ASSERT_TRUE(picture(24, 18).save(file));
    // Each dialog is answered once it runs: OK after filling it, or CANCEL.
    auto answer = [](std::function<void(TObjectDialog&)> fill) {
        // The hook stays set until the next answer() replaces it. It captures fill by value
        // because the zero timer runs after answer() has returned. The cast to TObjectDialog is
        // unchecked, so only object dialogs may open while the hook is set.
        SetObjectDialogShownHook([fill](ui::TForm* form) {
            QTimer::singleShot(0, [form, fill] {
                auto& d = *static_cast<TObjectDialog*>(form);
                fill(d);
                Click(d, d.OkButton());
            });
        });
    };
    // A failed ASSERT inside this lambda leaves only the lambda: OK is still clicked, so the
    // dialog ends and the test cannot hang on it.
    answer([&](TObjectDialog& d) { ASSERT_TRUE(static_cast<TPicturesFrm&>(d).LoadPicture(file)); });
    ed->InsertObjectOf(2);
    ASSERT_EQ(objects().Count(), 1);
    TObjectItem* pic = objects().List[0].get();
    EXPECT_TRUE(IsPictureStyle(pic->Info.oiStyle));
    EXPECT_EQ(pic->Picture().size(), QSize(24, 18));
    // An inline object is represented in the text by the character U+0001, placed where the caret
    // stood.
    EXPECT_EQ(info().CharAt(3), u'\x01');

    answer([](TObjectDialog& d) { Type(d, static_cast<TSoundFrm&>(d).edFileName, QStringLiteral("bai1.mp3")); });
    ed->InsertObjectOf(4);
    ASSERT_EQ(objects().Count(), 2);
    TObjectItem* sound = objects().List[1].get();
    EXPECT_EQ(sound->Info.oiStyle, osSound);
    EXPECT_EQ(IDTextToString(sound->Info.oiIDText), QStringLiteral("bai1.mp3"));

    // Nothing is filled in, so OK takes the dialog's own defaults; the caption then holds the
    // letter A.
    answer([](TObjectDialog&) {});
    ed->InsertObjectOf(7);
    ASSERT_EQ(objects().Count(), 3);
    TObjectItem* caption = objects().List[2].get();
    EXPECT_EQ(caption->Info.oiStyle, osCaption);
    EXPECT_EQ(caption->KindData.size(), kCaptionInfoSize);
    EXPECT_EQ(TCaptionInfo::FromBytes(caption->KindData).ciText, u'A');

    // Modified through the same dialogs: the sound's name changes, the caption's character.
    answer([](TObjectDialog& d) {
        auto& f = static_cast<TSoundFrm&>(d);
        f.edFileName->SetText(QStringLiteral("bai2.mp3"));
    });
    ed->ModifyObject(sound);
    EXPECT_EQ(IDTextToString(sound->Info.oiIDText), QStringLiteral("bai2.mp3"));
    answer([](TObjectDialog& d) { static_cast<TCaptionFrm&>(d).edText->SetText(QStringLiteral("Đ")); });
    ed->ModifyObject(caption);
    EXPECT_EQ(TCaptionInfo::FromBytes(caption->KindData).ciText, u'Đ');
    // Modifying replaced data within the same objects; a handler that inserted instead would raise
    // the count above 3.
    EXPECT_EQ(objects().Count(), 3);
    // The hook is set through a free function and would otherwise stay active for later tests that
    // open a dialog.
    SetObjectDialogShownHook({});
}

TEST_F(FormatEditorObjectsTest, PictureGoesInlineAtTheCaretAndSwitchesToFloatingAndBack)
{
    // A line break takes two characters in the document. The first line fills 0 to 6 and its break
    // 7 and 8, so the second line starts at 9 and index 12 is three characters into it. The whole
    // text is 7 + 2 + 10 = 19 characters long.
    type(QStringLiteral("một hai\nba bốn năm"));
    ed->SetCaretIndex(12); // "ba b|ốn"
    ed->SetIsModified(false);
    ed->PictureDialogDone(nullptr, TObjectInfo{}, picture(30, 20));
    ASSERT_EQ(objects().Count(), 1);
    TObjectItem* pic = objects().List[0].get();
    EXPECT_EQ(info().CharAt(12), u'\x01');
    // At a placeholder the format buffer holds the object's id instead of a text format; this ties
    // the character to its entry in the object table.
    EXPECT_EQ(info().FormatBuffer()[12], pic->Id());
    EXPECT_EQ(info().eiIndex, 13u);
    // 19 characters plus one placeholder. The caret moved from 12 to 13, past the new character.
    EXPECT_EQ(info().TextLength(), 20u);
    EXPECT_TRUE(ed->IsModified());
    EXPECT_EQ(pic->Info.oiWidth, 30);
    EXPECT_FALSE(pic->Picture().isNull());

    // Floating: the placeholder leaves the text and the object anchors where it stood, at the
    // top of the line that held it.
    const int line = lines().GetLinePos(12);
    // The handler gets a changed copy of the record, as it would from a dialog, and has to compare
    // it with the object's current state to see that floating was switched on.
    TObjectInfo r = pic->Info;
    r.oiFloated = true;
    ed->PictureDialogDone(pic, r, QImage());
    EXPECT_TRUE(pic->Info.oiFloated);
    EXPECT_EQ(info().TextLength(), 19u);
    EXPECT_EQ(text(), QStringLiteral("một hai\r\nba bốn năm"));
    EXPECT_EQ(pic->Info.oiAnchorAt, 12u);
    EXPECT_EQ(pic->Info.oiPosition, lines().GetAbsPos(line));
    // The caret stood at 13, after the placeholder; removing that character pulls it back by one.
    EXPECT_EQ(info().eiIndex, 12u);

    // Text typed before the anchor moves it; back inline, the placeholder returns there.
    r = pic->Info; // the record a dialog copied, before the text changed
    ed->SetCaretIndex(0);
    type(QStringLiteral("x"));
    EXPECT_EQ(pic->Info.oiAnchorAt, 13u);
    // The copied record still says anchor 12, while the object's live anchor has moved to 13. The
    // placeholder must return at 13, so the handler has to use the object's own anchor and not the
    // one in the record.
    r.oiFloated = false;
    ed->PictureDialogDone(pic, r, picture(10, 12)); // and a new picture
    EXPECT_FALSE(pic->Info.oiFloated);
    EXPECT_EQ(info().CharAt(13), u'\x01');
    EXPECT_EQ(info().FormatBuffer()[13], pic->Id());
    // The record still carried a width of 30. When a new bitmap is given, the object's size
    // follows the bitmap.
    EXPECT_EQ(pic->Info.oiWidth, 10);
    EXPECT_EQ(pic->Info.oiHeight, 12);
    EXPECT_EQ(pic->Picture().size(), QSize(10, 12));

    // A linked picture needs no bitmap; an embedded one without a bitmap is not made.
    TObjectInfo linked;
    linked.oiLink = true;
    ed->PictureDialogDone(nullptr, linked, QImage());
    EXPECT_EQ(objects().Count(), 2);
    EXPECT_TRUE(objects().List.back()->KindData.isEmpty());
    ed->PictureDialogDone(nullptr, TObjectInfo{}, QImage());
    EXPECT_EQ(objects().Count(), 2);
}

// A handler may be called with an object it does not own or that is of another kind. It must leave
// the document unchanged in both cases.
TEST_F(FormatEditorObjectsTest, HandlersIgnoreObjectsOfAnotherKindOrDocument)
{
    type(QStringLiteral("chữ"));
    TObjectItem* box = newTextBox();
    ASSERT_NE(box, nullptr);
    // A second document sharing the same engine. Its object is a valid text box, so only its owner
    // tells it apart from ed's objects.
    TFormatEditor other(nullptr, &engine);
    other.TextboxDialogDone(nullptr, boxInfo(20, 20), QByteArray(kTextInfoSize, '\0'), QStringLiteral("khác"));
    ASSERT_EQ(other.EditorInfo()->eiObjects->Count(), 1);
    TObjectItem* foreign = other.EditorInfo()->eiObjects->List[0].get();
    // The table is compared in its serialised form, so a change to any stored property of the box
    // shows up, not just to those a test would name.
    const QByteArray stored = objects().SaveToBytes();
    const QString before = text();
    ed->SetIsModified(false);

    struct Case {
        const char* what;
        std::function<void()> call;
        // The modified flag expected after the refused call. The sound, caption and text box
        // handlers set it even though they change nothing; the other calls leave it alone.
        bool modified;
    };
    const Case cases[] = {
        {"sound on a text box", [&] { ed->SoundDialogDone(box, TObjectInfo{}); }, true},
        {"caption on a text box", [&] { ed->CaptionDialogDone(box, TObjectInfo{}, QByteArray(91, '\0')); }, true},
        {"picture on a text box", [&] { ed->PictureDialogDone(box, TObjectInfo{}, picture(4, 4)); }, false},
        {"drawing on a text box", [&] { ed->DrawingDialogDone(box, TObjectInfo{}, QByteArray(21, '\0')); }, false},
        {"text box of another document",
         [&] { ed->TextboxDialogDone(foreign, boxInfo(5, 5), QByteArray(96, '\0'), QStringLiteral("x")); }, true},
        {"apply to another document's object", [&] { ed->ApplyObjectInfo(foreign, boxInfo(1, 1)); }, false},
        {"delete another document's object", [&] { ed->DeleteFloatedObject(foreign); }, false},
    };
    for (const Case& c : cases) {
        // Reset for each case, or the flag set by an earlier call would carry over into one that
        // expects false.
        ed->SetIsModified(false);
        c.call();
        EXPECT_EQ(objects().SaveToBytes(), stored) << c.what;
        EXPECT_EQ(text(), before) << c.what;
        EXPECT_EQ(ed->IsModified(), c.modified) << c.what;
    }
    EXPECT_EQ(other.EditorInfo()->eiObjects->Count(), 1);
    EXPECT_EQ(foreign->Text, QStringLiteral("khác"));
}

TEST_F(FormatEditorObjectsTest, AFullObjectTableTakesNoNewObjectAndLeaksNone)
{
    type(QStringLiteral("đầy"));
    TObjectInfo sound;
    sound.oiStyle = osSound;
    sound.oiFloated = true;
    // Objects go straight into the table until AddNewObject refuses one. A refused object is still
    // held by its unique_ptr and is freed with it.
    while (objects().AddNewObject(std::make_unique<TObjectItem>(&info(), sound, QByteArray()))) {
    }
    ASSERT_EQ(objects().Count(), kMaxObjects);
    // Text and caret are noted after the table is full, so the checks below measure only the
    // refused insertions.
    const QString before = text();
    const std::uint32_t caret = info().eiIndex;

    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"picture", [&] { ed->PictureDialogDone(nullptr, TObjectInfo{}, picture(16, 16)); }},
        {"inline sound", [&] { ed->SoundDialogDone(nullptr, TObjectInfo{}); }},
        {"caption", [&] { ed->CaptionDialogDone(nullptr, TObjectInfo{}, QByteArray(91, '\0')); }},
        {"text box", [&] { ed->TextboxDialogDone(nullptr, boxInfo(30, 30), QByteArray(96, '\0'), "t"); }},
        {"object", [&] {
             // InsertNewObject takes ownership even when it fails; the caller gets a null result
             // and has nothing to free.
             EXPECT_FALSE(ed->InsertNewObject(std::make_unique<TObjectItem>(&info(), TObjectInfo{}, QByteArray())));
         }},
    };
    // Text and caret are checked as well as the count: a handler that wrote the placeholder before
    // asking for an id would leave a stray U+0001 behind.
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(objects().Count(), kMaxObjects) << c.what;
        EXPECT_EQ(text(), before) << c.what;
        EXPECT_EQ(info().eiIndex, caret) << c.what;
    }
    // A drawn shape finds no id either.
    ed->DrawingDialogDone(nullptr, TObjectInfo{}, QByteArray(kDrawingInfoSize, '\x01'));
    // The shape dialog's answer only arms drawing; the object would be made by this drag. Without
    // a free id no object and no selection may remain.
    drag(10, 10, 70, 60);
    EXPECT_EQ(objects().Count(), kMaxObjects);
    EXPECT_EQ(ed->SelectedObject(), nullptr);
}

// The calls build on each other: each expected list is the starting point for the next row, so
// rows cannot be reordered or removed on their own.
TEST_F(FormatEditorObjectsTest, StackingOrderOfFloatingObjects)
{
    TObjectItem* a = newTextBox();
    TObjectItem* b = newTextBox();
    TObjectItem* c = newTextBox();
    ed->PictureDialogDone(nullptr, TObjectInfo{}, picture(6, 6)); // inline: never reordered
    TObjectItem* inl = objects().List.back().get();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(stackIds(), (std::vector<int>{1, 2, 3, 4}));
    // Up moves an object one place towards the start of List, which is the back; Down moves it
    // towards the end, the front. From {1, 2, 3, 4}, Down on id 3 gives {1, 2, 4, 3}, then Front
    // on id 2 gives {1, 4, 3, 2}. A step may pass over the inline object 4, but that object itself
    // is never moved. Up on the first object and a null object change nothing.
    struct Case {
        char op; // Up, Down, Front, Back
        TObjectItem* obj;
        std::vector<int> after;
    };
    const Case cases[] = {
        {'U', a, {1, 2, 3, 4}},   {'D', c, {1, 2, 4, 3}},   {'F', b, {1, 4, 3, 2}}, {'B', b, {2, 1, 4, 3}},
        {'U', c, {2, 1, 3, 4}},   {'U', inl, {2, 1, 3, 4}}, {'B', inl, {2, 1, 3, 4}}, {'D', nullptr, {2, 1, 3, 4}},
    };
    for (const Case& k : cases) {
        switch (k.op) {
        case 'U': ed->MoveObjUp(k.obj); break;
        case 'D': ed->MoveObjDown(k.obj); break;
        case 'F': ed->BringObjTofront(k.obj); break;
        default: ed->SendObjToBack(k.obj); break;
        }
        EXPECT_EQ(stackIds(), k.after) << k.op;
    }

    // Deleting: only floating objects.
    ed->DeleteFloatedObject(b);
    EXPECT_EQ(stackIds(), (std::vector<int>{1, 3, 4}));
    // An inline object lives through its placeholder, so this call must refuse it; otherwise the
    // U+0001 at index 0 would point to an id that no longer exists.
    ed->DeleteFloatedObject(inl);
    EXPECT_EQ(stackIds(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(info().CharAt(0), u'\x01');

    // Copied from another document under a new id.
    TFormatEditor other(nullptr, &engine);
    other.TextboxDialogDone(nullptr, boxInfo(22, 11), QByteArray(kTextInfoSize, '\0'), QStringLiteral("bản sao"));
    // The copy takes id 2, freed when b was deleted, and not the next number after 4. The source
    // id 1 is the only object in the other document.
    const std::uint8_t id = ed->AddObjectFrom(other, 1);
    EXPECT_EQ(id, 2);
    ASSERT_NE(ed->GetObjectOfID(id), nullptr);
    EXPECT_EQ(ed->GetObjectOfID(id)->Text, QStringLiteral("bản sao"));
    // Id 0 means that nothing was copied; here the source document has no object 9.
    EXPECT_EQ(ed->AddObjectFrom(other, 9), 0);
    EXPECT_EQ(ed->GetObjectOfID(9), nullptr);
}

// The press already puts a frame in move mode on the box. Only the release decides whether the box
// is re-anchored: offsets of 9 px or less here leave it alone, and those of 20 px or more move it.
TEST_F(FormatEditorObjectsTest, DraggingAFloatingObjectMovesItOnlyPastTheTolerance)
{
    // Eight lines give the vertical drags real lines to land on, so the anchor has to change.
    type(QStringLiteral("một\nhai\nba\nbốn\nnăm\nsáu\nbảy\ntám"));
    struct Case {
        int dx, dy;
        bool moves;
    };
    const Case cases[] = {{5, 5, false}, {0, 9, false}, {20, 0, true}, {0, 40, true}, {-8, 30, true}};
    for (const Case& c : cases) {
        // A new box anchors at the caret's line, so starting at index 0 makes every case begin at
        // position 0.
        ed->SetCaretIndex(0);
        TObjectItem* box = newTextBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Info.oiPosition, 0);
        const int x0 = box->TheX, y0 = box->TheY;
        const double left0 = box->Info.oiMargins.omLeft;
        press(x0 + 10, y0 + 10);
        ASSERT_NE(ed->DragObject(), nullptr);
        EXPECT_EQ(ed->DragObject()->Mode(), TMouseDragObject::kModeMove);
        move(x0 + 10 + c.dx, y0 + 10 + c.dy);
        release(x0 + 10 + c.dx, y0 + 10 + c.dy);
        if (c.moves) {
            // The drop point is first limited to the top edge, then shifted by the scroll origin
            // into document coordinates. The box takes the top of the line found there and the
            // index of that line's first character as its anchor.
            const int line = lines().GetLineAtAbsPos(std::max(0, y0 + c.dy) + ed->OriginY());
            EXPECT_EQ(box->Info.oiPosition, lines().GetAbsPos(line)) << c.dx << "," << c.dy;
            EXPECT_EQ(box->Info.oiAnchorAt, lines().Items(line)->At) << c.dx << "," << c.dy;
            // Margins are kept in points while the pointer moves in pixels at 96 to the inch: 20
            // px to the right add 15 pt. A drop left of the edge is held at 0.
            EXPECT_NEAR(box->Info.oiMargins.omLeft, std::max(0, x0 + c.dx) * 72.0 / 96.0, 0.01);
        } else {
            EXPECT_EQ(box->Info.oiPosition, 0) << c.dx << "," << c.dy;
            // Compared exactly, because an ignored drag must not even rewrite the margin through a
            // unit conversion.
            EXPECT_EQ(box->Info.oiMargins.omLeft, left0);
        }
        // A text box can be resized: the frame stays on it in resize mode.
        EXPECT_EQ(ed->DragObject()->Mode(), TMouseDragObject::kModeResize);
        EXPECT_EQ(ed->DragObject()->PositionX(), box->TheX);
        EXPECT_EQ(ed->DragObject()->PositionY(), box->TheY);
        ed->DeleteFloatedObject(box);
    }

    // Resizing by the bottom-right handle without moving the corner.
    TObjectItem* box = newTextBox(60, 40);
    tapOn(box);
    ASSERT_EQ(ed->DragObject()->Mode(), TMouseDragObject::kModeResize);
    // Handle 2 is the bottom-right one. Pulling it by 30 and 20 turns 60 x 40 into 90 x 60 while
    // the anchor stays put.
    const QPointF h = ed->DragObject()->ControlRect(2).center();
    drag(int(h.x()), int(h.y()), int(h.x()) + 30, int(h.y()) + 20);
    EXPECT_EQ(box->Info.oiWidth, 90);
    EXPECT_EQ(box->Info.oiHeight, 60);
    // The object's original width follows the resize too, so it does not keep the old 60.
    EXPECT_EQ(box->FOriginWidth, 90);
    EXPECT_EQ(box->Info.oiPosition, 0);
    EXPECT_EQ(ed->DragObject()->Width(), box->DataWidth());

    // A new first line moves the box down with its anchor; the next press finds the frame
    // where the box is drawn now.
    ed->DeleteFloatedObject(box);
    info().eiSelecting = false;
    // "một" and its two-character break fill 0 to 4, so the second line starts at 5.
    ed->SetCaretIndex(5); // "hai"
    box = newTextBox(60, 40);
    tapOn(box);
    const int y0 = box->TheY;
    ed->SetCaretIndex(0);
    type(QStringLiteral("mới\n"));
    ASSERT_GT(box->TheY, y0);
    press(box->TheX + 3, box->TheY + 3);
    EXPECT_EQ(ed->DragObject()->PositionY(), box->TheY);
    release(box->TheX + 3, box->TheY + 3);
    // The press fell on the box after it had moved down; with no motion before the release it must
    // not count as a resize.
    EXPECT_EQ(box->Info.oiWidth, 60);
    // The new line has three letters and a two-character break: the anchor goes from 5 to 10.
    EXPECT_EQ(box->Info.oiAnchorAt, 10u);

    // The selected object is the one under the frame; deleting it takes the frame away.
    EXPECT_EQ(ed->SelectedObject(), box);
    ed->DeleteSelectedObject();
    EXPECT_EQ(objects().Count(), 0);
    EXPECT_EQ(ed->DragObject(), nullptr);
    EXPECT_EQ(ed->SelectedObject(), nullptr);
    ed->DeleteSelectedObject(); // nothing selected: nothing happens
}

// The dialog's answer creates no object. It arms the control with the look and a cross cursor, and
// the next drag supplies place, size and direction; after the release the control is back to
// normal.
TEST_F(FormatEditorObjectsTest, TheDrawingDialogLetsTheUserDrawTheShape)
{
    type(QStringLiteral("vẽ\nhình"));
    // Bytes 1 to 4 and 5 to 8 hold the horizontal and vertical direction and are left at zero
    // here, because the drag has to fill them in.
    QByteArray look(kDrawingInfoSize, '\0');
    look[0] = 1;  // rectangle
    look[9] = 2;  // line width
    look[19] = 1; // outline
    struct Case {
        int x0, y0, x1, y1;
        std::int32_t dirX, dirY;
    };
    // The second shape is drawn up and to the left, from (150, 100) to (110, 40). Its direction is
    // (-40, -60), but its size is the absolute 40 x 60 and its place comes from the smaller
    // coordinates, 110 and 40.
    const Case cases[] = {{20, 30, 80, 90, 60, 60}, {150, 100, 110, 40, -40, -60}};
    for (const Case& c : cases) {
        ed->DrawingDialogDone(nullptr, TObjectInfo{}, look);
        ASSERT_NE(ed->DragObject(), nullptr);
        EXPECT_EQ(ed->DragObject()->Mode(), TMouseDragObject::kModeDraw);
        EXPECT_EQ(ed->Cursor(), ui::TCursor::Cross);
        // Counted after the dialog's answer, so the increase by one is due to the drag alone.
        const int before = objects().Count();
        drag(c.x0, c.y0, c.x1, c.y1);
        ASSERT_EQ(objects().Count(), before + 1);
        TObjectItem* d = objects().List.back().get();
        EXPECT_EQ(d->Info.oiStyle, osDrawing);
        // The record passed in was not floated; a drawn shape is made floating regardless and does
        // not wrap text.
        EXPECT_TRUE(d->Info.oiFloated);
        EXPECT_FALSE(d->Info.oiWrapText);
        EXPECT_EQ(d->Info.oiWidth, std::abs(c.x1 - c.x0));
        EXPECT_EQ(d->Info.oiHeight, std::abs(c.y1 - c.y0));
        const auto* k = reinterpret_cast<const std::uint8_t*>(d->KindData.constData());
        // The directions are signed 32-bit values stored lowest byte first. The top byte is
        // widened to unsigned before the shift, so that a negative value does not shift into the
        // sign bit of an int.
        EXPECT_EQ(std::int32_t(k[1] | k[2] << 8 | k[3] << 16 | std::uint32_t(k[4]) << 24), c.dirX);
        EXPECT_EQ(std::int32_t(k[5] | k[6] << 8 | k[7] << 16 | std::uint32_t(k[8]) << 24), c.dirY);
        EXPECT_EQ(k[0], 1);
        // Placed where it was drawn, at the top of the line there; the frame shows it resizable.
        EXPECT_NEAR(d->Info.oiMargins.omLeft, std::min(c.x0, c.x1) * 72.0 / 96.0, 0.01);
        EXPECT_EQ(d->Info.oiPosition, lines().GetAbsPos(lines().GetLineAtAbsPos(std::min(c.y0, c.y1))));
        EXPECT_EQ(ed->SelectedObject(), d);
        EXPECT_EQ(ed->DragObject()->Mode(), TMouseDragObject::kModeResize);
        EXPECT_EQ(ed->Cursor(), ui::TCursor::IBeam);
    }
    // Modifying a drawing keeps its direction.
    TObjectItem* d = objects().List.back().get();
    // This look carries zeros for the direction, as a dialog's answer does. The handler has to
    // take over the shape byte but keep the stored direction: -40 is 0xFFFFFFD8, so its lowest
    // byte stays 0xD8.
    QByteArray ellipse = look;
    ellipse[0] = 2;
    ed->DrawingDialogDone(d, d->Info, ellipse);
    EXPECT_EQ(std::uint8_t(d->KindData[0]), 2);
    EXPECT_EQ(std::uint8_t(d->KindData[1]), 0xD8); // -40
}

TEST_F(FormatEditorObjectsTest, TheEquationEditorInsertsAndChangesEquations)
{
    type(QStringLiteral("ab"));
    // The equation editor opens as a child of the form and not as a modal dialog, so it is
    // searched for among the children. Null means none is open.
    auto openEditor = [&]() -> equation::TEquationEditor* {
        for (int i = 0; i < form->ChildrenCount(); ++i)
            if (auto* e = dynamic_cast<equation::TEquationEditor*>(form->Children(i)))
                return e;
        return nullptr;
    };
    // Builds a row holding a single simple expression. The test keeps the row so that it can
    // compare its exported text with that of the stored equation.
    auto expression = [](const QString& text) {
        auto row = std::make_unique<equation::TEquation>();
        auto x = std::make_unique<equation::TEQSimpleExpression>();
        x->SetExpression(text);
        row->Add(std::move(x));
        return row;
    };
    ed->SetCaretIndex(1);
    ed->InsertObjectOf(12);
    equation::TEquationEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    const auto first = expression(QStringLiteral("x+1"));
    editor->SetEquation(first.get());
    editor->Save();
    // Lets the closed editor be deleted, so that the next openEditor() finds the new one and not
    // this one.
    flush();
    ASSERT_EQ(objects().Count(), 1);
    TObjectItem* eq = objects().List[0].get();
    EXPECT_EQ(eq->Info.oiStyle, osEquation);
    ASSERT_NE(eq->Equation(), nullptr);
    EXPECT_EQ(eq->Equation()->ExportText(), first->ExportText());
    EXPECT_EQ(info().CharAt(1), u'\x01');
    EXPECT_EQ(info().eiIndex, 2u);

    // Modifying opens the editor on the object's equation; saving changes it in place.
    ed->ModifyObject(eq);
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    const auto second = expression(QStringLiteral("x+1+y+2"));
    editor->SetEquation(second.get());
    // Read before saving: the longer expression has to widen the object, which shows that it was
    // measured again.
    const int width = eq->Info.oiWidth;
    editor->Save();
    flush();
    EXPECT_EQ(objects().Count(), 1);
    EXPECT_EQ(eq->Equation()->ExportText(), second->ExportText());
    EXPECT_GT(eq->Info.oiWidth, width);
    // Two letters and one placeholder: the change did not insert a second one.
    EXPECT_EQ(info().TextLength(), 3u);

    // Closed without saving, or answering after its object went: nothing changes.
    ed->ModifyObject(eq);
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The end of the range is exclusive, so (1, 2) removes only the placeholder, and the object
    // goes with it while its editor is still open. The save that follows must neither use the
    // freed object nor insert a new one.
    ed->DeleteRange(1, 2);
    EXPECT_EQ(objects().Count(), 0); // deleted with its placeholder
    editor->Save();
    flush();
    EXPECT_EQ(objects().Count(), 0);
    EXPECT_EQ(text(), QStringLiteral("ab"));
    ed->InsertObjectOf(12);
    ASSERT_NE(openEditor(), nullptr);
    openEditor()->CloseEditor();
    flush();
    EXPECT_EQ(objects().Count(), 0);
}

TEST_F(FormatEditorObjectsTest, LinksAreSetChangedAndRemovedThroughTheFrame)
{
    type(QStringLiteral("Học tiếng Anh mỗi ngày"));
    // Nothing selected and no link at the caret: no frame.
    ed->SetHyperLink(false);
    EXPECT_EQ(ed->LinkFrame(), nullptr);

    // A selection ends after its last character, a link on it: selecting 4 to 9 gives the link
    // range 4 to 8.
    info().SetSelText(4, 9); // "tiếng"
    ed->SetHyperLink(false);
    THyperlinkFrm* f = ed->LinkFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(manager.Current(), f);
    EXPECT_EQ(f->lbDisplay->Text(), QStringLiteral("tiếng"));
    EXPECT_TRUE(f->Text().isEmpty());
    // OK stays disabled while the address is empty, so a link without a target cannot be
    // confirmed.
    EXPECT_FALSE(f->cmdOK->Enabled());
    f->edText->SetText(QStringLiteral("dict:tieng"));
    f->edData->SetValue(5);
    f->cmdOKClick();
    EXPECT_EQ(linkRange(), std::make_pair(4, 8));
    EXPECT_EQ(info().eiLinks->GetItems(0)->Info.LinkText(), QStringLiteral("dict:tieng"));
    EXPECT_EQ(info().eiLinks->GetItems(0)->Info.ikData, 5);
    // The frame closes on OK but is deleted later; only then do the editor and the manager count
    // as having none.
    flush();
    EXPECT_EQ(ed->LinkFrame(), nullptr);
    EXPECT_EQ(manager.Count(), 0);

    // The caret inside the link: its whole range is selected and the frame shows the link.
    ed->SetCaretIndex(6);
    ed->SetHyperLink(false);
    f = ed->LinkFrame();
    ASSERT_NE(f, nullptr);
    // The two selection ends may come in either order, hence the minimum and maximum.
    EXPECT_EQ(std::min(info().eiSelStart, info().eiSelEnd), 4u);
    EXPECT_EQ(std::max(info().eiSelStart, info().eiSelEnd), 9u);
    EXPECT_EQ(f->Text(), QStringLiteral("dict:tieng"));
    EXPECT_EQ(f->Data(), 5);
    EXPECT_TRUE(f->cmdOK->Enabled());
    f->edText->SetText(QStringLiteral("dict:tiếng-anh")); // changed
    f->cmdOKClick();
    EXPECT_EQ(linkRange(), std::make_pair(4, 8));
    // Setting a link on a range that already has one replaces it.
    EXPECT_EQ(info().eiLinks->Count(), 1);
    flush();

    // As a comment: the range is selected and no frame opens.
    ed->SetCaretIndex(5);
    ed->SetHyperLink(true);
    EXPECT_EQ(ed->LinkFrame(), nullptr);
    EXPECT_EQ(std::min(info().eiSelStart, info().eiSelEnd), 4u);

    // REMOVE takes the link away.
    ed->SetCaretIndex(7);
    ed->SetHyperLink(false);
    ASSERT_NE(ed->LinkFrame(), nullptr);
    ed->LinkFrame()->cmdRemoveClick();
    EXPECT_EQ(info().eiLinks->Count(), 0);
    flush();
}

// Each edit starts from a link on 4 to 8, the word "tiếng" in a text of 13 characters, and must
// leave it on what remains of that word.
TEST_F(FormatEditorObjectsTest, LinkRangesFollowEdits)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::optional<std::pair<int, int>> range;
    };
    // Text inserted before the link shifts both ends: three letters give 7 to 11, one placeholder
    // 5 to 9, a paragraph's two characters 6 to 10. Text typed inside moves only the end. Deleting
    // 2 to 6 removes two characters before the link and two of its own, so the three left stand at
    // 2 to 4.
    const Case cases[] = {
        {"typed before", [&] { ed->SetCaretIndex(0); type(QStringLiteral("ôi ")); }, std::make_pair(7, 11)},
        {"typed after", [&] { ed->SetCaretIndex(12); type(QStringLiteral("!")); }, std::make_pair(4, 8)},
        {"typed inside", [&] { ed->SetCaretIndex(6); type(QStringLiteral("xx")); }, std::make_pair(4, 10)},
        {"deleted before", [&] { ed->DeleteRange(0, 2); }, std::make_pair(2, 6)},
        {"deleted across its start", [&] { ed->DeleteRange(2, 6); }, std::make_pair(2, 4)},
        {"deleted whole", [&] { ed->DeleteRange(3, 10); }, std::nullopt},
        {"picture before", [&] { ed->SetCaretIndex(1); ed->PictureDialogDone(nullptr, {}, picture(5, 5)); },
         std::make_pair(5, 9)},
        {"paragraph before", [&] { ed->SetCaretIndex(0); key(ui::vkReturn); }, std::make_pair(6, 10)},
    };
    for (const Case& c : cases) {
        // Clearing must drop the previous link as well; with two links present, linkRange() would
        // give nullopt.
        ed->Clear();
        type(QStringLiteral("Học tiếng Anh"));
        ed->AddHyperlink(4, 8, QStringLiteral("dict:tieng"), 1, QString());
        c.edit();
        EXPECT_EQ(linkRange(), c.range) << c.what;
    }

    // AddHyperlink orders and limits its range; a comment replaces a link it overlaps.
    ed->Clear();
    type(QStringLiteral("abcdef"));
    // The ends are swapped to 3 and 9, then 9 is limited to the last character, index 5.
    ed->AddHyperlink(9, 3, QStringLiteral("x"), 0, QString());
    EXPECT_EQ(linkRange(), std::make_pair(3, 5));
    // The one-character range at 5 overlaps the link on 3 to 5, so the link is dropped as a whole
    // and not shortened.
    ed->AddHyperlink(5, 5, QString(), 0, QStringLiteral("ghi chú"));
    ASSERT_EQ(info().eiLinks->Count(), 1);
    EXPECT_EQ(info().eiLinks->GetItems(0)->FText, QStringLiteral("ghi chú"));
    ed->ClearHyperlinks();
    EXPECT_EQ(info().eiLinks->Count(), 0);
}

TEST_F(FormatEditorObjectsTest, TheLinkFrameNeverActsOnChangedTextOrAFreedEditor)
{
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        std::optional<std::pair<int, int>> range;
    };
    // The frame remembers the range it was opened for, so moving the selection or typing after the
    // range does no harm. If the text at that range has changed or shifted, OK sets no link at
    // all: it does not try to follow the text to its new place.
    const Case cases[] = {
        {"nothing", [] {}, std::make_pair(4, 8)},
        {"the selection moved", [&] { info().SetSelText(0, 3); }, std::make_pair(4, 8)},
        {"text typed after the range", [&] { info().eiSelecting = false; ed->SetCaretIndex(12); type(QStringLiteral("!")); },
         std::make_pair(4, 8)},
        {"text typed before the range", [&] { info().eiSelecting = false; ed->SetCaretIndex(0); type(QStringLiteral("ôi ")); }, std::nullopt},
        {"the range deleted", [&] { ed->DeleteRange(0, 13); }, std::nullopt},
        {"the document cleared", [&] { ed->Clear(); }, std::nullopt},
        {"another document loaded", [&] { ed->Clear(); type(QStringLiteral("Bài mới")); }, std::nullopt},
    };
    for (const Case& c : cases) {
        ed->Clear();
        type(QStringLiteral("Học tiếng Anh"));
        info().SetSelText(4, 9);
        ed->SetHyperLink(false);
        THyperlinkFrm* f = ed->LinkFrame();
        ASSERT_NE(f, nullptr) << c.what;
        f->edText->SetText(QStringLiteral("dict:tieng"));
        c.meanwhile();
        // The frame is still open here even when the document was cleared, so the pointer is valid
        // until the flush.
        f->cmdOKClick();
        EXPECT_EQ(linkRange(), c.range) << c.what;
        flush();
        // The frame closes in every case, also when its answer was refused.
        EXPECT_EQ(manager.Count(), 0) << c.what;
    }

    // A second frame replaces the first, which answers nothing.
    info().SetSelText(0, 2);
    ed->SetHyperLink(false);
    // A weak reference turns null when the frame is deleted, where a plain pointer would dangle.
    ui::TWeakRef<THyperlinkFrm> first(ed->LinkFrame());
    info().SetSelText(3, 5);
    ed->SetHyperLink(false);
    flush();
    EXPECT_EQ(first.Get(), nullptr);
    ASSERT_NE(ed->LinkFrame(), nullptr);
    EXPECT_EQ(manager.Count(), 1);

    // The editor freed while its frame is open: the frame closes with it.
    ui::TWeakRef<THyperlinkFrm> open(ed->LinkFrame());
    delete ed;
    ed = nullptr;
    // Checked before any flush: the frame has to go together with the editor, not at some later
    // event.
    EXPECT_EQ(open.Get(), nullptr);
    EXPECT_EQ(manager.Count(), 0);
    flush();
}

TEST_F(FormatEditorObjectsTest, AFrameAnsweringAfterItsEditorWentDoesNothing)
{
    // The frame's handler holds the editor weakly: a frame kept open past its editor (here
    // one taken out of the editor's keeping) answers into nothing.
    type(QStringLiteral("Học tiếng Anh"));
    info().SetSelText(4, 9);
    ed->SetHyperLink(false);
    THyperlinkFrm* f = ed->LinkFrame();
    ASSERT_NE(f, nullptr);
    // A copy of the handler the editor installed, so it can still be called after the editor and
    // its own frame are gone.
    THyperlinkFormEvent handler = f->OnEvent;
    // Without a parent or a manager, nothing deletes this frame along with the editor.
    auto* loose = new THyperlinkFrm(nullptr);
    loose->OnEvent = handler;
    loose->SetLink(QStringLiteral("tiếng"), QStringLiteral("dict:tieng"), 2);
    delete ed;
    ed = nullptr;
    // Taken before the click, because the frame closes itself on OK and is deleted in the flush;
    // loose must not be used after that.
    ui::TWeakRef<THyperlinkFrm> frame(loose);
    loose->cmdOKClick(); // must not touch the freed editor (ASan would say so)
    flush();
    EXPECT_EQ(frame.Get(), nullptr);
}

} // namespace
} // namespace lumora::editor::test
