#pragma once
// What the fuzz targets of the scene's interactive kinds share: the record read through the
// kind's registry entry (object_record_fuzz.h), stepped a few scene frames in a playing scene
// after the kind's own checks, and its written record read back to the same property text.
#include "object_record_fuzz.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"

#include <QByteArray>
#include <QString>

#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace lumora::fuzz {

template <class Kind, class Exercise>
void FuzzInteractiveRecord(const lumora::scene::KindInfo& info, const std::uint8_t* data, std::size_t size,
                           const char* failure, Exercise exercise)
{
    Init();
    lumora::scene::TDGScene scene;
    std::unique_ptr<Kind> object = ReadKindRecord<Kind>(scene, info, nullptr, data, size, failure);
    if (!object)
        return;
    Kind* raw = object.get();
    raw->SetParentScene(&scene);
    const QString text = raw->GetPropsText();
    QByteArray written;
    if (raw->Write(written)) {
        lumora::base::ByteReader again(written);
        if (!again.skip(3))
            Fail("a written record has no head");
        std::unique_ptr<lumora::scene::TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
        if (!second || !again.atEnd())
            Fail("a written record does not read back");
        if (second->GetPropsText() != text)
            Fail("a written record reads back as another object");
    }
    scene.AddObject(std::move(object));
    exercise(scene, *raw);
    lumora::base::TDGDibContext context(16, 16);
    for (int i = 0; i < 4; ++i)
        scene.DoAction(&context);
}

// The platform's font engine keeps the faces it loads for a list's font until the process
// ends: a list kind's object with two lines is drawn once, outside the leak check.
template <class Kind>
void WarmListFont()
{
    static const bool warm = [] {
        Init();
        __lsan_disable();
        {
            lumora::scene::TDGScene scene;
            Kind object;
            object.SetParentScene(&scene);
            object.SetSize(120, 80);
            object.SetDataText(QStringLiteral("one\r\ntwo"));
            object.BeforePlay();
            object.RefreshContent();
        }
        __lsan_enable();
        return true;
    }();
    (void)warm;
}

// The stored text form has no escape for a literal "&#": a text that reads with one writes
// back another text, whatever the kind. Such records are left to the stored-text reader's own
// checks.
inline bool HasUnescapedCharRef(const std::uint8_t* data, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size).find("&#") != std::string_view::npos;
}

// Text drawn for the first time loads the platform's font files for good: the picture kind's
// own block is made and exercised once on a fresh 160 x 90 object, outside the leak check.
// The block made is returned.
template <class Kind, class MakeBlock, class Exercise>
QByteArray WarmPictureKind(MakeBlock makeBlock, Exercise exercise)
{
    Init();
    __lsan_disable();
    QByteArray made = makeBlock();
    {
        lumora::scene::TDGScene scene;
        auto p = std::make_unique<Kind>();
        Kind* raw = p.get();
        raw->SetParentScene(&scene);
        raw->SetSize(160, 90);
        scene.AddObject(std::move(p));
        exercise(scene, *raw, made);
    }
    __lsan_enable();
    return made;
}

// Keeps a read picture kind's drawn size small and its fonts those WarmPictureKind loaded.
template <class Kind>
void TamePictureKind(Kind& object)
{
    object.SetSize(std::min(object.FWidth, 200), std::min(object.FHeight, 160));
    object.SetFontName(QStringLiteral("Arial"));
    object.SetFontSize(12);
    object.SetFontBold(false);
    object.SetFontItalic(false);
    object.SetUseDibFont(false);
    object.SetPosition(0, 0);
    object.SetAngle(0);
}

} // namespace lumora::fuzz
