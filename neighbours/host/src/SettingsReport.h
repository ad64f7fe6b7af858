// CSettingsReport: says what a reading of the settings found wrong, one log line per problem.
#pragma once

#include "platform/CString.h"

// Each line names the file, the element and attribute, the value as it stands in the file
// (cut short and with control characters escaped, since the file may be hostile) and what
// the program uses instead. A file full of problems gives a bounded number of lines.
class CSettingsReport {
public:
    // source names the file in every line ("settings" when the record is read from a document).
    explicit CSettingsReport(const char* source);
    ~CSettingsReport();
    CSettingsReport(const CSettingsReport&) = delete;
    CSettingsReport& operator=(const CSettingsReport&) = delete;

    // A problem with the whole file: "<source>: <what>; the built-in settings are used".
    void FileProblem(const char* what);
    // A value that cannot mean a setting:
    // "<source>: <Element Attribute="value">: <what>; <instead>".
    void ValueProblem(const char* element, const char* attribute, const char* value, const char* what,
                      const char* instead);
    // Anything else: "<source>: <where>: <what>".
    void Problem(const char* where, const char* what);

    int ProblemCount() const { return m_nProblems; }

    // Most lines one reading writes; the rest are counted in one closing line.
    enum { maxLines = 20 };

    // The value as shown in a line: at most 64 bytes (never half a double-byte character),
    // quotes, backslashes and control bytes escaped.
    static CString Shown(const char* value);

private:
    void Line(const CString& text);

    CString m_strSource;
    int m_nProblems = 0;
};
