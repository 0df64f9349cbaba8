// The files installed beside the program: the release history they give is
// the version screen's, and the desktop entry's icon is there in every size.
#include "pages/app_info/app_info_controller.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// The common form of a release, into which the program's own history, the AppStream file and the
// Debian changelog are brought so that they can be compared. The order of changes matters.
struct Release {
    QString version;
    QString date; // yyyy.MM.dd, as the version screen shows it
    QStringList changes;
    bool operator==(const Release &) const = default;
};

// The expected side of the comparison, in the order in which the program itself gives its
// releases.
QList<Release> versionScreen()
{
    QList<Release> releases;
    for (const AppUpdateHistory &release : AppInfoController::releaseHistory())
        releases.append({release.version, release.date, release.changes});
    return releases;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // Aborts the run, so that an unreadable file is not taken for an empty one. QVERIFY is no
    // choice here, as it returns without a value.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// The Korean items of each release of the AppStream file.
QList<Release> metainfoReleases()
{
    QList<Release> releases;
    QXmlStreamReader xml(readAll(QStringLiteral(LUMO_METAINFO)));
    // atEnd() is also true after a parse error, which is why hasError() is asked once the loop is
    // over.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == "release"_L1) {
            const QString date = xml.attributes().value("date"_L1).toString();
            // Turns yyyy-MM-dd into yyyy.MM.dd. replace() works in place, hence the copy of the
            // const string.
            releases.append({xml.attributes().value("version"_L1).toString(), QString(date).replace(u'-', u'.'), {}});
        } else if (xml.name() == "li"_L1 && !releases.isEmpty()
                   && xml.attributes().value("xml:lang"_L1) == "ko"_L1) {
            // Belongs to the release opened last, as the items lie inside its element.
            // readElementText() accepts plain text only: markup inside an item is an error and
            // ends in the qFatal below.
            releases.last().changes << xml.readElementText();
        }
    }
    if (xml.hasError())
        qFatal("metainfo: %s", qPrintable(xml.errorString()));
    return releases;
}

// The Debian changelog: "lumomusic (VERSION) ..." then "  * change" lines,
// then the trailer with the date.
QList<Release> changelogReleases()
{
    // Captures what stands between the parentheses, so "lumomusic (1.2.0) ..." gives 1.2.0.
    static const QRegularExpression header(u"^lumomusic \\(([^)]+)\\)"_s);
    // Two spaces part the maintainer from the weekday. The captures are day, month name and year.
    static const QRegularExpression trailer(u"^ -- .*  \\w+, (\\d{2}) (\\w{3}) (\\d{4}) "_s);
    // The position gives the month: "Mar" is at index 2, plus one is 3, padded to "03". An unknown
    // name has index -1 and becomes "00", which matches no real date.
    static const QStringList months{u"Jan"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"May"_s, u"Jun"_s,
                                    u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Oct"_s, u"Nov"_s, u"Dec"_s};
    QList<Release> releases;
    for (const QString &line : QString::fromUtf8(readAll(QStringLiteral(LUMO_CHANGELOG))).split(u'\n')) {
        if (const auto match = header.match(line); match.hasMatch())
            releases.append({match.captured(1), {}, {}});
        else if (line.startsWith(u"  * "_s) && !releases.isEmpty())
            releases.last().changes << line.mid(4);
        else if (const auto end = trailer.match(line); end.hasMatch() && !releases.isEmpty())
            releases.last().date = u"%1.%2.%3"_s.arg(
                end.captured(3), QString::number(months.indexOf(end.captured(2)) + 1).rightJustified(2, u'0'),
                end.captured(1));
    }
    return releases;
}

// The desktop entry's keys, as written (localised keys keep their [lang]).
QMap<QString, QString> desktopEntry()
{
    // Groups are not told apart: their header lines have no '=' and are skipped, and a key
    // repeated in a later group replaces the earlier value. The split is at the first '=', so a
    // value may contain more of them.
    QMap<QString, QString> keys;
    const QString text = QString::fromUtf8(readAll(QStringLiteral(LUMO_RUNNER_DIR "/com.dalwen.lumomusic.desktop")));
    for (const QString &line : text.split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && !line.startsWith(u'#'))
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

// What the AppStream data says it provides, as "kind name".
QStringList metainfoProvides()
{
    QStringList provided;
    QXmlStreamReader xml(readAll(QStringLiteral(LUMO_METAINFO)));
    bool inProvides = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == "provides"_L1)
            inProvides = true;
        else if (token == QXmlStreamReader::EndElement && xml.name() == "provides"_L1)
            inProvides = false;
        else if (token == QXmlStreamReader::StartElement && inProvides)
            provided << xml.name().toString() + u' ' + xml.readElementText();
    }
    return provided;
}

} // namespace

class TestDesktopFiles : public QObject {
    Q_OBJECT
private slots:
    void releasesAreTheVersionScreens_data()
    {
        QTest::addColumn<QList<Release>>("releases");
        // Both files are parsed while the rows are built, and each becomes one row checked against
        // the same history.
        QTest::newRow("AppStream") << metainfoReleases();
        QTest::newRow("Debian changelog") << changelogReleases();
    }

    void releasesAreTheVersionScreens()
    {
        QFETCH(QList<Release>, releases);
        const QList<Release> expected = versionScreen();
        // Must come first: QCOMPARE leaves the test on a mismatch, so the loop below cannot index
        // past the shorter list.
        QCOMPARE(releases.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(releases[i].version, expected[i].version);
            QCOMPARE(releases[i].date, expected[i].date);
            QCOMPARE(releases[i].changes, expected[i].changes);
        }
    }

    void theEntrysIconIsThereInEverySize()
    {
        QSettings entry(QStringLiteral(LUMO_RUNNER_DIR "/com.dalwen.lumomusic.desktop"), QSettings::IniFormat);
        entry.beginGroup(u"Desktop Entry"_s);
        const QString icon = entry.value(u"Icon"_s).toString();
        QCOMPARE(icon, u"com.dalwen.lumomusic"_s);
        for (const int size : {48, 64, 128, 256, 512}) {
            // Both places marked %2 take the size, so 48 leads to icons/hicolor/48x48/apps/.
            const QImage image(u"%1/icons/hicolor/%2x%2/apps/%3.png"_s.arg(QStringLiteral(LUMO_RUNNER_DIR)).arg(size).arg(icon));
            // Also covers a missing or unreadable file, which gives a null image of size 0x0, and
            // keeps the pixel reads below within the image.
            QCOMPARE(image.size(), QSize(size, size));
            // The round mark on a clear ground: the corners are transparent.
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            // A point on the mark itself, for size 48 at (24, 12), so an entirely transparent
            // image fails.
            QCOMPARE(qAlpha(image.pixel(size / 2, size / 4)), 255);
        }
        QVERIFY(QFile::exists(u"%1/icons/%2.svg"_s.arg(QStringLiteral(LUMO_RUNNER_DIR), icon)));
    }

    // Software centres and menus find the program by the name it is
    // installed under, in a Korean session and in an English one.
    void entryAndAppStreamNameTheProgram()
    {
        const QMap<QString, QString> entry = desktopEntry();
        // Compared whole, so Exec must be the bare program name without a path or arguments.
        QCOMPARE(entry.value(u"Exec"_s), QStringLiteral(LUMO_PROGRAM));
        QCOMPARE(entry.value(u"StartupWMClass"_s), QStringLiteral(LUMO_PROGRAM));
        QCOMPARE(metainfoProvides(), QStringList{u"binary "_s + QStringLiteral(LUMO_PROGRAM)});
        // The key without a language is the Korean name, and English has a key of its own. A
        // missing key reads as an empty string, so the checks below also notice an absent one.
        QCOMPARE(entry.value(u"Name"_s), u"루모뮤직"_s);
        QCOMPARE(entry.value(u"Name[en]"_s), u"LumoMusic"_s);
        QVERIFY(!entry.value(u"GenericName"_s).isEmpty());
        QVERIFY(!entry.value(u"GenericName[en]"_s).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDesktopFiles)
#include "tst_desktop_files.moc"
