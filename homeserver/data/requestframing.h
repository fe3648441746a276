#pragma once
// Follows the requests on one data-endpoint connection as their bytes arrive, ahead of the HTTP
// layer: where each request ends, and whether its head can be an HTTP/1.x request at all. The HTTP
// layer drops what it cannot parse without a word; the guard answers it instead.

#include <QByteArray>
#include <QString>
#include <optional>

class RequestFraming {
public:
    struct Refusal {
        int status = 400;
        QString reason;
    };

    explicit RequestFraming(qint64 maxHead = kMaxHead)
        : m_maxHead(maxHead) {}

    // Takes the next bytes of the connection; a refusal when they cannot belong to a request.
    [[nodiscard]] std::optional<Refusal> feed(const QByteArray& bytes);

    // Part of a request has come, but not all of it.
    [[nodiscard]] bool inRequest() const { return m_phase != Phase::RequestLine || !m_line.isEmpty(); }
    // Bytes of the request under way so far, head and body.
    [[nodiscard]] qint64 requestBytes() const { return m_requestBytes; }
    // Requests that arrived whole.
    [[nodiscard]] int completed() const { return m_completed; }

    // Request line and header lines together.
    static constexpr qint64 kMaxHead = 64 << 10;

private:
    enum class Phase { RequestLine, Headers, Body };

    [[nodiscard]] std::optional<Refusal> requestLine(const QByteArray& line);
    [[nodiscard]] std::optional<Refusal> header(const QByteArray& line);
    void endOfHead();
    void requestDone();

    qint64 m_maxHead;
    Phase m_phase = Phase::RequestLine;
    QByteArray m_line; // the line that has not ended yet
    qint64 m_headBytes = 0;
    qint64 m_requestBytes = 0;
    qint64 m_bodyLeft = 0;
    std::optional<qint64> m_contentLength;
    int m_completed = 0;
};
