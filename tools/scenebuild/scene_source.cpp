/*
 * Reads the text of scene.txt into a TSceneSource in one pass over its lines, then checks what is
 * known only at the end. Name tables turn words into codes and small patterns check the values.
 * The current block decides which keys a line may have, and the line goes to the last entry of
 * that block's list. While a macro is open, lines are collected as they stand, without the comment
 * and key rules. The caller's result is replaced only when the whole text is accepted. Registering
 * kinds uses the same name table as parsing, so a kind named by word has an entry in the registry.
 */
#include "scene_source.h"

#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_tables.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <memory>

namespace lumora::tools {

using namespace lumora::scene;

namespace {

// One name of the source text and the code it stands for. Tables searched with CodeOfName must not
// hold code 0, which means "not found" there; the gesture styles do hold it, so ParseGesture
// searches them itself.
struct TNamedCode {
    const char* name;
    int code;
};

// The kinds a source may name; later kinds add their names here.
constexpr std::array kKindNames{
    TNamedCode{"picture", 1},    TNamedCode{"character", 29}, TNamedCode{"label", 30},
    TNamedCode{"textfield", 31}, TNamedCode{"dialog", 35},    TNamedCode{"database", 38},
    TNamedCode{"document", 46},
};

constexpr std::array kGestureStyles{
    TNamedCode{"once", 0}, TNamedCode{"bounce", 1}, TNamedCode{"repeat", 2},
};

constexpr std::array kEventNames{
    TNamedCode{"Click", ecClick},           TNamedCode{"Move", ecMove},
    TNamedCode{"End", ecEnd},               TNamedCode{"MouseDown", ecMouseDown},
    TNamedCode{"MouseUp", ecMouseUp},       TNamedCode{"Collide", ecCollide},
    TNamedCode{"Action", ecAction},         TNamedCode{"Drop", ecDrop},
    TNamedCode{"SoundEnd", ecSoundEnd},     TNamedCode{"User", ecUser},
    TNamedCode{"Proc", ecProc},             TNamedCode{"Show", ecShow},
    TNamedCode{"Hide", ecHide},             TNamedCode{"Draw", ecDraw},
    TNamedCode{"MouseOver", ecMouseOver},   TNamedCode{"MouseLeave", ecMouseLeave},
    TNamedCode{"MouseWheel", ecMouseWheel}, TNamedCode{"BeforeDraw", ecBeforeDraw},
    TNamedCode{"DblClk", ecDblClk},         TNamedCode{"Swipe", ecSwipe},
    TNamedCode{"Transform", ecTransform},
};

constexpr std::array kSceneMacroNames{
    TNamedCode{"Proc", smProc},               TNamedCode{"OnScroll", smOnScroll},
    TNamedCode{"OnInit", smOnInit},           TNamedCode{"OnFadeOut", smOnFadeOut},
    TNamedCode{"OnApp", smOnApp},             TNamedCode{"OnMouseDown", smOnMouseDown},
    TNamedCode{"OnMouseMove", smOnMouseMove}, TNamedCode{"OnMouseUp", smOnMouseUp},
    TNamedCode{"OnClose", smOnClose},         TNamedCode{"OnResize", smOnResize},
    TNamedCode{"OnKeyPressed", smOnKeyPressed}, TNamedCode{"OnGoBack", smOnGoBack},
};

// Compares without case and returns the first match, or 0 when no entry has the name.
template <std::size_t N>
int CodeOfName(const std::array<TNamedCode, N>& table, QStringView name)
{
    for (const TNamedCode& entry : table)
        if (name.compare(QLatin1StringView(entry.name), Qt::CaseInsensitive) == 0)
            return entry.code;
    return 0;
}

bool ParseSize(const QString& value, int& width, int& height)
{
    // At most five digits a side keeps toInt far from overflow; the range test below does the
    // rest. "640 x 480" and "640x480" both give 640 and 480, while "0x480" matches the form and
    // fails the range. The outputs are written even when the range fails.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,5})\\s*[xX]\\s*(\\d{1,5})$"));
    const QRegularExpressionMatch m = form.match(value);
    if (!m.hasMatch())
        return false;
    width = m.captured(1).toInt();
    height = m.captured(2).toInt();
    return width >= 1 && width <= kMaxSceneSide && height >= 1 && height <= kMaxSceneSide;
}

bool IsKey(const QString& key)
{
    // The limit of 128 is needed because isLetterOrNumber accepts letters of every script. An
    // empty key is refused too, which is how a line without a colon fails.
    return !key.isEmpty() && std::all_of(key.begin(), key.end(), [](QChar c) {
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
    });
}

// A picture is a PNG or SVG file of the scene's own folder.
bool IsPictureName(const QString& name)
{
    // The name is later joined to the folder, so anything that could lead out of it is refused:
    // separators, a leading dot as in "..", and a colon as in a drive letter or a Qt resource
    // path.
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/') || name.contains(u'\\') || name.contains(u':'))
        return false;
    return name.endsWith(QLatin1StringView(".png"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1StringView(".svg"), Qt::CaseInsensitive);
}

// A file the builder writes beside the scene file: a plain name with the given ending.
bool IsOutputFileName(const QString& name, const char* ending)
{
    // The name part allows no dot and the ending is compared with case: "ann.chr" passes,
    // "a.b.chr" and "ann.CHR" do not.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{1,64}\\.[a-z]{3}$"));
    return form.match(name).hasMatch() && name.endsWith(QLatin1StringView(ending));
}

// A document source of the scene's own folder.
bool IsDocumentSourceName(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{1,64}\\.txt$"));
    // "scene.txt" matches the form but is the scene's own source, so it is no document.
    return form.match(name).hasMatch() && name != QLatin1StringView("scene.txt");
}

// An espeak-ng voice name ("en-us", "en-gb-x-rp"): it goes to the speaker as one argument.
bool IsVoiceName(const QString& name)
{
    // The first character is a letter, so the voice cannot look like an option, and blanks are not
    // possible. "en-gb-x-rp" is "en" followed by the three parts allowed at most.
    static const QRegularExpression form(QStringLiteral("^[a-z]{2,3}(-[a-z0-9]{1,8}){0,3}$"));
    return form.match(name).hasMatch();
}

// "NAME [once|bounce|repeat]": a name the character file's 16-byte field keeps whole.
bool ParseGesture(const QString& value, TSceneGestureSource& gesture)
{
    // "walk repeat" gives the name walk and style 2. "walk" alone leaves the style at its default
    // 0, and "walk twice" matches the form but is refused after the search because no style has
    // that name.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z0-9_]{1,15})(?:\\s+([A-Za-z]+))?$"));
    const QRegularExpressionMatch m = form.match(value);
    if (!m.hasMatch())
        return false;
    gesture.Name = m.captured(1);
    if (m.captured(2).isEmpty())
        return true;
    for (const TNamedCode& style : kGestureStyles)
        if (m.captured(2).compare(QLatin1StringView(style.name), Qt::CaseInsensitive) == 0) {
            gesture.Style = std::uint8_t(style.code);
            return true;
        }
    return false;
}

// "PICTURE STEPS [DX DY]".
bool ParseFrame(const QString& value, TSceneFrameSource& frame)
{
    // The two moves come together or not at all: "w1.png 5 -8 0" gives 5 steps and a move of -8,
    // 0, while "w1.png 5 -8" does not match. Since blanks separate the parts, a frame's picture
    // name cannot contain one, unlike the Picture of an object.
    static const QRegularExpression form(QStringLiteral("^(\\S+)\\s+(\\d{1,4})(?:\\s+(-?\\d{1,4})\\s+(-?\\d{1,4}))?$"));
    const QRegularExpressionMatch m = form.match(value);
    if (!m.hasMatch() || !IsPictureName(m.captured(1)))
        return false;
    frame.Picture = m.captured(1);
    frame.Steps = m.captured(2).toUInt();
    // Without moves the captures are empty and toInt gives 0, so the picture stays in place. Four
    // digits allow up to 9999, hence the range test at the end.
    frame.Dx = m.captured(3).toInt();
    frame.Dy = m.captured(4).toInt();
    const auto inRange = [](int v) { return v >= -1000 && v <= 1000; };
    return frame.Steps >= 1 && frame.Steps <= 1000 && inRange(frame.Dx) && inRange(frame.Dy);
}

// Counts characters, not columns: a tab counts as one, the same as a space, which suits the caller
// since it cuts that many characters.
int Indentation(const QString& line)
{
    int n = 0;
    while (n < line.size() && (line[n] == u' ' || line[n] == u'\t'))
        ++n;
    return n;
}

// The text of a macro's lines: without leading and trailing empty lines and without the
// indentation they share, joined by CR LF.
QString MacroText(QStringList lines)
{
    // A line of blanks alone counts as empty. If all lines are such, the two loops below remove
    // them all and the result is an empty text, which endMacro refuses.
    auto blank = [](const QString& l) { return l.trimmed().isEmpty(); };
    while (!lines.isEmpty() && blank(lines.front()))
        lines.removeFirst();
    while (!lines.isEmpty() && blank(lines.back()))
        lines.removeLast();
    // -1 means no line measured yet. Blank lines are left out, or an empty line inside the macro
    // would bring the shared indentation down to 0. Lines indented by 4 and 8 share 4, so they
    // keep 0 and 4.
    int common = -1;
    for (const QString& l : lines)
        if (!blank(l))
            common = common < 0 ? Indentation(l) : std::min(common, Indentation(l));
    // Blank lines inside the macro stay as empty lines, so the line count between the first and
    // last text line is kept. Blanks at line ends are dropped.
    for (QString& l : lines) {
        l = blank(l) ? QString() : l.mid(common);
        while (!l.isEmpty() && l.back().isSpace())
            l.chop(1);
    }
    return lines.join(QStringLiteral("\r\n"));
}

// Takes the raw line, not the trimmed one: "on " must stand at its very start, so an indented "on
// Click:" remains macro text. Blanks after the colon are allowed.
bool IsEventLine(const QString& line)
{
    return line.startsWith(QLatin1StringView("on ")) && line.trimmed().endsWith(u':');
}

} // namespace

int SceneKindOfName(QStringView name)
{
    // Names are tried first, then a number. Text that is no number makes toInt return 0 and clear
    // the flag, so the flag is tested before the code.
    if (const int code = CodeOfName(kKindNames, name); code > 0)
        return code;
    bool number = false;
    const int code = name.toInt(&number);
    return number && KindRegistry::IsKindCode(code) ? code : -1;
}

int ObjectEventOfName(QStringView name) { return CodeOfName(kEventNames, name); }

int SceneMacroOfName(QStringView name) { return CodeOfName(kSceneMacroNames, name); }

bool ParseSceneSource(const QString& text, TSceneSource& result, QString& error)
{
    // Everything is collected here and moved to result at the end, so a bad source leaves the
    // caller's value untouched.
    TSceneSource source;
    // None holds before the first block and after a scene macro's header; key lines and event
    // lines are refused in it.
    enum class TBlock { None, Scene, Object, Sound, Character, Documents };
    TBlock block = TBlock::None;
    bool sceneSeen = false, sizeSeen = false, viewSeen = false;
    int lineNumber = 0;
    // Returns false so that a caller can report and leave in one statement. The reason is filled
    // in last, so a percent sign within it is not taken for a place marker.
    auto fail = [&](int line, const QString& why) {
        error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return false;
    };

    // The macro being read and the list it goes to once it ends.
    std::vector<TSceneMacroSource>* macroOwner = nullptr;
    TSceneMacroSource macro;
    QStringList macroLines;
    // Succeeds when no macro is open, so it can be called at any end. An empty macro is reported
    // at the line that opened it, not at the line that ended it.
    auto endMacro = [&] {
        if (!macroOwner)
            return true;
        macro.Text = MacroText(macroLines);
        if (macro.Text.isEmpty())
            return fail(macro.Line, QStringLiteral("the macro has no lines"));
        macroOwner->push_back(macro);
        macroOwner = nullptr;
        macroLines.clear();
        return true;
    };
    // Duplicates are found by code, so "on Click:" and "on click:" in one object collide. Each
    // object has its own list, and the same event in two objects is fine.
    auto startMacro = [&](std::vector<TSceneMacroSource>& owner, int code, const QString& name) {
        if (std::any_of(owner.begin(), owner.end(), [&](const auto& m) { return m.Code == code; }))
            return fail(lineNumber, QStringLiteral("a second macro %1").arg(name));
        // This pointer leads into a list held by source, and a non-null value means a macro is
        // open. It stays valid because endMacro clears it before a header can add an object, which
        // may move the object list in memory.
        macroOwner = &owner;
        macro = TSceneMacroSource{code, {}, lineNumber};
        return true;
    };

    QStringList lines = text.split(u'\n');
    for (QString& raw : lines) {
        // Counted before any continue, so skipped lines and macro lines count too and errors name
        // the real line, starting at 1.
        ++lineNumber;
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        // Looks at the raw line, so an indented "[" opens no block: within a macro it is text, and
        // elsewhere "  [scene]" fails as a line without a key.
        const bool header = raw.startsWith(u'[');
        // This comes before the comment and empty line rules, so "#" lines and empty lines inside
        // a macro are kept as its text. The line that ends the macro is not used up; it goes on to
        // be handled below.
        if (macroOwner) {
            if (!header && !IsEventLine(raw)) {
                macroLines << raw;
                continue;
            }
            if (!endMacro())
                return false;
        }
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;

        if (header) {
            if (!line.endsWith(u']'))
                return fail(lineNumber, QStringLiteral("a block line ends with \"]\""));
            // Only the first space separates word and name, so names may contain spaces: "[object
            // Big Door ]" gives the word "object" and the name "Big Door". A word with the wrong
            // shape, such as "[object]" or "[scene Hall]", fits no branch and ends in the last
            // error.
            const QString inside = line.mid(1, line.size() - 2).trimmed();
            const qsizetype blank = inside.indexOf(u' ');
            const QString word = blank < 0 ? inside : inside.left(blank);
            const QString name = blank < 0 ? QString() : inside.mid(blank + 1).trimmed();
            if (word == QLatin1StringView("scene") && name.isEmpty()) {
                if (sceneSeen)
                    return fail(lineNumber, QStringLiteral("a second [scene] block"));
                sceneSeen = true;
                block = TBlock::Scene;
            } else if (word == QLatin1StringView("object") && !name.isEmpty()) {
                // Names are compared without case, so "Door" and "door" count as the same object.
                // The other named blocks do likewise.
                for (const TSceneObjectSource& o : source.Objects)
                    if (o.Name.compare(name, Qt::CaseInsensitive) == 0)
                        return fail(lineNumber, QStringLiteral("a second object named %1 (line %2)").arg(name).arg(o.Line));
                TSceneObjectSource object;
                object.Name = name;
                object.Line = lineNumber;
                source.Objects.push_back(std::move(object));
                block = TBlock::Object;
            } else if (word == QLatin1StringView("sound") && !name.isEmpty()) {
                if (name.size() > TSoundEntry::kMaxNameLength)
                    return fail(lineNumber, QStringLiteral("a sound name has at most %1 characters").arg(TSoundEntry::kMaxNameLength));
                for (const TSceneSoundSource& o : source.Sounds)
                    if (o.Name.compare(name, Qt::CaseInsensitive) == 0)
                        return fail(lineNumber, QStringLiteral("a second sound named %1 (line %2)").arg(name).arg(o.Line));
                TSceneSoundSource sound;
                sound.Name = name;
                sound.Line = lineNumber;
                source.Sounds.push_back(std::move(sound));
                block = TBlock::Sound;
            } else if (word == QLatin1StringView("character") && !name.isEmpty()) {
                if (!IsOutputFileName(name, ".chr"))
                    return fail(lineNumber, QStringLiteral("a character file is a plain name ending \".chr\""));
                for (const TSceneCharacterSource& o : source.Characters)
                    if (o.File.compare(name, Qt::CaseInsensitive) == 0)
                        return fail(lineNumber, QStringLiteral("a second character %1 (line %2)").arg(name).arg(o.Line));
                TSceneCharacterSource character;
                character.File = name;
                character.Line = lineNumber;
                source.Characters.push_back(std::move(character));
                block = TBlock::Character;
            } else if (word == QLatin1StringView("documents") && !name.isEmpty()) {
                if (!IsOutputFileName(name, ".odf"))
                    return fail(lineNumber, QStringLiteral("a table of documents is a plain name ending \".odf\""));
                for (const TSceneDocumentsSource& o : source.Documents)
                    if (o.File.compare(name, Qt::CaseInsensitive) == 0)
                        return fail(lineNumber, QStringLiteral("a second table %1 (line %2)").arg(name).arg(o.Line));
                TSceneDocumentsSource documents;
                documents.File = name;
                documents.Line = lineNumber;
                source.Documents.push_back(std::move(documents));
                block = TBlock::Documents;
            } else if (word == QLatin1StringView("macro") && !name.isEmpty()) {
                const int code = SceneMacroOfName(name);
                if (code == 0)
                    return fail(lineNumber, QStringLiteral("%1 is no scene macro").arg(name));
                if (!startMacro(source.SceneMacros, code, name))
                    return false;
                // Leaving the former block matters: an "on ...:" line after this macro is refused
                // instead of being added to the last object.
                block = TBlock::None;
            } else {
                return fail(lineNumber, QStringLiteral("%1 is no block (scene, object NAME, sound NAME, character FILE, documents FILE or macro NAME)").arg(line));
            }
            continue;
        }

        if (IsEventLine(raw)) {
            if (block != TBlock::Object)
                return fail(lineNumber, QStringLiteral("a macro \"on ...:\" belongs inside an [object] block"));
            // Cuts "on " from the front and the colon from the end: "on Click:" has 9 characters,
            // so 5 are taken from position 3, "Click". For "on :" nothing is left and the empty
            // name is refused below.
            const QString name = line.mid(3, line.size() - 4).trimmed();
            const int code = ObjectEventOfName(name);
            if (code == 0)
                return fail(lineNumber, QStringLiteral("%1 is no object event").arg(name));
            // An object block always has its object in the list already, so back() is valid. From
            // here on lines are macro text until the next event or header, so an object's keys
            // must stand before its first macro.
            if (!startMacro(source.Objects.back().Macros, code, name))
                return false;
            continue;
        }

        // The first colon splits the line, so a value may contain more of them: "Say: Now: go"
        // gives the value "Now: go".
        const qsizetype colon = line.indexOf(u':');
        const QString key = colon < 0 ? QString() : line.left(colon).trimmed();
        const QString value = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
        if (!IsKey(key))
            return fail(lineNumber, QStringLiteral("expected \"Key: value\""));
        switch (block) {
        case TBlock::None:
            return fail(lineNumber, QStringLiteral("a line outside any block"));
        case TBlock::Scene:
            // The seen flag is part of the condition, so a second Size falls through to the error,
            // as a second View does.
            if (key == QLatin1StringView("Size") && !sizeSeen) {
                if (!ParseSize(value, source.Width, source.Height))
                    return fail(lineNumber, QStringLiteral("the size is W x H, each 1 to %1").arg(kMaxSceneSide));
                sizeSeen = true;
            } else if (key == QLatin1StringView("View") && !viewSeen) {
                if (!ParseSize(value, source.ViewWidth, source.ViewHeight))
                    return fail(lineNumber, QStringLiteral("the view is W x H, each 1 to %1").arg(kMaxSceneSide));
                viewSeen = true;
            } else {
                return fail(lineNumber, QStringLiteral("the scene has Size and View, each once"));
            }
            break;
        case TBlock::Object: {
            TSceneObjectSource& object = source.Objects.back();
            if (key == QLatin1StringView("Kind")) {
                object.Kind = SceneKindOfName(value);
                if (object.Kind < 0)
                    return fail(lineNumber, QStringLiteral("%1 is no kind").arg(value));
            } else if (key == QLatin1StringView("Picture")) {
                if (!IsPictureName(value))
                    return fail(lineNumber, QStringLiteral("a picture is a PNG or SVG file of the scene's folder"));
                object.Picture = value;
            } else if (key == QLatin1StringView("Name")) {
                return fail(lineNumber, QStringLiteral("the object's name is the one of its [object NAME] line"));
            } else {
                // Kept in order and not checked here, repeated keys included. Keys are compared
                // with case, so "kind: label" also lands here as a property and does not set the
                // kind.
                object.Properties.emplace_back(key, value);
            }
            break;
        }
        case TBlock::Sound: {
            TSceneSoundSource& sound = source.Sounds.back();
            // A filled Say doubles as the mark that it was seen, and an empty value is refused.
            // Voice may be repeated; the last one holds.
            if (key == QLatin1StringView("Say") && sound.Say.isEmpty() && !value.isEmpty())
                sound.Say = value;
            else if (key == QLatin1StringView("Voice") && IsVoiceName(value))
                sound.Voice = value;
            else
                return fail(lineNumber, QStringLiteral("a sound has Say: TEXT (once) and Voice: a voice name"));
            break;
        }
        case TBlock::Character: {
            TSceneCharacterSource& character = source.Characters.back();
            // Width 0 means no Size yet, since ParseSize accepts nothing below 1. Size must come
            // before the first gesture.
            if (key == QLatin1StringView("Size") && character.Width == 0 && character.Gestures.empty()) {
                if (!ParseSize(value, character.Width, character.Height))
                    return fail(lineNumber, QStringLiteral("the size is W x H, each 1 to %1").arg(kMaxSceneSide));
            } else if (key == QLatin1StringView("Gesture")) {
                TSceneGestureSource gesture;
                if (!ParseGesture(value, gesture))
                    return fail(lineNumber, QStringLiteral("a gesture is NAME (at most 15 letters, digits or _) [once|bounce|repeat]"));
                for (const TSceneGestureSource& g : character.Gestures)
                    if (g.Name.compare(gesture.Name, Qt::CaseInsensitive) == 0)
                        return fail(lineNumber, QStringLiteral("a second gesture %1 (line %2)").arg(gesture.Name).arg(g.Line));
                gesture.Line = lineNumber;
                // Later Frame: lines go to the last gesture in this list, so the order of the
                // lines alone ties frames to gestures. A Frame: before any gesture is refused.
                character.Gestures.push_back(std::move(gesture));
            } else if (key == QLatin1StringView("Frame") && !character.Gestures.empty()) {
                TSceneFrameSource frame;
                if (!ParseFrame(value, frame))
                    return fail(lineNumber, QStringLiteral("a frame is PICTURE STEPS [DX DY]: a picture of the folder, 1 to 1000 steps, moves of -1000 to 1000"));
                frame.Line = lineNumber;
                character.Gestures.back().Frames.push_back(std::move(frame));
            } else {
                return fail(lineNumber, QStringLiteral("a character has Size: W x H, then Gesture: lines each followed by its Frame: lines"));
            }
            break;
        }
        case TBlock::Documents:
            if (key != QLatin1StringView("Record") || !IsDocumentSourceName(value))
                return fail(lineNumber, QStringLiteral("a table of documents has Record: lines, each a .txt document source of the folder"));
            // The line is kept with the name because the file is opened only later and an error
            // then must still name the line. One source may appear in several records.
            source.Documents.back().Records.emplace_back(value, lineNumber);
            break;
        }
    }
    // A macro that runs to the end of the text has no line after it to close it, so it would be
    // lost without this call.
    if (!endMacro())
        return false;
    // Size is accepted only inside the scene block, so this one flag also proves that the block
    // was there.
    if (!sizeSeen)
        return fail(lineNumber, QStringLiteral("no [scene] block with its Size"));
    // Missing parts can be reported only after the last line, since a block may be completed by
    // any line up to the next header. These errors name the line of the block or gesture that
    // lacks something.
    for (const TSceneSoundSource& sound : source.Sounds)
        if (sound.Say.isEmpty())
            return fail(sound.Line, QStringLiteral("the sound %1 has no Say: line").arg(sound.Name));
    for (const TSceneDocumentsSource& documents : source.Documents)
        if (documents.Records.empty())
            return fail(documents.Line, QStringLiteral("the table %1 has no record").arg(documents.File));
    for (const TSceneCharacterSource& character : source.Characters) {
        if (character.Width == 0 || character.Gestures.empty())
            return fail(character.Line, QStringLiteral("the character %1 needs its Size and a gesture").arg(character.File));
        for (const TSceneGestureSource& g : character.Gestures)
            if (g.Frames.empty())
                return fail(g.Line, QStringLiteral("the gesture %1 has no frame").arg(g.Name));
    }
    // Done after the loop because View is optional and may also stand before Size.
    if (!viewSeen) {
        source.ViewWidth = source.Width;
        source.ViewHeight = source.Height;
    }
    result = std::move(source);
    return true;
}

bool ReadSceneSource(const QString& folder, TSceneSource& source, QString& error)
{
    const QString path = folder + QStringLiteral("/scene.txt");
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    const QByteArray raw = in.readAll();
    const QString text = QString::fromUtf8(raw);
    // fromUtf8 does not fail on bad bytes but puts replacement characters in their place, so
    // encoding the text again shows the difference. A lone byte E9 would come back as the three
    // bytes EF BF BD.
    if (text.toUtf8() != raw) {
        error = QStringLiteral("%1 is not UTF-8").arg(path);
        return false;
    }
    if (!ParseSceneSource(text, source, error)) {
        error = path + QStringLiteral(", ") + error;
        return false;
    }
    return true;
}

void RegisterPlainSceneKinds()
{
    // Codes already registered are skipped, so a second call adds nothing. A kind given in the
    // source as a number outside this table gets no registration here.
    for (const TNamedCode& kind : kKindNames)
        if (!Kinds().find(kind.code))
            Kinds().add(kind.code, BaseRecordKind(kind.code));
}

} // namespace lumora::tools
