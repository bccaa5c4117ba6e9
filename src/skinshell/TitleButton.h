#pragma once
// CTitleButton: an owner-drawn caption strip (the creator gives BS_OWNERDRAW) showing its text
// in the scheme's title colour on the main-bar gradient; a left press drags the window two
// levels up (WM_SYSCOMMAND 0xF012 to its grandparent). WM_ERASEBKGND does nothing.

#include "src/skinshell/base/CaptionParts.h"

class CTitleButton : public skinshell::CTitleStrip {
public:
    CTitleButton() = default;
    ~CTitleButton() override = default;

protected:
    // skinshell::CTitleStrip overrides: the colours of the current scheme.
    Colours StripColours() const override;
};
