#pragma once
// TDGObjZoomer, object kind 60 of a scene: an invisible object that, while it is active, has
// its scene show the view magnified by Zoom about the zoomer's position; moving the zoomer
// moves the centre. The scene does the magnifying (TDGScene::SetZoom, SetZoomCenter); the
// zoomer only sets them. Deactivating it returns the scene to factor 1, and so does freeing an
// active zoomer: no object would be left to undo the magnification.
//
// The stored record is the base's (scene_object.h); the kind adds one property-text line after
// the base's, ended by CR: "Zoom:" two decimals (no finite number reads 1; kept as written, the
// scene raises a factor below 1 when it applies it). A zoomer read from a file or copied starts
// inactive. Main thread only.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

namespace lumora::scene {

inline constexpr int kZoomerKindCode = 60;

class TDGObjZoomer : public TDGObjBase {
public:
    TDGObjZoomer();

    void PositionChanged(float oldX, float oldY, float newX, float newY) override;
    void SetActive(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void BeforeFree() override;

    // The script property: below 1 (or no number) stores 1; applied at once while active.
    void SetZoom(float value);
    // The scene's zoom centre := this position (less the scroll position while designing).
    void UpdateZoomCenter();

    float FZoom = 1;
};

KindInfo ZoomerKindInfo();

} // namespace lumora::scene
