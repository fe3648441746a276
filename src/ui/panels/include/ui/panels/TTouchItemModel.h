#pragma once
// The generated elements of a button panel as a list model: navigation items or buttons, each
// with its name, tag (the configured ACTIONID), caption, glyph, place and mark colour.

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

struct TTouchItem {
    QString name;
    QString tag; // buttons: ACTIONID as configured; navigation: INDEXER
    QString caption;
    int glyph = 0;
    bool shown = true; // "EmptyButton" cells keep their place but are not drawn
    int x = 0;
    int y = 0;
    QColor mark;              // indicator fill, or the outline of a button without indicator
    bool highlighted = false; // navigation: the selected screen
};

class TTouchItemModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the button panels")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        TagRole,
        CaptionRole,
        GlyphRole,
        ShownRole,
        XRole,
        YRole,
        MarkRole,
        HighlightedRole,
        OwnerRole
    };

    // `owner` is the panel the items belong to; each item hands it to its view, which reports
    // touches to it.
    explicit TTouchItemModel(QObject* owner = nullptr)
        : m_owner(owner) {}

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_items.size()); }
    [[nodiscard]] const TTouchItem& at(int i) const { return m_items.at(i); }
    [[nodiscard]] int IndexOf(const QString& name) const;

    // Replaces every item at once (one model reset).
    void Reset(QList<TTouchItem> items);
    // Gives every item whose tag equals `tag` the mark colour; returns how many items carry the tag.
    int Mark(const QString& tag, const QColor& colour);
    // Highlights the item named `name` and no other.
    void Highlight(const QString& name);

signals:
    void countChanged();

private:
    QObject* m_owner;
    QList<TTouchItem> m_items;
};
