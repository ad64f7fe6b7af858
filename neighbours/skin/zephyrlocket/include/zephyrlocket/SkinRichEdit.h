// CSkinRichEdit: a chat and notice view over the system's rich edit control. It really holds
// what is written into it: text runs in their colours and images (kept as pictures inside the
// control), and it loads and saves its whole content as RTF.
//
// Interface chosen for this stand-in: writers append at the end (InsertString, InsertBitmap,
// InsertImageFile); CleanScreen empties it; LoadMessage and SaveMessage read and write RTF
// files; the reading calls at the bottom report what it holds.
#pragma once

#include <string>

#include "platform/CString.h"
#include "platform/win/Wnd.h"

class CSkinRichEdit : public CWnd {
public:
    // Makes the control ("RichEdit20A", read-only, multi-line, vertical scroll added to style)
    // as a child of parent; FALSE when the rich edit library is missing.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Appends text in a colour; a line feed starts a new line. FALSE without a window.
    BOOL InsertString(const char* text, COLORREF colour);
    // Appends a copy of a bitmap as a picture.
    BOOL InsertBitmap(HBITMAP bitmap);
    // Appends the first frame of an image file (GIF, PNG, BMP) as a picture; a file that is
    // missing or no image inserts nothing and gives FALSE.
    BOOL InsertImageFile(const char* path);
    // Empties the control.
    BOOL CleanScreen();
    // Replaces the content with an RTF file (at most 16 MiB); FALSE when it cannot be read.
    BOOL LoadMessage(const char* path);
    // Writes the content as RTF; FALSE when the file cannot be written.
    BOOL SaveMessage(const char* path);

    // What it holds: the plain text (a picture reads as one blank), the number of pictures,
    // the colour of the character at an index, and the whole content as RTF.
    CString GetPlainText() const;
    int GetImageCount() const;
    COLORREF GetCharColor(int index) const;
    std::string GetRtf() const;

private:
    void MoveToEnd();
    BOOL StreamInSelection(const std::string& rtf);
};
