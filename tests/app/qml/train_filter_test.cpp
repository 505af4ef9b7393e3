// The train filter the window runs in C++, against the table of its script form
// (tst_trainfilter.qml): both must keep the same rules. Train maps here carry what the script
// cases carry, with null, false and 0 as the QVariants a data map would hold.

#include "train_filter.h"

#include <QTest>

namespace {

QVariantMap train(const QVariantMap& fields = {}) {
    QVariantMap base{
        {"id", "0005000000000001"}, {"name", "Express"},       {"line", ""}, {"positioned", true},
        {"speedAvailable", true},   {"speedDefaulted", false}, {"speed", 40}};
    base.insert(fields);
    return base;
}

}  // namespace

class TrainFilterTest : public QObject {
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
};

void TrainFilterTest::matches_data() {
    QTest::addColumn<QVariantMap>("train");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("motion");
    QTest::addColumn<bool>("expected");

    const QVariant null = QVariant::fromValue(nullptr);
    QTest::newRow("empty query passes all") << train() << "" << 0 << 0 << true;
    QTest::newRow("blank query passes all") << train() << "   " << 0 << 0 << true;
    QTest::newRow("query trimmed and lowered finds the line")
        << train({{"line", "Ligne abc"}}) << "  ABC " << 0 << 0 << true;
    QTest::newRow("query on the name")
        << train({{"name", "Fret Nord"}}) << "nord" << 0 << 0 << true;
    QTest::newRow("query on the id") << train() << "0005000000000001" << 0 << 0 << true;
    QTest::newRow("query matching nothing") << train() << "sud" << 0 << 0 << false;
    QTest::newRow("train without line matched on name and id only")
        << train({{"line", QVariant()}}) << "abc" << 0 << 0 << false;
    QTest::newRow("null, false and 0 read as empty")
        << train({{"name", null}, {"line", false}, {"id", 0}}) << "null" << 0 << 0 << false;
    QTest::newRow("false is not the text false")
        << train({{"name", false}}) << "false" << 0 << 0 << false;
    QTest::newRow("positioned only keeps a positioned train") << train() << "" << 1 << 0 << true;
    QTest::newRow("positioned only drops an unpositioned train")
        << train({{"positioned", false}}) << "" << 1 << 0 << false;
    QTest::newRow("unpositioned only drops a positioned train") << train() << "" << 2 << 0 << false;
    QTest::newRow("unpositioned only keeps an unpositioned train")
        << train({{"positioned", false}}) << "" << 2 << 0 << true;
    QTest::newRow("unknown location is no condition")
        << train({{"positioned", false}}) << "" << 7 << 0 << true;
    QTest::newRow("moving with a measured speed") << train() << "" << 0 << 1 << true;
    QTest::newRow("moving rejects a measured 0") << train({{"speed", 0}}) << "" << 0 << 1 << false;
    QTest::newRow("moving rejects a negative speed")
        << train({{"speed", -3}}) << "" << 0 << 1 << false;
    QTest::newRow("moving rejects a defaulted speed")
        << train({{"speedDefaulted", true}}) << "" << 0 << 1 << false;
    QTest::newRow("standing with a measured 0") << train({{"speed", 0}}) << "" << 0 << 2 << true;
    QTest::newRow("standing rejects a defaulted 0")
        << train({{"speed", 0}, {"speedDefaulted", true}}) << "" << 0 << 2 << false;
    QTest::newRow("standing rejects a moving train")
        << train({{"speed", 0.1}}) << "" << 0 << 2 << false;
    QTest::newRow("not measured accepts a defaulted 0")
        << train({{"speed", 0}, {"speedDefaulted", true}}) << "" << 0 << 3 << true;
    QTest::newRow("not measured accepts an unavailable speed")
        << train({{"speedAvailable", false}, {"speed", 0}}) << "" << 0 << 3 << true;
    QTest::newRow("not measured rejects a measured speed") << train() << "" << 0 << 3 << false;
    QTest::newRow("all three conditions together")
        << train({{"name", "Fret"}, {"positioned", false}, {"speed", 0}}) << "fret" << 2 << 2
        << true;
    QTest::newRow("query passes but location fails")
        << train({{"name", "Fret"}}) << "fret" << 2 << 0 << false;
    // Data maps hold speeds as doubles and counts as unsigned: the comparisons read any number.
    QTest::newRow("a double 0 stands") << train({{"speed", 0.0}}) << "" << 0 << 2 << true;
    QTest::newRow("a speed in text moves by its number")
        << train({{"speed", "40"}}) << "" << 0 << 1 << true;
    QTest::newRow("a speed in text never stands")
        << train({{"speed", "0"}}) << "" << 0 << 2 << false;
    QTest::newRow("a missing speed never moves")
        << train({{"speed", QVariant()}}) << "" << 0 << 1 << false;
    QTest::newRow("a flag that is no boolean is not true")
        << train({{"positioned", 1}}) << "" << 1 << 0 << false;
}

void TrainFilterTest::matches() {
    QFETCH(QVariantMap, train);
    QFETCH(QString, query);
    QFETCH(int, location);
    QFETCH(int, motion);
    QFETCH(bool, expected);

    QCOMPARE(quarro::trainMatches(train, query, location, motion), expected);
}

int runTrainFilterTest(int argc, char** argv) {
    TrainFilterTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "train_filter_test.moc"
