#include "widgets/login/device_code_filter.h"

QString DeviceCodeFilter::sanitize(const QString &text)
{
    QString digits;
    digits.reserve(codeLength);
    for (const QChar c : text) {
        // Only ASCII digits: QChar::isDigit would also let other scripts' digits through.
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
            if (digits.size() == codeLength)
                break;
        }
    }
    return digits;
}
