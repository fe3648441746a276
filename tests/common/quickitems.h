#pragma once
// Finding drawn items by objectName for QML tests. The search goes through the visual tree:
// delegates and popup contents have no QObject parent to find them by.

#include <QQuickItem>
#include <QString>

inline QQuickItem* FindItem(QQuickItem* root, const QString& name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = FindItem(child, name))
            return found;
    return nullptr;
}
