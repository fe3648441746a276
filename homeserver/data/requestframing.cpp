/*
 * Checks the head of each HTTP request incrementally as bytes arrive, without keeping them. feed
 * splits the head into lines, passing the first to requestLine and later ones to header until a
 * blank line ends the head in endOfHead; a Content-Length body is then only counted, and
 * requestDone resets for the next request on the same connection. A partial line is kept between
 * calls, and the first fault returns a Refusal with its status.
 */
#include "data/requestframing.h"

#include <QList>
#include <algorithm>

namespace {

// The methods the HTTP layer knows how to hand on.
const QList<QByteArray> kMethods{"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"};

bool IsTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// An empty text is not a token, so an empty method or header name is refused.
bool IsToken(const QByteArray& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

// Visible ASCII and any byte of a multi-byte character; no control characters, no blanks.
bool IsTargetChar(char c) {
    // The cast keeps bytes from 0x80 up above 0x7F where char is signed; without it they would
    // compare as negative.
    const auto u = static_cast<unsigned char>(c);
    return (u > 0x20 && u < 0x7F) || u >= 0x80;
}

bool IsValueChar(char c) {
    return c == '\t' || IsTargetChar(c) || c == ' ';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Up to 40 characters of a refused text for the log and the answer, printable ASCII only.
QString Shown(const QByteArray& text) {
    const QByteArray cut = text.left(40);
    QString shown;
    for (const char c : cut)
        shown += c >= ' ' && c < 0x7F ? QChar::fromLatin1(c) : QLatin1Char('?');
    return text.size() > cut.size() ? shown + QStringLiteral("...") : shown;
}

// A line that has not ended yet, as far as it goes: binary bytes are refused at once rather than
// when a line end or the size limit comes.
bool PlausibleSoFar(const QByteArray& partial, bool requestLine) {
    for (qsizetype k = 0; k < partial.size(); ++k) {
        const auto u = static_cast<unsigned char>(partial[k]);
        // A carriage return is allowed only as the last byte, since its line feed may still be on
        // its way.
        const bool lastCarriageReturn = u == '\r' && k + 1 == partial.size();
        if ((u < 0x20 && u != '\t' && !lastCarriageReturn) || u == 0x7F)
            return false;
    }
    if (!requestLine)
        return true;
    const qsizetype space = partial.indexOf(' ');
    // Until a space arrives the whole partial line is the method, so a non-token byte there
    // refuses the line early.
    const QByteArray method = partial.left(space < 0 ? partial.size() : space);
    return std::all_of(method.begin(), method.end(), [](char c) { return IsTokenChar(c) || c == '\r'; });
}

RequestFraming::Refusal Bad(const QString& reason) {
    return {400, reason};
}

} // namespace

std::optional<RequestFraming::Refusal> RequestFraming::feed(const QByteArray& bytes) {
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (m_phase == Phase::Body) {
            // Body bytes are counted, not inspected; a chunk holding the end of one body and the
            // next request's head goes on in the head branch.
            const qint64 take = std::min<qint64>(m_bodyLeft, bytes.size() - i);
            m_bodyLeft -= take;
            m_requestBytes += take;
            i += take;
            if (m_bodyLeft == 0)
                requestDone();
            continue;
        }
        const qsizetype newline = bytes.indexOf('\n', i);
        const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
        m_line += bytes.mid(i, end - i);
        m_headBytes += end - i;
        m_requestBytes += end - i;
        i = end;
        // The head limit is checked before the line is judged, so a head that grows past it
        // without a line feed is refused as well.
        if (m_headBytes > m_maxHead)
            return Bad(QStringLiteral("request head larger than %1 bytes").arg(m_maxHead));
        if (newline < 0) {
            if (!PlausibleSoFar(m_line, m_phase == Phase::RequestLine))
                return Bad(QStringLiteral("not a request: \"%1\"").arg(Shown(m_line)));
            break;
        }
        QByteArray line = std::exchange(m_line, {});
        // Drops the line feed and an optional carriage return, so bare LF line ends are accepted
        // too.
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        const auto refusal = m_phase == Phase::RequestLine ? requestLine(line) : header(line);
        if (refusal)
            return refusal;
    }
    return std::nullopt;
}

std::optional<RequestFraming::Refusal> RequestFraming::requestLine(const QByteArray& line) {
    if (line.isEmpty()) { // blank lines before a request are allowed
        m_headBytes = m_requestBytes = 0;
        return std::nullopt;
    }
    // Splitting on single spaces means a doubled or trailing space yields an empty or fourth part
    // and fails.
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || !IsToken(parts[0]) || parts[1].isEmpty() ||
        !std::all_of(parts[1].begin(), parts[1].end(), IsTargetChar))
        return Bad(QStringLiteral("not a request line: \"%1\"").arg(Shown(line)));
    const QByteArray& target = parts[1];
    const QByteArray lowerTarget = target.toLower();
    if (!target.startsWith('/') && target != "*" && !lowerTarget.startsWith("http://") &&
        !lowerTarget.startsWith("https://"))
        return Bad(QStringLiteral("not a request target: \"%1\"").arg(Shown(target)));
    const QByteArray& version = parts[2];
    // A well-shaped version other than 1.0 or 1.1, such as HTTP/2.0, gets 505; a misshaped one,
    // such as HTTP/1.10, gets 400.
    if (version.size() != 8 || !version.startsWith("HTTP/") || !IsDigit(version[5]) || version[6] != '.' ||
        !IsDigit(version[7]))
        return Bad(QStringLiteral("not an HTTP version: \"%1\"").arg(Shown(version)));
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return Refusal{
            505,
            QStringLiteral("%1 is not served, only HTTP/1.0 and HTTP/1.1").arg(QString::fromLatin1(version))};
    // Method names are case-sensitive: "get" is a token but not listed, so it gets 501.
    if (!kMethods.contains(parts[0]))
        return Refusal{501, QStringLiteral("method %1 is not served").arg(Shown(parts[0]))};
    m_phase = Phase::Headers;
    return std::nullopt;
}

std::optional<RequestFraming::Refusal> RequestFraming::header(const QByteArray& line) {
    if (line.isEmpty()) {
        endOfHead();
        return std::nullopt;
    }
    const qsizetype colon = line.indexOf(':');
    const QByteArray name = line.left(std::max<qsizetype>(colon, 0));
    // A space before the colon makes the name a non-token, so "Host : x" is refused.
    if (colon <= 0 || !IsToken(name))
        return Bad(QStringLiteral("not a header line: \"%1\"").arg(Shown(line)));
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (!std::all_of(value.begin(), value.end(), IsValueChar))
        return Bad(QStringLiteral("control character in header %1").arg(QString::fromLatin1(name)));
    const QByteArray lowerName = name.toLower();
    if (lowerName == "transfer-encoding")
        return Refusal{501, QStringLiteral("Transfer-Encoding is not served; send Content-Length")};
    if (lowerName != "content-length")
        return std::nullopt;
    if (m_contentLength)
        return Bad(QStringLiteral("Content-Length given twice"));
    // Digits only: no sign, no blanks, no list; 18 digits cannot overflow.
    if (value.isEmpty() || value.size() > 18 || !std::all_of(value.begin(), value.end(), IsDigit))
        return Bad(QStringLiteral("bad Content-Length \"%1\"").arg(Shown(value)));
    m_contentLength = value.toLongLong();
    return std::nullopt;
}

void RequestFraming::endOfHead() {
    // The stored length is cleared so the next request on the connection starts without one.
    m_bodyLeft = m_contentLength.value_or(0);
    m_contentLength.reset();
    if (m_bodyLeft > 0)
        m_phase = Phase::Body;
    else
        requestDone();
}

void RequestFraming::requestDone() {
    m_phase = Phase::RequestLine;
    m_headBytes = m_requestBytes = 0;
    // The guard uses this count to tell a connection waiting for its first request from one idling
    // between requests.
    ++m_completed;
}
