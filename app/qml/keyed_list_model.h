#pragma once

// A list model for QML views whose entries arrive as a whole new list with every frame. It
// updates itself in place, matching entries by a key (a train's or a track's id): rows that
// stay are kept and only changed, so a view keeps its scroll position, its delegates and its
// current item; only rows that come or go are inserted or removed. Assigning a new list to a
// view's model directly would reset the view each time.

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quarro {

class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The entries, in order; each is handed to a delegate as `modelData`.
    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
    // The entry field that identifies an entry from one list to the next.
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField NOTIFY keyFieldChanged)
    // Entry fields that are also roles of their own, for users that look entries up by role
    // name, such as a combo box's text role and its type-ahead search.
    Q_PROPERTY(QStringList fields READ fields WRITE setFields NOTIFY fieldsChanged)

public:
    explicit KeyedListModel(QObject* parent = nullptr);

    QVariantList items() const;
    void setItems(const QVariantList& next);
    QString keyField() const { return field; }
    void setKeyField(const QString& name);
    QStringList fields() const { return fieldRoles; }
    void setFields(const QStringList& names);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void itemsChanged();
    void keyFieldChanged();
    void fieldsChanged();

private:
    struct Row {
        QString key;
        QVariant value;
    };

    QString keyOf(const QVariant& entry) const;
    bool refreshInPlace(const QVariantList& next);
    void removeRowsMissingFrom(const QVariantList& next);
    void placeAt(int row, const QVariant& entry, const QSet<QString>& kept);
    int findKey(const QString& key, int from) const;
    void truncateTo(int size);

    QString field;
    QStringList fieldRoles;
    QList<Row> rows;
};

}  // namespace quarro
