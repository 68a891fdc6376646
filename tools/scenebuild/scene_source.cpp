#include "scene_source.h"

#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <memory>

namespace lumora::tools {

using namespace lumora::scene;

namespace {

struct TNamedCode {
    const char* name;
    int code;
};

// The kinds a source may name; later kinds add their names here.
constexpr std::array kKindNames{TNamedCode{"picture", 1}};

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
    return !key.isEmpty() && std::all_of(key.begin(), key.end(), [](QChar c) {
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
    });
}

// A picture is a PNG or SVG file of the scene's own folder.
bool IsPictureName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/') || name.contains(u'\\') || name.contains(u':'))
        return false;
    return name.endsWith(QLatin1StringView(".png"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1StringView(".svg"), Qt::CaseInsensitive);
}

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
    auto blank = [](const QString& l) { return l.trimmed().isEmpty(); };
    while (!lines.isEmpty() && blank(lines.front()))
        lines.removeFirst();
    while (!lines.isEmpty() && blank(lines.back()))
        lines.removeLast();
    int common = -1;
    for (const QString& l : lines)
        if (!blank(l))
            common = common < 0 ? Indentation(l) : std::min(common, Indentation(l));
    for (QString& l : lines) {
        l = blank(l) ? QString() : l.mid(common);
        while (!l.isEmpty() && l.back().isSpace())
            l.chop(1);
    }
    return lines.join(QStringLiteral("\r\n"));
}

bool IsEventLine(const QString& line)
{
    return line.startsWith(QLatin1StringView("on ")) && line.trimmed().endsWith(u':');
}

} // namespace

int SceneKindOfName(QStringView name)
{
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
    TSceneSource source;
    enum class TBlock { None, Scene, Object };
    TBlock block = TBlock::None;
    bool sceneSeen = false, sizeSeen = false, viewSeen = false;
    int lineNumber = 0;
    auto fail = [&](int line, const QString& why) {
        error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return false;
    };

    // The macro being read and the list it goes to once it ends.
    std::vector<TSceneMacroSource>* macroOwner = nullptr;
    TSceneMacroSource macro;
    QStringList macroLines;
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
    auto startMacro = [&](std::vector<TSceneMacroSource>& owner, int code, const QString& name) {
        if (std::any_of(owner.begin(), owner.end(), [&](const auto& m) { return m.Code == code; }))
            return fail(lineNumber, QStringLiteral("a second macro %1").arg(name));
        macroOwner = &owner;
        macro = TSceneMacroSource{code, {}, lineNumber};
        return true;
    };

    QStringList lines = text.split(u'\n');
    for (QString& raw : lines) {
        ++lineNumber;
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const bool header = raw.startsWith(u'[');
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
                for (const TSceneObjectSource& o : source.Objects)
                    if (o.Name.compare(name, Qt::CaseInsensitive) == 0)
                        return fail(lineNumber, QStringLiteral("a second object named %1 (line %2)").arg(name).arg(o.Line));
                TSceneObjectSource object;
                object.Name = name;
                object.Line = lineNumber;
                source.Objects.push_back(std::move(object));
                block = TBlock::Object;
            } else if (word == QLatin1StringView("macro") && !name.isEmpty()) {
                const int code = SceneMacroOfName(name);
                if (code == 0)
                    return fail(lineNumber, QStringLiteral("%1 is no scene macro").arg(name));
                if (!startMacro(source.SceneMacros, code, name))
                    return false;
                block = TBlock::None;
            } else {
                return fail(lineNumber, QStringLiteral("%1 is no block (scene, object NAME or macro NAME)").arg(line));
            }
            continue;
        }

        if (IsEventLine(raw)) {
            if (block != TBlock::Object)
                return fail(lineNumber, QStringLiteral("a macro \"on ...:\" belongs inside an [object] block"));
            const QString name = line.mid(3, line.size() - 4).trimmed();
            const int code = ObjectEventOfName(name);
            if (code == 0)
                return fail(lineNumber, QStringLiteral("%1 is no object event").arg(name));
            if (!startMacro(source.Objects.back().Macros, code, name))
                return false;
            continue;
        }

        const qsizetype colon = line.indexOf(u':');
        const QString key = colon < 0 ? QString() : line.left(colon).trimmed();
        const QString value = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
        if (!IsKey(key))
            return fail(lineNumber, QStringLiteral("expected \"Key: value\""));
        switch (block) {
        case TBlock::None:
            return fail(lineNumber, QStringLiteral("a line outside any block"));
        case TBlock::Scene:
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
                object.Properties.emplace_back(key, value);
            }
            break;
        }
        }
    }
    if (!endMacro())
        return false;
    if (!sizeSeen)
        return fail(lineNumber, QStringLiteral("no [scene] block with its Size"));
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
    for (const TNamedCode& kind : kKindNames)
        if (!Kinds().find(kind.code))
            Kinds().add(kind.code, BaseRecordKind(kind.code));
}

} // namespace lumora::tools
