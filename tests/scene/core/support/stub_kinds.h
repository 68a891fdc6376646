#pragma once
// Stub object kinds for the scene core's tests, registered under their real kind codes so
// hand-built records use the real kind bytes. Each is a few lines over the object base.

#include "scene/core/kind_caps.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace lumora::scene::test {

inline constexpr int kPictureKind = 1;

// The plain picture: a drawing kind that receives its record's image and gives the image
// back to the scene on ReleaseResource.
class TPictureStub : public TDGObjBase {
public:
    TPictureStub() { FStyle = kPictureKind; }
    void CopyFrom(const TDGObjBase& source) override
    {
        TDGObjBase::CopyFrom(source);
        FStyle = kPictureKind;
    }
    void ReleaseResource() override
    {
        if (FDib && FParent && !FParent->Designing())
            FParent->ReleaseImage(FID, *this);
    }
};

template <typename Kind>
std::unique_ptr<TDGObjBase> ReadKind(TDGScene& scene, base::TDibObject* image, base::ByteReader& reader, int version)
{
    auto object = std::make_unique<Kind>();
    if (!object->Read(&scene, image, reader, version))
        return nullptr;
    return object;
}

template <typename Kind>
std::unique_ptr<TDGObjBase> CopyKind(const TDGObjBase& source)
{
    auto object = std::make_unique<Kind>();
    object->CopyFrom(source);
    return object;
}

inline KindInfo PictureStubKind()
{
    KindInfo info;
    info.readFactory = ReadKind<TPictureStub>;
    info.copyFactory = CopyKind<TPictureStub>;
    info.receivesImage = true;
    info.drawingKind = true;
    return info;
}

inline constexpr int kGroupKind = 36;
inline constexpr int kScrollBoxKind = 57;

// A group: owns its members (drawn in member order after the group itself). The scroll box
// stub is the same with IsScrollBox and a scroll offset.
class TGroupStub : public TDGObjBase, public TContainerKind {
public:
    explicit TGroupStub(int kind = kGroupKind) { FStyle = static_cast<std::uint8_t>(kind); }
    void CopyFrom(const TDGObjBase& source) override
    {
        TDGObjBase::CopyFrom(source);
        FStyle = source.FStyle;
    }
    TContainerKind* AsContainer() override { return this; }
    std::vector<std::unique_ptr<TDGObjBase>>& Members() override { return FMembers; }
    void InsertObjectAt(TDGObjBase* after, std::unique_ptr<TDGObjBase> object) override
    {
        object->FGroup = Ref();
        object->SetParentScene(FParent);
        auto it = std::find_if(FMembers.begin(), FMembers.end(),
                               [&](const auto& m) { return after && m.get() == after; });
        FMembers.insert(it == FMembers.end() ? FMembers.end() : it + 1, std::move(object));
    }
    std::unique_ptr<TDGObjBase> ExtractMember(TDGObjBase& member) override
    {
        auto it = std::find_if(FMembers.begin(), FMembers.end(), [&](const auto& m) { return m.get() == &member; });
        if (it == FMembers.end())
            return nullptr;
        std::unique_ptr<TDGObjBase> out = std::move(*it);
        FMembers.erase(it);
        out->FGroup.Reset();
        return out;
    }
    // A shift of the scene reaches members through their group.
    void ChangePosition(float dx, float dy) override
    {
        TDGObjBase::ChangePosition(dx, dy);
        for (const auto& m : FMembers)
            m->ChangePosition(dx, dy);
    }
    bool IsScrollBox() const override { return FStyle == kScrollBoxKind; }
    void ScrollContent(int dy) override { ScrolledBy += dy; }
    std::vector<TDGObjBase*> GetSubObjects() const override
    {
        std::vector<TDGObjBase*> out;
        for (const auto& m : FMembers)
            out.push_back(m.get());
        return out;
    }
    TDGObjBase* ObjOfName(QStringView name) override
    {
        if (TDGObjBase* self = TDGObjBase::ObjOfName(name))
            return self;
        for (const auto& m : FMembers)
            if (TDGObjBase* found = m->ObjOfName(name))
                return found;
        return nullptr;
    }
    void Draw(base::TDGDibContext& context) override
    {
        TDGObjBase::Draw(context);
        for (const auto& m : FMembers)
            if (m->FEnabled)
                m->Draw(context);
    }
    int ScrolledBy = 0;

    // ---- the members nested in the group's record ----
    // The base record, a signed 16-bit member count, then each member's whole record as the
    // scene's object reader reads it. A member that cannot be read ends the group's record:
    // nothing after it can be found.
    bool ReadFromStream(base::ByteReader& reader, int version) override
    {
        std::int16_t count = 0;
        if (!TDGObjBase::ReadFromStream(reader, version) || !reader.i16(count) || count < 0 || !FParent)
            return false;
        FID = -1;
        FMembers.clear();
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<TDGObjBase> member = FParent->ReadAnObject(reader, static_cast<std::uint32_t>(version));
            if (!member)
                return false;
            member->FGroup = Ref();
            FMembers.push_back(std::move(member));
        }
        return true;
    }
    bool Write(QByteArray& out) const override
    {
        QByteArray record;
        if (FMembers.size() > 0x7FFF || !TDGObjBase::Write(record))
            return false;
        base::ByteWriter(record).i16(static_cast<std::int16_t>(FMembers.size()));
        for (const auto& m : FMembers)
            if (!m->Write(record))
                return false;
        out.append(record);
        return true;
    }
    // ---- end ----

private:
    std::vector<std::unique_ptr<TDGObjBase>> FMembers;
};

inline KindInfo GroupStubKind(int kind = kGroupKind)
{
    KindInfo info;
    info.readFactory = [kind](TDGScene& scene, base::TDibObject* image, base::ByteReader& reader, int version)
        -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TGroupStub>(kind);
        if (!object->Read(&scene, image, reader, version))
            return nullptr;
        return object;
    };
    info.copyFactory = [](const TDGObjBase& source) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TGroupStub>(source.FStyle);
        object->CopyFrom(source);
        return object;
    };
    info.groupKind = true;
    return info;
}

} // namespace lumora::scene::test
