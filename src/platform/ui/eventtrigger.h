// Binds pointer events on its object to calls in a layout: enter, exit, down, up, click, begin-drag,
// drag and end-drag each have an event list, called with the pointer's id as the argument. Like any
// handler of an event, it catches that event for its object: a drag that starts on an event trigger
// goes to it, not to a scroll view further up; put it on the scroll view's own object to hear the
// view's drags (both are called).
#pragma once

#include "platform/core/events.h"
#include "platform/ui/pointerevents.h"

namespace platform {

class Fields;

class EventTrigger : public PointerHandler {
public:
    EventList pointerEnter, pointerExit, pointerDown, pointerUp, pointerClick, beginDrag, drag, endDrag;

    static void Describe(Fields& f);

    void OnPointerEnter(PointerEventData& e) override { pointerEnter.Invoke(Id(e)); }
    void OnPointerExit(PointerEventData& e) override { pointerExit.Invoke(Id(e)); }
    void OnPointerDown(PointerEventData& e) override { pointerDown.Invoke(Id(e)); }
    void OnPointerUp(PointerEventData& e) override { pointerUp.Invoke(Id(e)); }
    void OnPointerClick(PointerEventData& e) override { pointerClick.Invoke(Id(e)); }
    void OnBeginDrag(PointerEventData& e) override { beginDrag.Invoke(Id(e)); }
    void OnDrag(PointerEventData& e) override { drag.Invoke(Id(e)); }
    void OnEndDrag(PointerEventData& e) override { endDrag.Invoke(Id(e)); }

private:
    static EventArg Id(const PointerEventData& e) { return static_cast<double>(e.pointerId); }
};

}  // namespace platform
