#include "train_filter_cases.h"

#include "qml/train_filter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

#include <optional>

namespace {

// A choice is the name of a value of `Choice`, or a number, which may lie outside the list.
template <typename Choice>
std::optional<int> choiceOf(const QJsonValue& value) {
    if (value.isDouble()) return value.toInt();
    bool known = false;
    const int named =
        QMetaEnum::fromType<Choice>().keyToValue(value.toString().toUtf8().constData(), &known);
    return known ? std::optional<int>(named) : std::nullopt;
}

QVariantMap trainOf(QVariantMap train, const QJsonObject& entry) {
    train.insert(entry.value("set").toObject().toVariantMap());
    for (const QJsonValue& key : entry.value("remove").toArray()) train.remove(key.toString());
    return train;
}

// A case in the form both tests take, or an error text.
std::optional<QVariantMap> caseOf(const QVariantMap& base, const QJsonObject& entry) {
    const std::optional<int> location = choiceOf<quarro::TrainLocation>(entry.value("location"));
    const std::optional<int> motion = choiceOf<quarro::TrainMotion>(entry.value("motion"));
    const QJsonValue query = entry.value("query");
    const QJsonValue passes = entry.value("passes");
    if (!location || !motion || !query.isString() || !passes.isBool()) return std::nullopt;
    return QVariantMap{{"tag", entry.value("case").toString()},
                       {"train", trainOf(base, entry)},
                       {"query", query.toString()},
                       {"location", *location},
                       {"motion", *motion},
                       {"expected", passes.toBool()}};
}

}  // namespace

TrainFilterCases readTrainFilterCases() {
    QFile file(QStringLiteral(QUARRO_QML_TESTS_DIR "/train_filter_cases.json"));
    if (!file.open(QIODevice::ReadOnly)) return {{}, file.fileName() + ": " + file.errorString()};
    QJsonParseError parse;
    const QJsonObject table = QJsonDocument::fromJson(file.readAll(), &parse).object();
    if (parse.error != QJsonParseError::NoError) return {{}, parse.errorString()};

    const QVariantMap base = table.value("train").toObject().toVariantMap();
    TrainFilterCases read;
    for (const QJsonValue& entry : table.value("cases").toArray()) {
        const std::optional<QVariantMap> one = caseOf(base, entry.toObject());
        if (!one) return {{}, "malformed case: " + entry.toObject().value("case").toString()};
        read.cases << *one;
    }
    if (read.cases.isEmpty()) read.error = QStringLiteral("the table holds no case");
    return read;
}
