// Names and texts that come from saves, mods or the network are shown as they are: markup in
// them is text, and an image source in them is neither fetched nor opened. Every place of the
// window, the map panel and their pop-ups that shows such a text gets one.

#include "pipeline/data_map_keys.h"
#include "qml_message_watch.h"
#include "window_fixture.h"

#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Tells whether a file was opened since the watch began.
class OpenWatch {
public:
    explicit OpenWatch(const QString& path) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd >= 0) watch = inotify_add_watch(fd, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~OpenWatch() {
        if (fd >= 0) close(fd);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool watching() const { return watch >= 0; }
    bool opened() const {
        char events[4096];
        return read(fd, events, sizeof events) > 0;
    }

private:
    int fd = -1;
    int watch = -1;
};

// A text as a hostile save or mod would name things: markup, and images from the network and
// from a local file.
QString hostile(const QString& name, const QString& webImage, const QString& fileImage) {
    return QStringLiteral("<img src='%1'><b>%2</b><img src=\"%3\">").arg(webImage, name, fileImage);
}

// Every visible item that shows `text` shows it as plain text; at least one shows it.
void checkShownLiterally(const WindowFixture& ui, const QString& text) {
    const QList<QQuickItem*> items = ui.textsContaining(text);
    QVERIFY2(!items.isEmpty(), qPrintable("not shown: " + text));
    for (QQuickItem* item : items) {
        const QVariant format = item->property("textFormat");
        if (format.isValid())
            QVERIFY2(
                format.toInt() == 0,
                qPrintable(
                    QString("%1 shows as markup: %2").arg(item->metaObject()->className(), text)));
    }
}

}  // namespace

#define expectShownLiterally(ui, text)          \
    do {                                        \
        checkShownLiterally(ui, text);          \
        if (QTest::currentTestFailed()) return; \
    } while (false)

class GameTextTest : public WindowSuite {
    Q_OBJECT

private slots:
    void gameTextsAreShownAsPlainText();
};

void GameTextTest::gameTextsAreShownAsPlainText() {
    QTcpServer web;
    QVERIFY(web.listen(QHostAddress::LocalHost));
    QTemporaryDir dir;
    const QString imagePath = dir.filePath("x.png");
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(imagePath));
    const QString webImage = QStringLiteral("http://127.0.0.1:%1/x.png").arg(web.serverPort());
    const QString fileImage = QUrl::fromLocalFile(imagePath).toString();
    const auto name = [&](const char* plain) {
        return hostile(QString::fromUtf8(plain), webImage, fileImage);
    };

    QVariantMap map = maps::network();
    QVariantList trains = map[quarro::key::Trains].toList();
    QVariantMap express = trains[0].toMap();
    express[quarro::key::Name] = name("Express");
    express[quarro::key::Line] = name("Ligne 4");
    trains[0] = express;
    map[quarro::key::Trains] = trains;
    QVariantList tracks = map[quarro::key::Tracks].toList();
    QVariantMap track = tracks[0].toMap();
    track[quarro::key::Station] = name("Port Ardel");
    QVariantMap signal = track[quarro::key::Signals].toList().first().toMap();
    signal[quarro::key::Kind] = name("Chemin");
    signal[quarro::key::Aspect] = name("Voie libre");
    signal[quarro::key::SpecificState] = name("feu:2");
    track[quarro::key::Signals] = QVariantList{signal};
    track[quarro::key::Trains] = QVariantList{express};
    tracks[0] = track;
    map[quarro::key::Tracks] = tracks;
    map[quarro::key::Stations] =
        QVariantList{QVariantMap{{"id", "0002000000010000"}, {"name", name("Port Ardel")}}};
    map[quarro::key::SelectedTrain] = name("Express");
    map[quarro::key::Status] = name("CaptureSnapshot: Read failed");

    OpenWatch imageOpened(imagePath);
    QVERIFY(imageOpened.watching());
    WindowFixture ui(map);
    ui.updater.show(name("Orvel 0.6.0"), false);
    ui.settle();

    // The map panel: its selection label and a picker of two trains with such names.
    expectShownLiterally(ui, name("Express"));
    expectShownLiterally(ui, name("CaptureSnapshot: Read failed"));
    expectShownLiterally(ui, name("Orvel 0.6.0"));
    QVariantMap picked = maps::train("0005000000090000", name("Rame"), "0001000000020000", 30);
    ui.map()->hits = {picked, picked};
    ui.click(ui.map(), {200, 150});
    QVERIFY(ui.textStartingWith("Choisir un train (2)"));
    expectShownLiterally(ui, name("Rame"));
    QTest::keyClick(ui.window(), Qt::Key_Escape);

    // The board: track heading, train marker, signal aspect, its tool tip and the signal line.
    ui.click(ui.withText("Liste"));
    expectShownLiterally(ui, name("Port Ardel"));
    expectShownLiterally(ui, name("Voie libre"));
    QQuickItem* aspect = ui.withText(name("Voie libre"));
    QVERIFY(aspect);
    // Near its left end, inside the signal's click area: the whole text is far wider.
    ui.click(aspect, {2, 2});
    expectShownLiterally(ui, name("feu:2"));
    QTest::mouseMove(ui.window(), aspect->mapToScene({2, 2}).toPoint());
    ui.settle();
    QVERIFY(ui.textsContaining("\n0008000000010000\n").size() == 1);
    expectShownLiterally(ui, name("Chemin"));

    // The station choice, open.
    ui.click(ui.named("station"));
    expectShownLiterally(ui, name("Port Ardel"));
    QVERIFY(ui.textsContaining(name("Port Ardel")).size() >= 2);

    QTest::qWait(200);
    QVERIFY2(!web.hasPendingConnections(), "an image named in a game text was fetched");
    QVERIFY2(!imageOpened.opened(), "an image file named in a game text was opened");
    // The watch itself sees an opening.
    QFile(imagePath).open(QIODevice::ReadOnly);
    QVERIFY(imageOpened.opened());
}

int runGameTextTest(int argc, char** argv) {
    GameTextTest test;
    return qml_messages::runSuite(&test, argc, argv);
}
#include "game_text_test.moc"
