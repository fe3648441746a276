#pragma once
// The picture store: the five indexed picture lists (glyphs of the embedded icon font) that the
// bars, the logo and the button pages draw from. Lists are addressed by position only.

#include <QJSEngine>
#include <QObject>
#include <QStringList>
#include <QtQml/qqml.h>
#include <vector>

class QQmlEngine;

struct TPicture {
    const char* name;
    char32_t glyph;
    [[nodiscard]] QString text() const;
};

enum class ImageList { ilTouchMob, ilTouch_W, ilTouch_BL, ilLogo, ilIcns };

class TdmPictures : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QStringList ilTouchMob READ ilTouchMob CONSTANT)
    Q_PROPERTY(QStringList ilTouch_W READ ilTouch CONSTANT)
    Q_PROPERTY(QStringList ilTouch_BL READ ilTouch CONSTANT)
    Q_PROPERTY(QStringList ilLogo READ ilLogo CONSTANT)
    Q_PROPERTY(QStringList ilIcns READ ilIcns CONSTANT)

public:
    // Loads the icon font; needs the GUI application object.
    explicit TdmPictures(QObject* parent = nullptr);
    ~TdmPictures() override;
    TdmPictures(const TdmPictures&) = delete;
    TdmPictures& operator=(const TdmPictures&) = delete;

    [[nodiscard]] static TdmPictures* instance();

    [[nodiscard]] static const std::vector<TPicture>& List(ImageList list);
    // The glyph text of entry `index`, empty outside the list.
    [[nodiscard]] static QString Glyph(ImageList list, int index);

    [[nodiscard]] QString fontFamily() const { return m_fontFamily; }
    [[nodiscard]] QStringList ilTouchMob() const { return m_touchMob; }
    [[nodiscard]] QStringList ilTouch() const { return m_touch; }
    [[nodiscard]] QStringList ilLogo() const { return m_logo; }
    [[nodiscard]] QStringList ilIcns() const { return m_icns; }

private:
    QString m_fontFamily;
    QStringList m_touchMob, m_touch, m_logo, m_icns;
};

// QML's singleton TdmPictures: the instance that start-up created, never a new one.
struct TdmPicturesSingleton {
    Q_GADGET
    QML_FOREIGN(TdmPictures)
    QML_SINGLETON
    QML_NAMED_ELEMENT(TdmPictures)

public:
    [[nodiscard]] static TdmPictures* create(QQmlEngine*, QJSEngine*);
};
