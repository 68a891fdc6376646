#pragma once
// Hands a host program's item events (measure, draw) on to an exercise model's own: the host's
// event is called with the scene object as its sender, then what the model passes. An empty
// host event clears the model's, so the model measures and draws its items itself. The
// forwarder reads the host event where it is held (the scene object's field), so a later
// change to that field takes effect at once; the scene object unhooks the model before it goes.
//
// Main thread only. Nothing throws.

#include <utility>

namespace lumora::scene {

template <class ModelEvent, class Sender, class HostEvent>
void ForwardItemEvent(ModelEvent& model_event, Sender& sender, const HostEvent& host_event)
{
    if (host_event)
        model_event = [&sender, &host_event](auto&&... args) {
            return host_event(sender, std::forward<decltype(args)>(args)...);
        };
    else
        model_event = nullptr;
}

// The same for a model whose events pass the model itself first, which the host does not take.
template <class ModelEvent, class Sender, class HostEvent>
void ForwardModelItemEvent(ModelEvent& model_event, Sender& sender, const HostEvent& host_event)
{
    if (host_event)
        model_event = [&sender, &host_event](auto*, auto&&... args) {
            return host_event(sender, std::forward<decltype(args)>(args)...);
        };
    else
        model_event = nullptr;
}

// Unhooks both item events of a model that outlives its scene object.
template <class Model>
void ClearItemEvents(Model& model)
{
    model.OnMeasureItem = nullptr;
    model.OnDrawItem = nullptr;
}

} // namespace lumora::scene
