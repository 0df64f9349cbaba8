/*
 * Builds the login label and the expired-subscription message, which ends with a paragraph naming
 * the account unless the label is empty, as it is without a user.
 */
#include "pages/subscription_message.h"

using namespace Qt::StringLiterals;

QString loginLabel(const std::optional<User> &user)
{
    if (!user)
        return {};
    if (user->email.isEmpty())
        return user->nickname;
    return user->nickname + u" ("_s + user->email + u")"_s;
}

QString subscriptionExpiredMessage(const std::optional<User> &user)
{
    QString message = u"음악을 재생하려면 구독이 필요합니다.\n루모뮤직에서 구독해주세요."_s;
    const QString label = loginLabel(user);
    if (!label.isEmpty())
        message += u"\n\n현재 로그인: "_s + label;
    return message;
}
