#pragma once
// The visual object kinds of this library, registered in the scene core's kind registry. The
// program calls RegisterSceneEffectKinds once at start-up, before any scene is read; a kind
// already registered under a code (a tool's own stand-in) is left as it is. Main thread only.

namespace lumora::scene {

void RegisterSceneEffectKinds();

} // namespace lumora::scene
