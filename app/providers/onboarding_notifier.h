#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Preferences;

// The first-run state. For now it holds only the welcome flag, which the
// router's redirect reads: true once the user has left the welcome slides,
// kept in the preferences and never set back.
class OnboardingNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the state container")
    Q_PROPERTY(bool hasSeenWelcome READ hasSeenWelcome NOTIFY hasSeenWelcomeChanged)

public:
    static inline const QString welcomeKey = QStringLiteral("has_seen_welcome");

    // Without preferences the flag is never stored and reads as unset.
    explicit OnboardingNotifier(Preferences *preferences, QObject *parent = nullptr);

    bool hasSeenWelcome() const { return _hasSeenWelcome; }

    // Publishes the stored flag; an absent one (or one of another type) is false.
    QCoro::Task<> loadWelcomeFlag();
    // Stores true, then publishes it.
    QCoro::Task<> markWelcomeSeen();

Q_SIGNALS:
    void hasSeenWelcomeChanged(bool hasSeenWelcome);

private:
    void _setHasSeenWelcome(bool value);

    Preferences *_preferences;
    bool _hasSeenWelcome = false;
};
