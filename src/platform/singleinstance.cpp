#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

SingleInstance::SingleInstance(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte and has no file behind it.
    const size_t length = std::min(bytes.size(), qsizetype(sizeof(address.sun_path) - 1));
    std::memcpy(address.sun_path + 1, bytes.constData(), length);
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        m_alreadyRunning = errno == EADDRINUSE;
        ::close(m_fd);
        m_fd = -1;
    }
}

SingleInstance::~SingleInstance() {
    if (m_fd >= 0)
        ::close(m_fd); // frees the name
}

QString SingleInstance::nameFor(const QString& program, const QString& home) {
    if (home.isEmpty())
        return program;
    // A hash keeps any folder within the socket name's length.
    const QByteArray folder = QDir(home).absolutePath().toUtf8();
    return program + QLatin1Char(':') +
           QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex());
}
