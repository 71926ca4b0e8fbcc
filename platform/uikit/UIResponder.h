#pragma once
// An object in the responder chain: touches it does not handle go to the next responder.
#include "platform/uikit/UITouch.h"

class UIResponder {
public:
    virtual ~UIResponder() = default;
    // Default: pass to the next responder.
    virtual void touchesBegan(UITouch& touch);
    virtual void touchesMoved(UITouch& touch);
    virtual void touchesEnded(UITouch& touch);
    virtual void touchesCancelled(UITouch& touch);
    virtual UIResponder* nextResponder() const { return nullptr; }
};
