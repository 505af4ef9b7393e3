// The error message of the platform layer: it shows the caption and the text in a modal
// window and returns only once the user dismissed it, whichever way.

#include "platform/error_box.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

QQuickWindow* openBox() {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible())
            return quick;
    return nullptr;
}

QQuickItem* itemWithText(QQuickItem* item, const QString& text) {
    if (item->property("text").toString() == text) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = itemWithText(child, text)) return found;
    return nullptr;
}

}  // namespace

// Answers whether it found what it acts on.
using Dismiss = std::function<bool(QQuickWindow*)>;
Q_DECLARE_METATYPE(Dismiss)

class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheTextAndWaitsForTheUser_data();
    void showsTheTextAndWaitsForTheUser();
    void showsTheTextAsWritten_data();
    void showsTheTextAsWritten();
};

void ErrorBoxTest::showsTheTextAndWaitsForTheUser_data() {
    QTest::addColumn<Dismiss>("dismiss");

    QTest::newRow("OK clicked") << Dismiss([](QQuickWindow* box) {
        QQuickItem* ok = itemWithText(box->contentItem(), "OK");
        if (ok)
            QTest::mouseClick(box, Qt::LeftButton, {},
                              ok->mapToScene({ok->width() / 2, ok->height() / 2}).toPoint());
        return ok != nullptr;
    });
    QTest::newRow("Return pressed") << Dismiss([](QQuickWindow* box) {
        QTest::keyClick(box, Qt::Key_Return);
        return true;
    });
    QTest::newRow("Escape pressed") << Dismiss([](QQuickWindow* box) {
        QTest::keyClick(box, Qt::Key_Escape);
        return true;
    });
    QTest::newRow("window closed") << Dismiss([](QQuickWindow* box) { return box->close(); });
}

void ErrorBoxTest::showsTheTextAndWaitsForTheUser() {
    QFETCH(Dismiss, dismiss);
    const QString caption = QStringLiteral("Quarro Orvel — SDK incompatible");
    const QString text = QStringLiteral("SDK incomplet : QuarroInternal_StatusString");

    // What the box showed is noted while it is open and checked once it has returned, so that
    // a wrong box still gets dismissed.
    struct Seen {
        bool open = false;
        QString title;
        Qt::WindowModality modality = Qt::NonModal;
        bool text = false;
        bool dismissed = false;
    } seen;
    QTimer::singleShot(0, [&] {
        QQuickWindow* box = openBox();
        if (!box || !QTest::qWaitForWindowExposed(box)) return;
        seen = {true, box->title(), box->modality(),
                itemWithText(box->contentItem(), text) != nullptr, false};
        box->requestActivate();
        seen.dismissed = dismiss(box);
        if (!seen.dismissed) box->close();
    });
    quarro::showErrorBox(caption, text);
    QVERIFY(seen.open);
    QCOMPARE(seen.title, caption);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QVERIFY(seen.text);
    QVERIFY(seen.dismissed);
    QCoreApplication::processEvents();
    QVERIFY(!openBox());
}

void ErrorBoxTest::showsTheTextAsWritten_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    // The message holds the install path and the loader's words, either of which may look like
    // markup; shown as rich text, a tag would break or hide part of it.
    QTest::newRow("line-break tag in a path")
        << QStringLiteral("Cannot load library /opt/a<br>b/libHalvorneSDK.so") << 1;
    QTest::newRow("paragraphs") << QStringLiteral("<p>SDK</p><p>absent</p>") << 1;
    QTest::newRow("markup and a line feed") << QStringLiteral("<b>SDK</b> absent\nici") << 2;
}

void ErrorBoxTest::showsTheTextAsWritten() {
    QFETCH(QString, text);
    QFETCH(int, lines);
    int shownLines = -1;
    QTimer::singleShot(0, [&] {
        QQuickWindow* box = openBox();
        if (!box) return;
        if (QTest::qWaitForWindowExposed(box))
            if (QQuickItem* body = itemWithText(box->contentItem(), text))
                shownLines = body->property("lineCount").toInt();
        box->close();
    });
    quarro::showErrorBox(QStringLiteral("Quarro Orvel — SDK incompatible"), text);
    QCOMPARE(shownLines, lines);
}

QTEST_MAIN(ErrorBoxTest)
#include "error_box_test.moc"
