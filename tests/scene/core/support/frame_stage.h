#pragma once
// A small playing scene for the tests of the scene's steps and lifetime: probe pictures that
// log their Action, Draw and image give-back, groups of the group stub, macros of the
// recording fake, and a drawing context over a QImage with a recording canvas (or a real
// one, for rendered output).

#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/core/support/stub_kinds.h"

#include <QImage>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace lumora::scene::test {

// What the probes and the stage's macros did, in order.
inline QStringList& FrameLog()
{
    static QStringList log;
    return log;
}

class TProbe : public TPictureStub {
public:
    void Action() override { FrameLog().push_back(QStringLiteral("act:") + FName); }
    void Draw(base::TDGDibContext& context) override
    {
        FrameLog().push_back(QStringLiteral("draw:") + FName);
        TPictureStub::Draw(context);
    }
    void ReleaseResource() override { FrameLog().push_back(QStringLiteral("rel:") + FName); }
    bool HandlesKeys() const override { return TakesKeys; }
    bool TakesKeys = false;
};

inline KindInfo ProbeKind()
{
    KindInfo info = PictureStubKind();
    info.readFactory = ReadKind<TProbe>;
    info.copyFactory = CopyKind<TProbe>;
    return info;
}

// A 64 x 64 (or w x h) picture of one colour.
inline std::shared_ptr<base::TDibObject> SolidPicture(QRgb color, int w = 64, int h = 64)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    auto dib = std::make_shared<base::TDibObject>(true);
    dib->AssignBitmap(image);
    return dib;
}

struct FrameStage {
    RecordingScriptHost host;
    TDGScene scene;
    QImage image;
    std::unique_ptr<base::TDGDibContext> context;
    base::TRecordingCanvas* canvas = nullptr;
    std::map<QString, ObjRef> made;
    std::vector<std::shared_ptr<base::TDibObject>> pictures;

    explicit FrameStage(bool recording = true, int w = 96, int h = 64)
        : image(w, h, QImage::Format_ARGB32_Premultiplied)
    {
        Kinds().clear();
        Kinds().add(kPictureKind, ProbeKind());
        Kinds().add(kGroupKind, GroupStubKind());
        Kinds().add(kScrollBoxKind, GroupStubKind(kScrollBoxKind));
        FrameLog().clear();
        image.fill(Qt::white);
        context = base::TDGDibContext::CreateFrom(&image);
        if (recording) {
            auto recorder = std::make_unique<base::TRecordingCanvas>(&image);
            canvas = recorder.get();
            context->AttachCanvas(std::move(recorder));
        }
    }

    // Names the object, places it and logs its BeforeFree.
    template <typename T>
    T* Place(std::unique_ptr<T> object, const char* name, float x, float y, int w, int h, TDGObjBase* group)
    {
        T* raw = object.get();
        raw->FName = QString::fromLatin1(name);
        raw->Fx = x;
        raw->Fy = y;
        raw->FWidth = w;
        raw->FHeight = h;
        raw->UpdateLocalRect();
        raw->FOnDeleted = [](TDGObjBase& o) { FrameLog().push_back(QStringLiteral("bf:") + o.FName); };
        made[raw->FName] = raw->Ref();
        if (group)
            group->AsContainer()->InsertObjectAt(nullptr, std::move(object));
        else
            scene.AddObject(std::move(object));
        return raw;
    }
    TProbe* Add(const char* name, float x = 0, float y = 0, int w = 20, int h = 20, TDGObjBase* group = nullptr)
    {
        return Place(std::make_unique<TProbe>(), name, x, y, w, h, group);
    }
    TGroupStub* AddGroup(const char* name, float x = 0, float y = 0, int w = 40, int h = 40, int kind = kGroupKind)
    {
        return Place(std::make_unique<TGroupStub>(kind), name, x, y, w, h, nullptr);
    }
    void Show(TDGObjBase* object, QRgb color)
    {
        pictures.push_back(SolidPicture(color, object->FWidth, object->FHeight));
        object->FDib = pictures.back().get();
    }
    void On(TDGObjBase* object, int code, const QString& text)
    {
        auto macro = std::make_unique<TMacroList>(text);
        object->SetMacro(code, macro);
        object->BindMacros();
    }
    void Play()
    {
        scene.BeforePlay();
        scene.SetPlaying(true);
    }
    void Step()
    {
        scene.DoAction(context.get());
        scene.DoDraw(context.get());
    }
    // The objects as "A,G[M,N],B" (members in brackets).
    static QString Names(const std::vector<std::unique_ptr<TDGObjBase>>& list)
    {
        QStringList names;
        for (const auto& object : list) {
            QString name = object->FName;
            if (TContainerKind* container = object->AsContainer())
                name += QLatin1Char('[') + Names(container->Members()) + QLatin1Char(']');
            names.push_back(name);
        }
        return names.join(QLatin1Char(','));
    }
    QString Names() const { return Names(scene.ObjectList()); }
    // The names of the objects made here that have been freed, in name order.
    QString Freed() const
    {
        QStringList names;
        for (const auto& [name, ref] : made)
            if (!ref.Get())
                names.push_back(name);
        return names.join(QLatin1Char(','));
    }
    QString Logged(const QString& prefix) const
    {
        QStringList out;
        for (const QString& line : FrameLog())
            if (line.startsWith(prefix))
                out.push_back(line.mid(prefix.size()));
        return out.join(QLatin1Char(','));
    }
};

} // namespace lumora::scene::test
