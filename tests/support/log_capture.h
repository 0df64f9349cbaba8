#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects every log line while alive (and still prints them), so a test can
// assert what was logged without pinning exact formatting; `warnings` holds
// the lines above info and debug (warnings, criticals).
class LogCapture {
public:
    LogCapture()
    {
        _current = this;
        _previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(_previous);
        _current = nullptr;
    }

    bool contains(const QString &text) const
    {
        for (const auto &line : lines)
            if (line.contains(text))
                return true;
        return false;
    }

    QStringList lines;
    QStringList warnings;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (_current)
            _current->lines << message;
        if (_current && type != QtDebugMsg && type != QtInfoMsg)
            _current->warnings << message;
        if (_current && _current->_previous)
            _current->_previous(type, context, message);
    }

    static inline LogCapture *_current = nullptr;
    QtMessageHandler _previous = nullptr;
};
