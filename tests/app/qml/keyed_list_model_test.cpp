// The window's keyed list model: a new list of entries turns into the fewest row changes, rows
// whose key stays are kept (moved or changed, never removed and inserted again), and the model
// stays consistent for views whatever the keys are.

#include "pipeline/data_map_keys.h"
#include "qml/keyed_list_model.h"
#include "qml_message_watch.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

namespace {

// "a1" is the entry with key "a" and value 1.
QVariantList entries(const QStringList& codes) {
    QVariantList list;
    for (const QString& code : codes)
        list << QVariantMap{{"id", code.left(1)}, {"value", code.mid(1).toInt()}};
    return list;
}

int rowsIn(const QList<QVariantList>& signalArguments) {
    int rows = 0;
    for (const QVariantList& arguments : signalArguments)
        rows += arguments.at(2).toInt() - arguments.at(1).toInt() + 1;
    return rows;
}

}  // namespace

class KeyedListModelTest : public QObject {
    Q_OBJECT

private slots:
    void newListsBecomeRowChanges_data();
    void newListsBecomeRowChanges();
    void duplicateAndMissingKeysStayConsistent_data();
    void duplicateAndMissingKeysStayConsistent();
    void delegatesReadEachEntryAsModelData();
    void fieldsAreRolesOfTheirOwn();
};

void KeyedListModelTest::newListsBecomeRowChanges_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("changed");

    QTest::newRow("same list") << QStringList{"a1", "b1", "c1"} << QStringList{"a1", "b1", "c1"}
                               << 0 << 0 << 0;
    QTest::newRow("values change")
        << QStringList{"a1", "b1", "c1"} << QStringList{"a2", "b1", "c2"} << 0 << 0 << 2;
    // Neighbouring changed rows come as one change each run: thousands of trains move at once.
    QTest::newRow("runs of changes") << QStringList{"a1", "b1", "c1", "d1"}
                                     << QStringList{"a2", "b2", "c1", "d2"} << 0 << 0 << 2;
    QTest::newRow("entries come") << QStringList{"b1", "d1"}
                                  << QStringList{"a1", "b1", "c1", "d1", "e1"} << 3 << 0 << 0;
    QTest::newRow("entries go") << QStringList{"a1", "b1", "c1", "d1", "e1"}
                                << QStringList{"b1", "d2"} << 0 << 3 << 1;
    QTest::newRow("order changes") << QStringList{"a1", "b1", "c1", "d1"}
                                   << QStringList{"d1", "b2", "a1", "c1"} << 0 << 0 << 1;
    QTest::newRow("all new") << QStringList{"a1", "b1"} << QStringList{"c1", "d1"} << 2 << 2 << 0;
    QTest::newRow("emptied") << QStringList{"a1", "b1"} << QStringList{} << 0 << 2 << 0;
    QTest::newRow("filled") << QStringList{} << QStringList{"a1", "b1"} << 2 << 0 << 0;
}

void KeyedListModelTest::newListsBecomeRowChanges() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, inserted);
    QFETCH(int, removed);
    QFETCH(int, changed);

    quarro::KeyedListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setKeyField("id");
    model.setItems(entries(before));

    // Where each kept key stood before, to follow it to its new row.
    QList<std::pair<QString, QPersistentModelIndex>> kept;
    for (int row = 0; row < before.size(); ++row)
        kept.append({before[row].left(1), QPersistentModelIndex(model.index(row))});

    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setItems(entries(after));

    QCOMPARE(model.items(), entries(after));
    QCOMPARE(model.rowCount(), after.size());
    QCOMPARE(rowsIn(inserts), inserted);
    QCOMPARE(rowsIn(removals), removed);
    QCOMPARE(changes.size(), changed);
    QCOMPARE(resets.size(), 0);
    for (const auto& [key, index] : kept) {
        const bool stays = std::any_of(after.begin(), after.end(),
                                       [&](const QString& code) { return code.startsWith(key); });
        QCOMPARE(index.isValid(), stays);
        if (stays)
            QCOMPARE(index.data(Qt::UserRole + 1).toMap().value(quarro::key::Id).toString(), key);
    }
}

void KeyedListModelTest::duplicateAndMissingKeysStayConsistent_data() {
    QTest::addColumn<QVariantList>("before");
    QTest::addColumn<QVariantList>("after");

    QTest::newRow("duplicated keys")
        << entries({"a1", "a2", "b1"}) << entries({"a3", "b1", "a1", "a1", "b2"});
    QTest::newRow("duplicates go") << entries({"a1", "a2", "a3", "b1"}) << entries({"b1", "a1"});
    QTest::newRow("entries without a key")
        << QVariantList{QString("text"), 7, QVariantMap{{"name", "x"}}}
        << QVariantList{QVariantMap{{"name", "y"}}, QVariant(), QString("text")};
    QTest::newRow("keys of other types")
        << QVariantList{QVariantMap{{"id", 5}}, QVariantMap{{"id", QVariantList{}}}}
        << QVariantList{QVariantMap{{"id", "5"}}, QVariantMap{{"id", 5.5}}};
}

void KeyedListModelTest::duplicateAndMissingKeysStayConsistent() {
    QFETCH(QVariantList, before);
    QFETCH(QVariantList, after);

    quarro::KeyedListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setKeyField("id");
    model.setItems(before);
    QCOMPARE(model.items(), before);
    model.setItems(after);
    QCOMPARE(model.items(), after);
    model.setItems(before);
    QCOMPARE(model.items(), before);
}

void KeyedListModelTest::delegatesReadEachEntryAsModelData() {
    quarro::KeyedListModel model;
    model.setKeyField("id");
    model.setItems(entries({"a1", "b2"}));
    QCOMPARE(model.roleNames().value(Qt::UserRole + 1), QByteArray("modelData"));
    QCOMPARE(model.data(model.index(1), Qt::UserRole + 1), entries({"b2"}).first());
    QVERIFY(!model.data(model.index(1), Qt::DisplayRole).isValid());
    QVERIFY(!model.data(model.index(2), Qt::UserRole + 1).isValid());
}

void KeyedListModelTest::fieldsAreRolesOfTheirOwn() {
    quarro::KeyedListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setKeyField("id");
    model.setItems(
        {QVariantMap{{"id", "a"}, {"name", "Vell"}}, QVariantMap{{"id", "b"}}, QString("text")});
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setFields({"name", "id"});
    QCOMPARE(resets.size(), 1);

    const QHash<int, QByteArray> roles = model.roleNames();
    QCOMPARE(roles.size(), 3);
    const int name = roles.key("name");
    const int id = roles.key("id");
    QVERIFY(name != id && name > Qt::UserRole + 1 && id > Qt::UserRole + 1);
    QCOMPARE(model.data(model.index(0), name).toString(), QStringLiteral("Vell"));
    QCOMPARE(model.data(model.index(0), id).toString(), QStringLiteral("a"));
    QVERIFY(!model.data(model.index(1), name).isValid());
    QVERIFY(!model.data(model.index(2), id).isValid());
    QVERIFY(!model.data(model.index(0), id + 1).isValid());

    // A changed field is announced for every role, the field roles included.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setItems({QVariantMap{{"id", "a"}, {"name", "Port Ardel"}}, QVariantMap{{"id", "b"}},
                    QString("text")});
    QCOMPARE(changes.size(), 1);
    QVERIFY(changes.first().at(2).value<QList<int>>().isEmpty());
    QCOMPARE(model.data(model.index(0), name).toString(), QStringLiteral("Port Ardel"));
}

int runKeyedListModelTest(int argc, char** argv) {
    KeyedListModelTest test;
    return qml_messages::runSuite(&test, argc, argv);
}
#include "keyed_list_model_test.moc"
