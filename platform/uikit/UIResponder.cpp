/*
 * Each touch phase passes unchanged to nextResponder(); when it returns null, as the base class
 * does, the touch goes no further.
 */
#include "platform/uikit/UIResponder.h"

void UIResponder::touchesBegan(UITouch& touch) {
    if (auto* next = nextResponder()) {
        next->touchesBegan(touch);
    }
}

void UIResponder::touchesMoved(UITouch& touch) {
    if (auto* next = nextResponder()) {
        next->touchesMoved(touch);
    }
}

void UIResponder::touchesEnded(UITouch& touch) {
    if (auto* next = nextResponder()) {
        next->touchesEnded(touch);
    }
}

void UIResponder::touchesCancelled(UITouch& touch) {
    if (auto* next = nextResponder()) {
        next->touchesCancelled(touch);
    }
}
