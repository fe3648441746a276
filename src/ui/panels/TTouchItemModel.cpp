/*
 * Serves TTouchItem rows to QML as a flat list, with one role per field plus the owning panel.
 * Panels replace the whole list with Reset, then recolour or highlight rows, and dataChanged is
 * emitted only for rows whose value actually changes.
 */
#include "ui/panels/TTouchItemModel.h"

int TTouchItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant TTouchItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const TTouchItem& item = m_items.at(index.row());
    switch (role) {
    case NameRole:
        return item.name;
    case TagRole:
        return item.tag;
    case CaptionRole:
        return item.caption;
    case GlyphRole:
        return item.glyph;
    case ShownRole:
        return item.shown;
    case XRole:
        return item.x;
    case YRole:
        return item.y;
    case MarkRole:
        return item.mark;
    case HighlightedRole:
        return item.highlighted;
    // Every row answers with the same owner object, wrapped so QML receives a QObject.
    case OwnerRole:
        return QVariant::fromValue(m_owner);
    default:
        return {};
    }
}

// QML reads x, y and mark as posX, posY and markColor; the other fields keep their own names.
QHash<int, QByteArray> TTouchItemModel::roleNames() const {
    return {{NameRole, "name"},   {TagRole, "tag"},        {CaptionRole, "caption"},
            {GlyphRole, "glyph"}, {ShownRole, "shown"},    {XRole, "posX"},
            {YRole, "posY"},      {MarkRole, "markColor"}, {HighlightedRole, "highlighted"},
            {OwnerRole, "owner"}};
}

int TTouchItemModel::IndexOf(const QString& name) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).name == name)
            return i;
    return -1;
}

void TTouchItemModel::Reset(QList<TTouchItem> items) {
    // Compared before the swap, so countChanged fires only when the length differs, and only after
    // the reset has finished.
    const bool countChanges = items.size() != m_items.size();
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int TTouchItemModel::Mark(const QString& tag, const QColor& colour) {
    int changed = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        TTouchItem& item = m_items[i];
        if (item.tag != tag)
            continue;
        // Counted before the colour test, so the result includes items that already had this
        // colour and sent no change.
        ++changed;
        if (item.mark == colour)
            continue;
        item.mark = colour;
        emit dataChanged(index(i), index(i), {MarkRole});
    }
    return changed;
}

void TTouchItemModel::Highlight(const QString& name) {
    for (int i = 0; i < m_items.size(); ++i) {
        TTouchItem& item = m_items[i];
        // A name that no item carries clears every highlight.
        const bool on = item.name == name;
        if (item.highlighted == on)
            continue;
        item.highlighted = on;
        emit dataChanged(index(i), index(i), {HighlightedRole});
    }
}
