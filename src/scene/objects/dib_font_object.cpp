/*
 * Keeps one bitmap font loaded while the object is active and swaps it when a setting that selects
 * the font changes. Setters that select a font store their value and lead to ReloadFont, which
 * releases the old font, gets another from the font manager or LoadFontFile, and then tells the
 * scene if a font was lost. FFont is the pointer handed out, while FFromFile records which side
 * must release it, so the two have to change together. FReading, FHoldNews and FLeaving hold back
 * loading or news during a read, a batched change and destruction. Colours, outline, shadow and
 * kerning need no reload.
 */
#include "scene/objects/dib_font_object.h"

#include "base/font/dib_font.h"
#include "base/font/font_manager.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_objects.h"
#include "scene/core/value_text.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

// NaN compares unequal to 0, so without the second test it would count as true.
bool Truth(double number) { return number != 0 && !std::isnan(number); }

std::int32_t RoundInt(double number)
{
    return static_cast<std::int32_t>(
        RoundToRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The range joins the signed and unsigned 32-bit ranges, so a colour may arrive as a negative
// number or as one above 2147483647.
base::TColor RoundColor(double number)
{
    return static_cast<base::TColor>(
        RoundToRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::uint32_t>::max()));
}

// Clamps instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
std::int16_t Kerning16(std::int64_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

// The readable file a name leads to below the scene's read roots; empty when there is none.
QString ReadableFile(const TDGScene& scene, const QString& name)
{
    if (name.isEmpty())
        return {};
    const QString path = PolicyPath(scene.PathRoots(), name, false);
    // A folder is turned down as well as a missing file. The caller sees the same empty string for
    // each and goes on to its next candidate.
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

} // namespace

TDGObjDibFont::TDGObjDibFont()
{
    FStyle = kDibFontKindCode;
    FID = -1;
    FDib = nullptr;
    FActive = false;
}

TDGObjDibFont::~TDGObjDibFont()
{
    // Nobody may find this object by name from here on, or switch it on again: a text object
    // told of the change below would otherwise load a font into an object that is going.
    FLeaving = true;
    // TellScene stays silent once FLeaving is set, which is why the destructor calls
    // DibFontChanged on the scene itself, after the font has been released.
    FWillDeleted = true;
    ReleaseFont();
    if (FParent)
        FParent->DibFontChanged();
}

// ---- the font ----

bool TDGObjDibFont::ReleaseFont()
{
    // Ownership is decided by FFromFile, not by FUseSystem, because a setter may already have
    // changed FUseSystem while the old font is still held. Afterwards the object is back to
    // holding nothing, so a second call returns false.
    const bool had = FFont != nullptr;
    if (FFromFile) {
        FOwned.reset();
    } else if (FFont) {
        if (base::TDibFontManager* manager = base::CurrentFontManager())
            manager->DeleteFont(FFont);
    }
    FFont = nullptr;
    FFromFile = true;
    return had;
}

void TDGObjDibFont::TellScene()
{
    if (FHoldNews == 0 && FParent && !FLeaving)
        FParent->DibFontChanged();
}

void TDGObjDibFont::ReloadFont()
{
    // A setter reached while the record is being read may change its field but must not load,
    // since the lines that name the font may still be to come.
    if (FReading)
        return;
    // The result is kept until the end so that the scene hears of the loss after the new font is
    // in place. A first load loses no font and therefore sends no news.
    const bool released = ReleaseFont();
    if (FActive && !FLeaving) {
        if (FUseSystem) {
            base::TDibFontManager* manager = base::CurrentFontManager();
            FFont = manager ? manager->CreateFont(FFontname, FFontSize, FFontBold, FFontItalic) : nullptr;
            // With no manager, or no font from it, the flag goes back to true, so ReleaseFont will
            // not try to hand back a null pointer.
            FFromFile = FFont == nullptr;
        } else {
            LoadFontFile();
        }
    }
    // Last: a text object that is told looks this object up again.
    if (released)
        TellScene();
}

// Relies on ReloadFont having released the old font: each early return here leaves FFont null,
// which means the object has no font.
void TDGObjDibFont::LoadFontFile()
{
    FFromFile = true;
    if (!FParent)
        return;
    QString name = FFileName;
    // With backslashes turned round, one search finds the name part: "fonts\big.dfp" yields
    // "big.dfp". A name without a slash gives index -1, plus 1 is 0, so the whole name is taken.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString folder = FParent->ScenePath;
    const QString filePart = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    // The name part in the scene's folder first, then the name as given; a relative name is
    // taken from the scene's folder.
    QString candidate = ReadableFile(*FParent, folder.isEmpty() ? filePart : QDir(folder).filePath(filePart));
    // For "fonts\big.dfp" the scene folder's own "big.dfp" has been tried by now, and
    // "fonts/big.dfp" below that folder comes second. If both exist, the first wins.
    if (candidate.isEmpty())
        candidate = ReadableFile(*FParent, folder.isEmpty() || QDir::isAbsolutePath(name)
                                               ? name
                                               : QDir(folder).filePath(name));
    if (candidate.isEmpty())
        return;
    std::unique_ptr<base::TDibFont> font;
    // The suffix is matched without regard to case. Only a package uses FTextID, which is why
    // SetTextID has to reload an active object.
    if (QFileInfo(candidate).suffix().compare(QLatin1StringView("dfp"), Qt::CaseInsensitive) == 0) {
        font = base::LoadPackageFontBySizeText(candidate, FTextID);
    } else {
        font = std::make_unique<base::TDibFont>();
        // A damaged or old-generation file is refused like a missing one.
        if (!font->LoadFromFile(candidate))
            font.reset();
    }
    if (!font)
        return;
    // Set before the font is handed out, so its first user already gets the right spacing.
    font->Kerning = FKerning;
    FOwned = std::move(font);
    FFont = FOwned.get();
}

void TDGObjDibFont::Update()
{
    // Kerning is written into the loaded font, so changing it needs no reload and leaves pointers
    // held by text objects valid.
    if (FFont)
        FFont->Kerning = FKerning;
}

TFontLayers TDGObjDibFont::Layers() const
{
    // The values are given by position, so their order must match the fields of TFontLayers.
    return TFontLayers{FFontColor, FOutline, FOutColor, FShadow, FShadColor};
}

// ---- setters ----

void TDGObjDibFont::SetActive(bool value)
{
    // An equal value does nothing, so SetActive(true) on an active object does not reload;
    // SetFilename and SetPath switch off first for that reason.
    if (value == FActive || (value && FLeaving))
        return;
    // Stored before the reload, because ReloadFont reads FActive to decide whether to load.
    FActive = value;
    ReloadFont();
}

void TDGObjDibFont::SetTextID(const QString& text)
{
    if (text == FTextID)
        return;
    FTextID = text;
    if (FActive)
        ReloadFont();
}

void TDGObjDibFont::SetFilename(const QString& name)
{
    if (base::SameTextAZ(name, FFileName))
        return;
    // The old font is released before the name changes and the new one loaded after it. The object
    // ends up active even if it was off before, and the scene is told once, even when no font had
    // been held.
    ++FHoldNews;
    SetActive(false);
    FFileName = name;
    SetActive(true);
    --FHoldNews;
    TellScene();
}

void TDGObjDibFont::SetPath(const QString& path)
{
    // There is no test for an equal path, so setting the same one again also reloads the font.
    ++FHoldNews;
    SetActive(false);
    FPath = path;
    // A path that is not empty is kept with a closing slash: "Fonts" becomes "Fonts/".
    if (!FPath.isEmpty() && !FPath.endsWith(QLatin1Char('/')))
        FPath += QLatin1Char('/');
    SetActive(true);
    --FHoldNews;
    TellScene();
}

void TDGObjDibFont::SetKerning(int kerning)
{
    FKerning = Kerning16(kerning);
    Update();
}

void TDGObjDibFont::SetUseSystem(bool value)
{
    if (value == FUseSystem)
        return;
    FUseSystem = value;
    if (FActive)
        ReloadFont();
}

void TDGObjDibFont::SetFontName(const QString& name)
{
    if (name == FFontname)
        return;
    FFontname = name;
    // The name matters to a font from the manager alone. Otherwise it is just stored and takes
    // effect when UseSystem is turned on; size, bold and italic follow the same rule.
    if (FUseSystem && FActive)
        ReloadFont();
}

void TDGObjDibFont::SetSize(int size)
{
    if (size == FFontSize)
        return;
    FFontSize = size;
    if (FUseSystem && FActive)
        ReloadFont();
}

void TDGObjDibFont::SetBold(bool value)
{
    if (value == FFontBold)
        return;
    FFontBold = value;
    if (FUseSystem && FActive)
        ReloadFont();
}

void TDGObjDibFont::SetItalic(bool value)
{
    if (value == FFontItalic)
        return;
    FFontItalic = value;
    if (FUseSystem && FActive)
        ReloadFont();
}

// ---- making ----

void TDGObjDibFont::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    // The source's font is not taken over, since two objects would then release the same one. The
    // copy starts switched off and gets its own font on SetActive(true).
    ReleaseFont();
    FStyle = kDibFontKindCode;
    FID = -1;
    FDib = nullptr;
    FActive = false;
    // A source of another kind passes on its base part and leaves the font settings as they are.
    if (const auto* font = dynamic_cast<const TDGObjDibFont*>(&source)) {
        FPath = font->FPath;
        FFileName = font->FFileName;
        FFontColor = font->FFontColor;
        FOutline = font->FOutline;
        FOutColor = font->FOutColor;
        FShadow = font->FShadow;
        FShadColor = font->FShadColor;
        FKerning = font->FKerning;
        FUseSystem = font->FUseSystem;
        FFontname = font->FFontname;
        FFontSize = font->FFontSize;
        FFontBold = font->FFontBold;
        FFontItalic = font->FFontItalic;
    }
}

bool TDGObjDibFont::ReadFromStream(base::ByteReader& reader, int version)
{
    FReading = true;
    const bool ok = TDGObjBase::ReadFromStream(reader, version);
    FReading = false;
    FStyle = kDibFontKindCode;
    FID = -1;
    FDib = nullptr;
    if (!ok)
        return false;
    // Whatever its "Active" line says, a font object read from a scene holds its font.
    FActive = false;
    // FActive is cleared first because SetActive returns at once on an equal value; an object
    // whose record had already set it would otherwise stay without a font.
    SetActive(true);
    return true;
}

// ---- property text and codes ----

QString TDGObjDibFont::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    // Each key written here, less its colon, must have its branch in SetPropText, or the value is
    // lost on reading. FPath has no line and so is not stored.
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    line(QLatin1StringView("Filename:"), FFileName);
    line(QLatin1StringView("FontColor:"), DGColorToStr(FFontColor));
    line(QLatin1StringView("Outline:"), DGBoolToStr(FOutline));
    line(QLatin1StringView("OColor:"), DGColorToStr(FOutColor));
    line(QLatin1StringView("Shadow:"), DGBoolToStr(FShadow));
    line(QLatin1StringView("SColor:"), DGColorToStr(FShadColor));
    line(QLatin1StringView("Kerning:"), QString::number(FKerning));
    line(QLatin1StringView("UseSystem:"), DGBoolToStr(FUseSystem));
    line(QLatin1StringView("FontName:"), FFontname);
    line(QLatin1StringView("Size:"), QString::number(FFontSize));
    line(QLatin1StringView("Bold:"), DGBoolToStr(FFontBold));
    line(QLatin1StringView("Italic:"), DGBoolToStr(FFontItalic));
    return text;
}

void TDGObjDibFont::SetPropText(const QString& key, const QString& value)
{
    // Fields are set directly, not through the setters, as SetFilename, for one, would switch the
    // object on and tell the scene in the middle of a record.
    if (key == QLatin1StringView("Filename"))
        FFileName = value;
    else if (key == QLatin1StringView("FontColor"))
        FFontColor = DGStrToColor(value);
    else if (key == QLatin1StringView("Outline"))
        FOutline = DGStrToBool(value);
    else if (key == QLatin1StringView("OColor"))
        FOutColor = DGStrToColor(value);
    else if (key == QLatin1StringView("Shadow"))
        FShadow = DGStrToBool(value);
    else if (key == QLatin1StringView("SColor"))
        FShadColor = DGStrToColor(value);
    else if (key == QLatin1StringView("Kerning"))
        FKerning = Kerning16(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("UseSystem"))
        FUseSystem = DGStrToBool(value);
    else if (key == QLatin1StringView("FontName"))
        FFontname = value;
    else if (key == QLatin1StringView("Size"))
        FFontSize = DGStrToIntDef(value, 10);
    else if (key == QLatin1StringView("Bold"))
        FFontBold = DGStrToBool(value);
    else if (key == QLatin1StringView("Italic"))
        FFontItalic = DGStrToBool(value);
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjDibFont::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    // Codes that select the font go through setters, so an active object reloads at once. Colours
    // and the outline and shadow flags are stored directly, as Layers reads them afresh on each
    // call.
    switch (code) {
    case pcFontName: SetFontName(text); break;
    case pcBold: SetBold(Truth(number)); break;
    case pcItalic: SetItalic(Truth(number)); break;
    case pcSize: SetSize(RoundInt(number)); break;
    case pcFontColor: FFontColor = RoundColor(number); break;
    case pcOutlineColor: FOutColor = RoundColor(number); break;
    case pcShadowColor: FShadColor = RoundColor(number); break;
    case pcFilename: SetFilename(text); break;
    case pcShadow: FShadow = Truth(number); break;
    case pcOutline: FOutline = Truth(number); break;
    case pcPath: SetPath(text); break;
    case pcKerning: SetKerning(RoundInt(number)); break;
    case pcUseSystem: SetUseSystem(Truth(number)); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjDibFont::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    // All three outputs are cleared first, so the ones a code does not use hold no earlier value.
    // Text codes return directly, while number codes break to the shared return.
    number = 0;
    text.clear();
    object = nullptr;
    switch (code) {
    case pcFontName: text = FFontname; return kValueText;
    case pcFilename: text = FFileName; return kValueText;
    case pcPath: text = FPath; return kValueText;
    case pcBold: number = FFontBold ? 1 : 0; break;
    case pcItalic: number = FFontItalic ? 1 : 0; break;
    case pcSize: number = FFontSize; break;
    case pcFontColor: number = FFontColor; break;
    case pcOutlineColor: number = FOutColor; break;
    case pcShadowColor: number = FShadColor; break;
    case pcShadow: number = FShadow ? 1 : 0; break;
    case pcOutline: number = FOutline ? 1 : 0; break;
    case pcKerning: number = FKerning; break;
    case pcUseSystem: number = FUseSystem ? 1 : 0; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    return kValueNumber;
}

void TDGObjDibFont::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcPath, pcFilename, pcFontColor, pcOutlineColor, pcShadowColor, pcShadow, pcOutline,
                     pcUseSystem, pcFontName, pcBold, pcItalic, pcSize})
        AddPropertyName(list, code);
}

KindInfo DibFontKindInfo()
{
    KindInfo info;
    info.readFactory = [](TDGScene& scene, base::TDibObject*, base::ByteReader& reader,
                          int version) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjDibFont>();
        // A failed read drops the partly filled object and reports it as null.
        if (!object->Read(&scene, nullptr, reader, version))
            return nullptr;
        return object;
    };
    info.copyFactory = [](const TDGObjBase& source) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjDibFont>();
        // The copy comes back inactive and without a font, as CopyFrom leaves it.
        object->CopyFrom(source);
        return object;
    };
    return info;
}

} // namespace lumora::scene
