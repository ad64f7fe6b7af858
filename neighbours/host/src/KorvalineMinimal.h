// What the host needs of the hall frame's interface: its loader record only releases it. The
// hall library's own header declares the full interface; its first slots are these.
#pragma once

#include "toolkit/Component.h"

class IKorvaline : public IUnknownEx {
protected:
    ~IKorvaline() = default;
};
