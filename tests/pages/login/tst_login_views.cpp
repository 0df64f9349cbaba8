#include <QTest>

class TestLoginViews : public QObject {
    Q_OBJECT
};

QTEST_MAIN(TestLoginViews)
#include "tst_login_views.moc"
