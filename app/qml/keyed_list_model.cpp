#include "qml/keyed_list_model.h"

#include <QSet>

namespace quarro {

namespace {

constexpr int modelDataRole = Qt::UserRole + 1;
constexpr int firstFieldRole = modelDataRole + 1;

}  // namespace

KeyedListModel::KeyedListModel(QObject* parent) : QAbstractListModel(parent) {}

QVariantList KeyedListModel::items() const {
    QVariantList list;
    list.reserve(rows.size());
    for (const Row& row : rows) list << row.value;
    return list;
}

// Rows are removed first, so that what is left is in the new list; then each position of the
// new list is made right by changing, moving or inserting one row; duplicated keys left over
// at the end are cut off.
void KeyedListModel::setItems(const QVariantList& next) {
    if (rows.isEmpty() && !next.isEmpty()) {
        beginInsertRows({}, 0, int(next.size()) - 1);
        for (const QVariant& entry : next) rows << Row{keyOf(entry), entry};
        endInsertRows();
    } else if (!refreshInPlace(next)) {
        removeRowsMissingFrom(next);
        QSet<QString> kept;
        for (const Row& row : std::as_const(rows)) kept.insert(row.key);
        for (int row = 0; row < next.size(); ++row) placeAt(row, next[row], kept);
        truncateTo(int(next.size()));
    }
    emit itemsChanged();
}

void KeyedListModel::setKeyField(const QString& name) {
    if (name == field) return;
    field = name;
    for (Row& row : rows) row.key = keyOf(row.value);
    emit keyFieldChanged();
}

// The roles change with the fields, so views built on the old ones start again.
void KeyedListModel::setFields(const QStringList& names) {
    if (names == fieldRoles) return;
    beginResetModel();
    fieldRoles = names;
    endResetModel();
    emit fieldsChanged();
}

int KeyedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    const int fieldIndex = role - firstFieldRole;
    const bool fieldRole = fieldIndex >= 0 && fieldIndex < fieldRoles.size();
    if ((role != modelDataRole && !fieldRole) || index.parent().isValid() || index.row() < 0 ||
        index.row() >= rows.size())
        return {};
    const QVariant& entry = rows[index.row()].value;
    return fieldRole ? entry.toMap().value(fieldRoles[fieldIndex]) : entry;
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
    QHash<int, QByteArray> names{{modelDataRole, QByteArrayLiteral("modelData")}};
    for (qsizetype i = 0; i < fieldRoles.size(); ++i)
        names.insert(firstFieldRole + int(i), fieldRoles[i].toUtf8());
    return names;
}

// Entries are maps nearly always: read in place, without copying the map.
QString KeyedListModel::keyOf(const QVariant& entry) const {
    if (entry.metaType() != QMetaType::fromType<QVariantMap>())
        return entry.toMap().value(field).toString();
    const auto& map = *static_cast<const QVariantMap*>(entry.constData());
    const auto found = map.constFind(field);
    return found == map.cend() ? QString() : found->toString();
}

// The usual new list of a live view: the same keys in the same order, some values changed.
// Changed rows that follow each other are announced together, which matters with thousands.
bool KeyedListModel::refreshInPlace(const QVariantList& next) {
    if (next.size() != rows.size()) return false;
    for (qsizetype row = 0; row < next.size(); ++row)
        if (keyOf(next[row]) != rows[row].key) return false;
    qsizetype firstChanged = -1;
    for (qsizetype row = 0; row <= next.size(); ++row) {
        if (row < next.size() && rows[row].value != next[row]) {
            rows[row].value = next[row];
            if (firstChanged < 0) firstChanged = row;
        } else if (firstChanged >= 0) {
            emit dataChanged(index(int(firstChanged)), index(int(row - 1)));
            firstChanged = -1;
        }
    }
    return true;
}

void KeyedListModel::removeRowsMissingFrom(const QVariantList& next) {
    QSet<QString> wanted;
    for (const QVariant& entry : next) wanted.insert(keyOf(entry));
    for (int last = int(rows.size()) - 1; last >= 0; --last) {
        if (wanted.contains(rows[last].key)) continue;
        int first = last;
        while (first > 0 && !wanted.contains(rows[first - 1].key)) --first;
        beginRemoveRows({}, first, last);
        rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }
}

void KeyedListModel::placeAt(int row, const QVariant& entry, const QSet<QString>& kept) {
    const QString key = keyOf(entry);
    if (row < rows.size() && rows[row].key == key) {
        if (rows[row].value != entry) {
            rows[row].value = entry;
            emit dataChanged(index(row), index(row));
        }
        return;
    }
    // A key that no kept row has is new: no need to look for it.
    const int from = kept.contains(key) ? findKey(key, row + 1) : -1;
    if (from < 0) {
        beginInsertRows({}, row, row);
        rows.insert(row, Row{key, entry});
        endInsertRows();
        return;
    }
    beginMoveRows({}, from, from, {}, row);
    rows.move(from, row);
    endMoveRows();
    placeAt(row, entry, kept);
}

int KeyedListModel::findKey(const QString& key, int from) const {
    for (int row = from; row < rows.size(); ++row)
        if (rows[row].key == key) return row;
    return -1;
}

void KeyedListModel::truncateTo(int size) {
    if (rows.size() <= size) return;
    beginRemoveRows({}, size, int(rows.size()) - 1);
    rows.resize(size);
    endRemoveRows();
}

}  // namespace quarro
