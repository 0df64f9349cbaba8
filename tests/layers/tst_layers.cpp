#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The library's folders from the bottom up (docs/ARCHITECTURE.md draws the
// same order): a file may include its own layer and the ones below it, never
// one above. A folder that is not listed has no place yet, which fails too.
const QHash<QString, int> layers{
    {u"config"_s, 0}, {u"utils"_s, 0},   {u"models"_s, 0},  {u"platform"_s, 0},
    {u"services"_s, 1},
    {u"providers"_s, 2},
    {u"widgets"_s, 3}, {u"overlay"_s, 3},
    {u"pages"_s, 4},
    {u"app"_s, 5},    {u"main"_s, 5},
};

// "#include "dir/file.h"" and Q_MOC_INCLUDE("dir/file.h"): the included path.
const QRegularExpression includeLine(u"^\\s*(?:#\\s*include\\s*|Q_MOC_INCLUDE\\s*\\(\\s*)\"([^\"]+)\""_s);

const QString appDir = QStringLiteral(LUMO_APP_DIR);

// The folder of app/ a path inside it starts with ("providers/x.h").
QString topFolder(const QString &path)
{
    return path.section(u'/', 0, 0);
}

// Every source file of the library by its path inside app/.
QStringList sources()
{
    QStringList found;
    QDirIterator it(appDir, {u"*.h"_s, u"*.cpp"_s, u"*.h.in"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(appDir).relativeFilePath(it.next());
    found.sort();
    return found;
}

// The same by file name (a template's without its ".in"), as a bare include
// names them.
QHash<QString, QString> byFileName(const QStringList &files)
{
    QHash<QString, QString> byName;
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        byName.insert(name.endsWith(u".in") ? name.chopped(3) : name, file);
    }
    return byName;
}

// Where an include leads inside app/, by its folder: "widgets/x.h" names it,
// a bare "x.h" (every source folder is an include folder of the library) is
// the folder of the file of that name. None for what is not the library's
// (generated moc files, Qt, the standard library).
std::optional<QString> includedFolder(const QString &included, const QHash<QString, QString> &byName)
{
    if (included.contains(u'/')) {
        const QString folder = topFolder(included);
        if (QFileInfo::exists(appDir + u'/' + included) || layers.contains(folder))
            return folder;
        return std::nullopt;
    }
    const auto it = byName.constFind(included);
    if (it == byName.cend())
        return std::nullopt;
    return topFolder(*it);
}

// The includes of `file` (inside app/) that run to a higher layer, as
// "file:line includes what".
QStringList upwardIncludes(const QString &file, const QStringList &lines, const QHash<QString, QString> &byName,
                           int *counted)
{
    QStringList found;
    const QString folder = topFolder(file);
    if (!layers.contains(folder))
        return {file + u": folder "_s + folder + u" has no layer"_s};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = includeLine.match(lines[i]);
        if (!match.hasMatch())
            continue;
        const std::optional<QString> target = includedFolder(match.captured(1), byName);
        if (!target)
            continue;
        ++*counted;
        if (!layers.contains(*target))
            found << file + u':' + QString::number(i + 1) + u" includes "_s + match.captured(1)
                    + u" from a folder that has no layer"_s;
        else if (layers.value(*target) > layers.value(folder))
            found << file + u':' + QString::number(i + 1) + u" includes "_s + match.captured(1);
    }
    return found;
}

QStringList linesOf(const QString &file)
{
    QFile source(appDir + u'/' + file);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(source.readAll()).split(u'\n');
}

} // namespace

class TestLayers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rule itself, on lines of the tree's kinds.
    void ruleOnSampleLines_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("upward");
        QTest::newRow("own layer") << u"providers/a.cpp"_s << u"#include \"providers/auth_notifier.h\""_s << false;
        QTest::newRow("a lower layer") << u"pages/a.cpp"_s << u"#include \"services/api/api_client.h\""_s << false;
        QTest::newRow("a side of the same layer") << u"overlay/a.h"_s << u"#include \"widgets/icons.h\""_s << false;
        QTest::newRow("providers to widgets") << u"providers/a.h"_s << u"#include \"widgets/icons.h\""_s << true;
        QTest::newRow("config to providers") << u"config/a.cpp"_s << u"#include \"providers/auth_notifier.h\""_s << true;
        QTest::newRow("pages to main") << u"pages/a.h"_s << u"#  include \"main/root_container.h\""_s << true;
        QTest::newRow("by its bare name") << u"services/a.cpp"_s << u"#include \"app_router.h\""_s << false;
        QTest::newRow("bare, upward") << u"services/a.cpp"_s << u"#include \"overlay_controller.h\""_s << true;
        QTest::newRow("moc's include") << u"utils/a.h"_s << u"Q_MOC_INCLUDE(\"pages/app_container.h\")"_s << true;
        QTest::newRow("not the library's") << u"utils/a.cpp"_s << u"#include \"async.moc\""_s << false;
    }

    void ruleOnSampleLines()
    {
        QFETCH(QString, file);
        QFETCH(QString, line);
        QFETCH(bool, upward);
        int counted = 0;
        QCOMPARE(upwardIncludes(file, {line}, byFileName(sources()), &counted).isEmpty(), !upward);
    }

    void noIncludeRunsUpward()
    {
        const QStringList files = sources();
        const QHash<QString, QString> byName = byFileName(files);
        QStringList upward;
        QSet<QString> folders;
        int counted = 0;
        for (const QString &file : files) {
            folders.insert(topFolder(file));
            upward << upwardIncludes(file, linesOf(file), byName, &counted);
        }
        QVERIFY2(upward.isEmpty(), qPrintable(upward.join(u'\n')));
        // The walk saw the tree: every layer's folder and its includes.
        for (auto it = layers.cbegin(); it != layers.cend(); ++it)
            QVERIFY2(folders.contains(it.key()), qPrintable(it.key()));
        QVERIFY(counted > 500);
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
