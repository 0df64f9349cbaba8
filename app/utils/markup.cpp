#include "utils/markup.h"

#include <QRegularExpression>

QString withoutMarkup(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString plain = text;
    return plain.remove(tag);
}
