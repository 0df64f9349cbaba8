#pragma once

#include "pages/app_container.h"
#include "pages/root_page.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AlbumNotifier;
class AppNotifier;
class AppRouter;

// The create-album screen's logic, and the same screen renaming an album:
// without an album id it creates one, with an id it renames that album. The
// field's text, trimmed, is what is saved; a blank one toasts and sends
// nothing. A created album closes the screen with the id the server gave
// it as the screen's result (read by pushForResult); a rename closes it
// without one, as does leaving without saving.
//
// The page owns the controller. The screen is there while its page is on
// the root navigator, covered by another page or not: a save that ends once
// the page is gone, or is being taken off, neither toasts nor pops another
// page. A save that ends while the page is covered toasts at once and closes
// the page, with its result, once it is on top again.
class CreateAlbumController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    // The route's album id; empty on the create route.
    Q_PROPERTY(QString albumId READ albumId WRITE setAlbumId NOTIFY albumIdChanged)
    Q_PROPERTY(bool editMode READ editMode NOTIFY albumIdChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)

public:
    static constexpr int nameLimit = 50;

    // For QML: the notifiers come from the container once it is set.
    explicit CreateAlbumController(QObject *parent = nullptr);
    // The router's top page of the root navigator is taken as this screen's.
    CreateAlbumController(AlbumNotifier &albums, AppNotifier &toast, AppRouter *router, QString albumId = {},
                          QObject *parent = nullptr);
    ~CreateAlbumController() override;

    // The first listed album's name with that id; empty when none is listed.
    static QString listedName(const AlbumNotifier &albums, const QString &albumId);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);
    QString albumId() const { return _albumId; }
    // Takes the id as the route's path holds it, percent-encoded or not.
    void setAlbumId(const QString &albumId);
    bool editMode() const { return !_albumId.isEmpty(); }
    QString name() const { return _name; }
    // The user's edit; cut to the limit. From then on the name is the user's.
    void setName(const QString &name);
    bool saving() const { return _saving; }
    int maxNameLength() const { return nameLimit; }

    // The save button.
    Q_INVOKABLE void save();
    // The save, awaitable.
    QCoro::Task<> handleSave();

Q_SIGNALS:
    void attached();
    void albumIdChanged();
    void nameChanged();
    void savingChanged();

private:
    void _attach(AlbumNotifier &albums, AppNotifier &toast, AppRouter *router);
    // Until the user edits it, the name is the listed album's (edit) or empty.
    void _fillInitialName();
    void _setName(const QString &name);
    void _setSaving(bool saving);
    void _toast(const QString &text);
    // The album state's message after a failure, or the fallback.
    QString _failureText(const QString &fallback) const;

    QPointer<AppContainer> _container;
    QPointer<AlbumNotifier> _albums;
    QPointer<AppNotifier> _app;
    RootPage _page;
    QString _albumId;
    QString _name;
    bool _nameEdited = false;
    bool _saving = false;
};
