/*
 * Turns problems met while reading settings into warnings in the log. The reporting methods each
 * build a text and hand it to Line, which counts it and writes it only up to maxLines; the
 * destructor then logs how many were held back, so the object should live as long as the reading
 * it reports on.
 */
#include "SettingsReport.h"

#include <cstring>

#include "common/Log.h"
#include "platform/Gbk.h"

namespace {

const int kShownBytes = 64;

}  // namespace

CSettingsReport::CSettingsReport(const char* source) : m_strSource(source && *source ? source : "settings") {}

CSettingsReport::~CSettingsReport()
{
    // With 23 problems and maxLines at 20, Line has written 20 and this adds "3 more"; at exactly
    // 20 nothing is added.
    if (m_nProblems > maxLines)
        CCommonLog::Format(LogLevel::Warning, "settings: %s: %d more problems not listed", m_strSource.GetString(),
                           m_nProblems - maxLines);
}

void CSettingsReport::FileProblem(const char* what)
{
    CString text;
    text.Format("settings: %s: %s; the built-in settings are used", m_strSource.GetString(), what);
    Line(text);
}

void CSettingsReport::ValueProblem(const char* element, const char* attribute, const char* value, const char* what,
                                   const char* instead)
{
    CString text;
    text.Format("settings: %s: <%s %s=\"%s\">: %s; %s", m_strSource.GetString(), element, attribute,
                Shown(value).GetString(), what, instead);
    Line(text);
}

void CSettingsReport::Problem(const char* where, const char* what)
{
    CString text;
    text.Format("settings: %s: %s: %s", m_strSource.GetString(), where, what);
    Line(text);
}

void CSettingsReport::Line(const CString& text)
{
    if (++m_nProblems <= maxLines) CCommonLog::Write(LogLevel::Warning, text);
}

CString CSettingsReport::Shown(const char* value)
{
    CString shown;
    const char* text = value ? value : "";
    const int length = static_cast<int>(std::strlen(text));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int taken = 0;
    while (*p) {
        // A double-byte character goes whole: its second byte may be a backslash.
        const int width = platform::CharLength(text, length, taken);
        // Tested before anything is appended: with 63 bytes taken, a two-byte character would make
        // 65, so the dots replace it whole. A value of exactly 64 bytes ends the loop without
        // dots.
        if (taken + width > kShownBytes) {
            shown += "...";
            break;
        }
        if (width == 2) {
            shown.Append(reinterpret_cast<const char*>(p), 2);
        } else if (*p < 0x20 || *p == 0x7F) {
            shown.AppendFormat("\\x%02X", *p);
        } else {
            // Doubling the backslash keeps a literal \x0A in the value distinct from an escaped
            // line feed.
            if (*p == '"' || *p == '\\') shown += '\\';
            shown += static_cast<char>(*p);
        }
        taken += width;
        p += width;
    }
    return shown;
}
