#include "utils/markup.h"

#include <QRegularExpression>

QString withoutMarkup(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return QString(text).remove(tag);
}
