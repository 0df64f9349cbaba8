#include "facility_skip.h"
#include "task_wait.h"
#include "tone_server.h"

#include "plugins/gst_audio_player.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <glib.h>

using namespace Qt::StringLiterals;

// The player's downloads go through files in the user's cache folder; this
// program gives the process a cache folder of its own before GStreamer
// starts, and keeps using the existing plug-in registry.
class TestGstDownloadFiles : public QObject {
    Q_OBJECT

public:
    TestGstDownloadFiles()
    {
        const QString previous = qEnvironmentVariable("XDG_CACHE_HOME", QDir::homePath() + u"/.cache"_s);
        const QDir registries(previous + u"/gstreamer-1.0"_s, u"registry.*.bin"_s);
        if (!qEnvironmentVariableIsSet("GST_REGISTRY") && !registries.isEmpty())
            qputenv("GST_REGISTRY", registries.absoluteFilePath(registries.entryList().constFirst()).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", _cache.path().toLocal8Bit());
    }

private:
    QTemporaryDir _cache;

    QStringList filesInTheCache() const { return QDir(_cache.path()).entryList(QDir::Files | QDir::Hidden); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_cache.isValid());
        QCOMPARE(QString::fromLocal8Bit(g_get_user_cache_dir()), _cache.path());
    }

    // While a child plays, no file of its download is left in the folder:
    // nothing stays behind when the process is killed in the middle.
    void playingLeavesNoFileBehind_data()
    {
        QTest::addColumn<AudioFormat>("format");
        for (AudioFormat format : audioFormats)
            QTest::newRow(qPrintable(audioFormatName(format))) << format;
    }

    void playingLeavesNoFileBehind()
    {
        QFETCH(AudioFormat, format);
        if (const QString missing = missingToneEncoder(format); !missing.isEmpty())
            SKIP_WITHOUT_FACILITY(qPrintable(missing));
        DevServer server;
        QVERIFY(server.start());
        serveTones(server, 3000);
        GstAudioPlayer player(u"fakesink sync=true"_s);
        wait(player.setSources({toneUrl(server, u"tone"_s, 3000, format)}));
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() >= 500, 10000);
        QCOMPARE(filesInTheCache(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestGstDownloadFiles)
#include "tst_gst_download_files.moc"
