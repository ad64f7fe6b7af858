// The loudspeaker dialog: the player writes a broadcast line, picks its colour and faces, and
// the caller's sink receives it.
//   IBugleSink, ShowBugleDlg
#pragma once

#include <windows.h>

#include "sharedviews/SharedViewsApi.h"

// Supplied by the caller: receives the line when the player sends it.
class IBugleSink {
public:
    // text: the edit's text (GBK, valid during the call); colour: the chosen colour.
    virtual void OnSendBugle(const char* text, COLORREF colour) = 0;

protected:
    ~IBugleSink() = default;
};

// Runs the dialog modally. memberLevel decides which face sheets may be used (0: the first
// only, 1: two, 2: all three); colour is the starting text colour. The sink is called at most
// once, before the dialog ends, and only when the player sends.
BRENNOMASTIC_API void ShowBugleDlg(IBugleSink* sink, int memberLevel, COLORREF colour);
