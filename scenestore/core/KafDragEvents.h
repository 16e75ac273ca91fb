#pragma once

#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>

#include <chrono>
#include <cstdint>

// The system's tick count in milliseconds, wrapping at 32 bits: the clock of press delays.
inline std::uint32_t kafSystemTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Hands an event to a kit that is dragged with the left button: a press of it to BeforDrag, a
// mouse move (unless already handled) to Dragging, every other event (the release included) to
// AfterDrag.
template <class Kit>
void kafRouteDragEvent(Kit& kit, SoHandleEventAction* action) {
    const SoEvent* event = action->getEvent();
    if (!event) return;
    if (!event->isOfType(SoLocation2Event::getClassTypeId())) {
        if (SO_MOUSE_PRESS_EVENT(event, BUTTON1))
            kit.BeforDrag(action);
        else
            kit.AfterDrag(action);
    } else if (!action->isHandled()) {
        kit.Dragging(action);
    }
}
