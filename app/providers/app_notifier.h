#pragma once

#include "config/timings.h"
#include "utils/clock.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

// The application-wide state: the theme mode and the one toast text.
// Immutable once published; every change is a changed copy (utils/with.h).
struct AppState {
    Q_GADGET
    Q_PROPERTY(ThemeMode themeMode MEMBER themeMode CONSTANT)

public:
    enum class ThemeMode { Light, Dark };
    Q_ENUM(ThemeMode)

    ThemeMode themeMode = ThemeMode::Dark;
    std::optional<QString> toastMessage;

    bool operator==(const AppState &) const = default;
};

// Owns the AppState and the toast timer (on the given clock). The container
// builds one and keeps it for the application's life; the mode is never
// stored, so every start is dark.
class AppNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the state container")
    Q_PROPERTY(bool isDark READ isDark NOTIFY stateChanged)
    Q_PROPERTY(AppState::ThemeMode themeMode READ themeMode NOTIFY stateChanged)
    Q_PROPERTY(bool hasToast READ hasToast NOTIFY stateChanged)
    Q_PROPERTY(QString toastMessage READ toastMessage NOTIFY stateChanged)

public:
    AppNotifier(const Timings &timings, Clock &clock, QObject *parent = nullptr);
    ~AppNotifier() override;

    const AppState &state() const { return _state; }
    bool isDark() const { return _state.themeMode == AppState::ThemeMode::Dark; }
    AppState::ThemeMode themeMode() const { return _state.themeMode; }
    bool hasToast() const { return _state.toastMessage.has_value(); }
    QString toastMessage() const { return _state.toastMessage.value_or(QString()); }

    // Shows the text for the toast duration, counted from the latest call.
    Q_INVOKABLE void showToast(const QString &message);
    Q_INVOKABLE void hideToast();
    Q_INVOKABLE void toggleDarkMode();

Q_SIGNALS:
    void stateChanged(const AppState &previous, const AppState &current);

private:
    void _setState(AppState next);

    AppState _state;
    std::chrono::milliseconds _toastDuration;
    std::unique_ptr<Timer> _toastTimer;
};
