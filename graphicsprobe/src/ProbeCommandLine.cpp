/*
 * Splits a command line into program name and tail, and a tail into report mode and user id.
 * BuildReportTail is the inverse of ParseProbeTail, so an id survives the restart unchanged.
 */
#include "graphicsprobe/ProbeCommandLine.h"

#include <cstring>

namespace graphicsprobe {

const char kReportModeWord[] = "--graphics-report";

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

CString CommandLineTail(const char* commandLine)
{
    if (!commandLine)
        return CString();
    const char* p = commandLine;
    if (*p == '"') {
        // A quoted name ends at the next quote, blanks inside it included; without a closing quote
        // the scan reaches the end and the tail is empty.
        ++p;
        while (*p && *p != '"')
            ++p;
        if (*p == '"')
            ++p;
    } else {
        while (*p && !IsBlank(*p))
            ++p;
    }
    while (IsBlank(*p))
        ++p;
    return CString(p);
}

ProbeStart ParseProbeTail(const CString& tail)
{
    ProbeStart start;
    const int wordLength = static_cast<int>(std::strlen(kReportModeWord));
    const char* text = tail.GetString();
    // The word must be followed by a space or the end, so "--graphics-reports 1" is a plain user
    // id.
    const bool hasWord = std::strncmp(text, kReportModeWord, static_cast<size_t>(wordLength)) == 0
                         && (text[wordLength] == '\0' || text[wordLength] == ' ');
    if (!hasWord) {
        start.userId = tail;
        return start;
    }
    start.reportMode = true;
    // Drops exactly one space, the one BuildReportTail adds; further spaces belong to the id.
    start.userId = text[wordLength] == ' ' ? tail.Mid(wordLength + 1) : CString();
    return start;
}

CString BuildReportTail(const CString& userId)
{
    CString tail(kReportModeWord);
    tail += " ";
    tail += userId;
    return tail;
}

}  // namespace graphicsprobe
