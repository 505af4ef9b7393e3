// How the window reads, whatever fonts the machine has: pop-ups in the window's dark colours with
// text readable on them, disabled buttons that look disabled, and texts that fit their boxes or
// end in an ellipsis.

#include "qml_message_watch.h"
#include "window_fixture.h"

#include <QColor>
#include <QQuickItem>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

double luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

QColor colourOf(const QObject* item) {
    return item ? item->property("color").value<QColor>() : QColor();
}

// What an item is drawn on: the nearest opaque fill among its ancestors, a control's visible
// background or a rectangle.
QColor backgroundBehind(QQuickItem* item) {
    for (QQuickItem* above = item->parentItem(); above; above = above->parentItem()) {
        const auto* background = above->property("background").value<QQuickItem*>();
        if (background && background->isVisible() && colourOf(background).alpha() == 255)
            return colourOf(background);
        if (isA(above, "QQuickRectangle") && colourOf(above).alpha() == 255) return colourOf(above);
    }
    return colourOf(item->window());
}

QQuickItem* popupItemOf(QQuickItem* item) {
    while (item && !isA(item, "PopupItem")) item = item->parentItem();
    return item;
}

// The visible texts of the open pop-ups.
QList<QQuickItem*> popupTexts(const WindowFixture& ui) {
    QList<QQuickItem*> texts;
    for (QQuickItem* item : ui.textsContaining(QString()))
        if (popupItemOf(item) && item->property("color").isValid() &&
            !item->property("text").toString().isEmpty())
            texts << item;
    return texts;
}

QQuickItem* comboShowing(const WindowFixture& ui, const QString& text) {
    QQuickItem* label = ui.withText(text);
    return label ? label->parentItem() : nullptr;
}

QQuickItem* buttonLabel(const WindowFixture& ui, const QString& text) {
    for (QQuickItem* item : ui.textsContaining(text))
        if (isA(item, "Button") && item->property("text").toString() == text)
            return item->property("contentItem").value<QQuickItem*>();
    return nullptr;
}

QVariantList twoTrainsUnderTheMouse() {
    return {maps::train("0005000000010000", "Express 12", "0001000000020000", 72.5),
            maps::train("0005000000020000", "Fret 7", "0001000000030000", 0)};
}

}  // namespace

class WindowLookTest : public WindowSuite {
    Q_OBJECT

private slots:
    void popupsAreDarkAndReadable_data();
    void popupsAreDarkAndReadable();
    void placeholdersAreReadable();
    void disabledButtonsLookDisabled_data();
    void disabledButtonsLookDisabled();
    void textsFitTheirBoxesOrEndInAnEllipsis_data();
    void textsFitTheirBoxesOrEndInAnEllipsis();
};

void WindowLookTest::popupsAreDarkAndReadable_data() {
    QTest::addColumn<bool>("listMode");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<int>("entries");

    QTest::newRow("location filter") << false << "Toutes les localisations" << 3;
    QTest::newRow("speed filter") << false << "Toutes les vitesses" << 4;
    QTest::newRow("scope") << true << "Circulations" << 4;
    QTest::newRow("station") << true << "Toutes les gares" << 3;
    QTest::newRow("symbols") << true << "Symboles Orvel" << 2;
    QTest::newRow("train picker") << false << QString() << 2;
}

void WindowLookTest::popupsAreDarkAndReadable() {
    QFETCH(bool, listMode);
    QFETCH(QString, opener);
    QFETCH(int, entries);

    WindowFixture ui(maps::network());
    if (listMode) ui.click(ui.withText("Liste"));
    if (opener.isEmpty()) {
        ui.map()->hits = twoTrainsUnderTheMouse();
        ui.click(ui.map(), {200, 150});
    } else {
        ui.click(comboShowing(ui, opener));
    }

    const QList<QQuickItem*> texts = popupTexts(ui);
    QVERIFY2(texts.size() >= entries, qPrintable(QString::number(texts.size())));
    const QColor popupColour =
        colourOf(popupItemOf(texts.first())->property("background").value<QQuickItem*>());
    QVERIFY2(luminance(popupColour) < 0.05, qPrintable(popupColour.name()));
    const auto checkContrast = [](QQuickItem* text) {
        const double ratio = contrast(colourOf(text), backgroundBehind(text));
        QVERIFY2(ratio >= 4.5,
                 qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                .arg(text->property("text").toString(), colourOf(text).name(),
                                     backgroundBehind(text).name())
                                .arg(ratio, 0, 'f', 1)));
    };
    for (QQuickItem* text : texts) checkContrast(text);

    // An entry held down under the mouse.
    QQuickItem* last = texts.last();
    QTest::mousePress(ui.window(), Qt::LeftButton, {},
                      last->mapToScene({4, last->height() / 2}).toPoint());
    ui.settle();
    checkContrast(last);
    QTest::mouseRelease(ui.window(), Qt::LeftButton, {},
                        last->mapToScene({4, last->height() / 2}).toPoint());
}

void WindowLookTest::placeholdersAreReadable() {
    WindowFixture ui(maps::network());
    for (const char* placeholder : {"PID · auto si vide", "Nom, identifiant ou ligne…"}) {
        QQuickItem* field = ui.withProperty("placeholderText", QString::fromUtf8(placeholder));
        QVERIFY2(field, placeholder);
        const QColor text = field->property("placeholderTextColor").value<QColor>();
        const QColor background = colourOf(field->property("background").value<QQuickItem*>());
        QVERIFY2(contrast(text, background) >= 4.5,
                 qPrintable(QStringLiteral("%1: %2 on %3")
                                .arg(QString::fromUtf8(placeholder), text.name(QColor::HexArgb),
                                     background.name())));
    }
}

void WindowLookTest::disabledButtonsLookDisabled_data() {
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<bool>("listMode");
    QTest::addColumn<QString>("button");

    QTest::newRow("Effacer without a filter") << maps::network() << false << "Effacer";
    QTest::newRow("previous page on a single page") << maps::network() << true << "‹";
    QTest::newRow("next page on a single page") << maps::network() << true << "›";
    QTest::newRow("Centrer train while disconnected")
        << maps::status("Déconnecté") << false << "Centrer train";
}

void WindowLookTest::disabledButtonsLookDisabled() {
    QFETCH(QVariantMap, map);
    QFETCH(bool, listMode);
    QFETCH(QString, button);

    WindowFixture ui(map);
    if (listMode) ui.click(ui.withText("Liste"));
    QQuickItem* disabled = buttonLabel(ui, button);
    QQuickItem* enabled = buttonLabel(ui, "Connecter");
    QVERIFY(disabled && enabled);
    QVERIFY(!disabled->parentItem()->isEnabled());
    QVERIFY(enabled->parentItem()->isEnabled());

    const QColor disabledText = colourOf(disabled);
    const QColor enabledText = colourOf(enabled);
    QVERIFY2(disabledText != enabledText, qPrintable(disabledText.name()));
    const double disabledContrast = contrast(disabledText, backgroundBehind(disabled));
    const double enabledContrast = contrast(enabledText, backgroundBehind(enabled));
    QVERIFY2(
        disabledContrast < enabledContrast / 2,
        qPrintable(QStringLiteral("%1 against %2").arg(disabledContrast).arg(enabledContrast)));
}

void WindowLookTest::textsFitTheirBoxesOrEndInAnEllipsis_data() {
    QTest::addColumn<bool>("listMode");
    QTest::addColumn<QSize>("size");

    QTest::newRow("panel, first size") << false << QSize(1440, 900);
    QTest::newRow("list, first size") << true << QSize(1440, 900);
    QTest::newRow("panel, smallest size") << false << QSize(1060, 650);
    QTest::newRow("list, smallest size") << true << QSize(1060, 650);
}

// A text may end in an ellipsis where its box is too narrow, but never be cut without one; the
// fixed choices of the combo boxes, tried one by one, are shown whole.
void WindowLookTest::textsFitTheirBoxesOrEndInAnEllipsis() {
    QFETCH(bool, listMode);
    QFETCH(QSize, size);

    WindowFixture ui(maps::network());
    ui.window()->resize(size);
    if (listMode) ui.click(ui.withText("Liste"));

    const auto checkTexts = [&](const QString& when) {
        ui.settle();
        for (QQuickItem* item : ui.textsContaining(QString())) {
            const bool elides = item->property("elide").toInt() != 0;
            const bool wraps = item->property("wrapMode").toInt() != 0;
            const bool textItem =
                item->property("contentWidth").isValid() && !isA(item, "Flickable");
            const qreal room = item->width() - item->property("leftPadding").toReal() -
                               item->property("rightPadding").toReal();
            if (textItem && !elides && !wraps)
                QVERIFY2(item->property("contentWidth").toReal() <= room + 0.5,
                         qPrintable(QStringLiteral("cut: %1: %2 (%3 in %4)")
                                        .arg(when, item->property("text").toString())
                                        .arg(item->property("contentWidth").toReal())
                                        .arg(room)));
        }
    };
    checkTexts("first choices");
    for (const char* first :
         {"Toutes les localisations", "Toutes les vitesses", "Circulations", "Symboles Orvel"}) {
        QQuickItem* label = ui.withText(QString::fromUtf8(first));
        if (!label) continue;
        QQuickItem* combo = label->parentItem();
        for (int index = 0; index < combo->property("count").toInt(); ++index) {
            combo->setProperty("currentIndex", index);
            checkTexts(QString::fromUtf8(first) + " " + QString::number(index));
            QVERIFY2(!label->property("truncated").toBool(),
                     qPrintable("shortened: " + label->property("text").toString()));
            if (QTest::currentTestFailed()) return;
        }
        combo->setProperty("currentIndex", 0);
    }
}

int runWindowLookTest(int argc, char** argv) {
    WindowLookTest test;
    return qml_messages::runSuite(&test, argc, argv);
}
#include "window_look_test.moc"
