// A push button: a click (a pointer down and up on it without a drag) while it is interactable calls
// its on-click list — the layout's bindings, then listeners added in code. The tint feedback comes
// from Selectable.
#pragma once

#include "platform/core/events.h"
#include "platform/ui/selectable.h"

namespace platform {

class Button : public Selectable, public IPointerClickHandler {
public:
    EventList onClick;

    static void Describe(Fields& f);

    // Clicks the button from code (as a pointer would, if it is active and interactable).
    void Press();
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace platform
