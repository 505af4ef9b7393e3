// The train filter against its table of cases; the window module's script TrainFilter is held to
// the same table (tst_trainfilter.qml), through which it must give this filter's answers.

#include "qml/train_filter.h"
#include "qml_message_watch.h"
#include "train_filter_cases.h"

#include <QTest>

class TrainFilterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void matches_data();
    void matches();

private:
    TrainFilterCases table;
};

void TrainFilterTest::initTestCase() {
    table = readTrainFilterCases();
    QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
}

void TrainFilterTest::matches_data() {
    QTest::addColumn<QVariantMap>("train");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("motion");
    QTest::addColumn<bool>("expected");

    for (const QVariant& entry : table.cases) {
        const QVariantMap c = entry.toMap();
        QTest::newRow(qPrintable(c.value("tag").toString()))
            << c.value("train").toMap() << c.value("query").toString()
            << c.value("location").toInt() << c.value("motion").toInt()
            << c.value("expected").toBool();
    }
}

void TrainFilterTest::matches() {
    QFETCH(QVariantMap, train);
    QFETCH(QString, query);
    QFETCH(int, location);
    QFETCH(int, motion);
    QFETCH(bool, expected);

    QCOMPARE(quarro::trainMatches(train, query, quarro::TrainLocation(location),
                                  quarro::TrainMotion(motion)),
             expected);
}

int runTrainFilterTest(int argc, char** argv) {
    TrainFilterTest test;
    return qml_messages::runSuite(&test, argc, argv);
}
#include "train_filter_test.moc"
