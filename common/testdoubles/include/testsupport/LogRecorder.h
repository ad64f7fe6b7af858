// CLogRecorder: keeps the lines the common library's log receives while it lives (and keeps
// them off the default output). Header only: the program that uses it links the common library.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "common/Log.h"

class CLogRecorder {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    CLogRecorder() { CCommonLog::SetSink(&CLogRecorder::Record, this); }
    ~CLogRecorder() { CCommonLog::SetSink(nullptr, nullptr); }
    CLogRecorder(const CLogRecorder&) = delete;
    CLogRecorder& operator=(const CLogRecorder&) = delete;

    // The texts logged so far, at the level given or at any level.
    std::vector<std::string> Texts() const { return Select(nullptr); }
    std::vector<std::string> Texts(LogLevel level) const { return Select(&level); }
    void Clear()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_lines.clear();
    }

private:
    static void Record(void* context, LogLevel level, const char* text)
    {
        auto* self = static_cast<CLogRecorder*>(context);
        std::lock_guard<std::mutex> hold(self->m_mutex);
        self->m_lines.push_back({level, text});
    }
    std::vector<std::string> Select(const LogLevel* level) const
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        std::vector<std::string> texts;
        for (const Line& line : m_lines)
            if (!level || line.level == *level) texts.push_back(line.text);
        return texts;
    }

    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};
