#pragma once

// Synthetic left-button events for drag tests, sent through a handle-event traversal of a square
// viewport.

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>

#include <cmath>

namespace mousefix {

// At a normalised position: button 1 pressed, -1 released, 0 a move.
inline void Send(SoNode* root, const SbVec2f& at, int button, short size) {
    SoMouseButtonEvent press;
    SoLocation2Event move;
    SoEvent* event = &move;
    if (button != 0) {
        press.setButton(SoMouseButtonEvent::BUTTON1);
        press.setState(button > 0 ? SoButtonEvent::DOWN : SoButtonEvent::UP);
        event = &press;
    }
    event->setPosition(SbVec2s(short(std::lround(at[0] * size)), short(std::lround(at[1] * size))));
    SoHandleEventAction action{SbViewportRegion(size, size)};
    action.setEvent(event);
    action.apply(root);
}

}  // namespace mousefix
