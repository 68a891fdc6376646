#pragma once
// TDGObjBright, object kind 19 of a scene: the settings of a brightness cycle (a level that
// steps between a lowest and a highest value) and the set of colour indices the cycle
// applies to. Nothing in the object's own behaviour reads them: they are stored, copied and
// answered to scripts only, and on screen the object is its image as the base draws it.
//
// The stored record is the base's (scene_object.h), followed straight away by the colour set:
//   32 bytes, colour i is bit (i mod 8), least significant first, of byte (i div 8)
// A record cut short inside those 32 bytes is refused as a whole.
// Property-text lines after the base's, each ended by CR, in this order:
//   "Min:", "Max:", "Current:", "Increasement:"  decimal, a text that is no integer reads 0,
//                                                kept within the 16-bit range
//   "Return:"                                    "1" or "0"
// Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <bitset>
#include <cstdint>

namespace lumora::scene {

inline constexpr int kBrightnessKindCode = 19;
inline constexpr std::size_t kBrightnessColorBytes = 32;

class TDGObjBright : public TDGObjBase {
public:
    TDGObjBright();

    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    bool Write(QByteArray& out) const override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;

    std::int16_t Min = 0;
    std::int16_t Max = 255;
    bool Return = true;
    std::int16_t Increasement = 5;
    std::int16_t Current = 0;
    std::bitset<256> Colors;
};

// The registry entry of kind 19.
KindInfo BrightnessKindInfo();

} // namespace lumora::scene
