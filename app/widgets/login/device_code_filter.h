#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The text rule of the device-code field: digits only, then the first four.
// Filtering before cutting is what lets a pasted "12-34" become "1234"; a
// length limit on the field itself would cut the paste to "12-3" first.
class DeviceCodeFilter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr int codeLength = 4;

    explicit DeviceCodeFilter(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    static QString sanitize(const QString &text);
    // A code is complete with exactly four digits: the login button, the
    // field's own submit and the keypad's confirm all go by this.
    static bool isComplete(const QString &code) { return code.size() == codeLength; }
    Q_INVOKABLE QString sanitizeCode(const QString &text) const { return sanitize(text); }
    Q_INVOKABLE bool isCompleteCode(const QString &code) const { return isComplete(code); }
    Q_INVOKABLE int length() const { return codeLength; }
};
