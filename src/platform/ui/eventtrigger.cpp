/*
 * Registers the trigger's event lists as layout fields, each under the name of its member, so that
 * a layout can bind calls to every pointer event the trigger handles.
 */
#include "platform/ui/eventtrigger.h"

#include "platform/core/layout.h"

namespace platform {

void EventTrigger::Describe(Fields& f) {
    f.Field("pointerEnter", &EventTrigger::pointerEnter)
        .Field("pointerExit", &EventTrigger::pointerExit)
        .Field("pointerDown", &EventTrigger::pointerDown)
        .Field("pointerUp", &EventTrigger::pointerUp)
        .Field("pointerClick", &EventTrigger::pointerClick)
        .Field("beginDrag", &EventTrigger::beginDrag)
        .Field("drag", &EventTrigger::drag)
        .Field("endDrag", &EventTrigger::endDrag);
}

}  // namespace platform
