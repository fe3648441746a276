// The link and the method proxy against a small HTTP endpoint on loopback: authentication,
// the session answer, prepared commands, streams, server errors and a server that goes away.

#include "core/errors.h"
#include "data/catalogue/TdmCStuff.h"
#include "link/DSProviderConnection.h"
#include "link/TSQLConnection.h"
#include "link/TServerMethodsZVKClient.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

#include <atomic>
#include <httplib.h>
#include <thread>

// Runs the link and the generated method proxy against an httplib server on a loopback port,
// served from a background thread for the whole test case. Every route goes through route(), which
// answers 401 unless the request carries the expected Basic credentials, then waits m_delayMs
// before the route's own handler, so one counter slows every call at once. initTestCase must bind
// and start the server before any test connects, and cleanupTestCase stops it before joining the
// thread. Each test builds its own TSQLConnection, so no link state carries over from one test to
// the next.
class TestServerLink : public QObject {
    Q_OBJECT

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    // Counts GetServerUpdateNr hits. It is incremented on the server thread and read on the test
    // thread, hence atomic.
    std::atomic<int> m_updateNrCalls{0};
    std::atomic<int> m_delayMs{0}; // every answer waits this long (a slow server)
    // The body of the member-state stream, 1048576 bytes of 'x', kept so a test can compare the
    // received size against it.
    QByteArray m_stream;

    // The header must read "Basic " plus base64 of user ZVK, a colon and the hashed password, the
    // same hash connectLink passes by default. Any other header, including a missing one, fails
    // the comparison.
    static bool authorised(const httplib::Request& req) {
        const std::string expected =
            "Basic " +
            QByteArray("ZVK:" + TdmCStuff::HashPassw("TRW7384").toLatin1()).toBase64().toStdString();
        return req.get_header_value("Authorization") == expected;
    }

    void route(const std::string& pattern,
               std::function<void(const httplib::Request&, httplib::Response&)> fn, bool post = false) {
        // Credentials are checked before the delay, so a refused request comes back at once while
        // every accepted one is slowed alike. fn is captured by copy because the parameter is gone
        // by the time the server calls the handler.
        auto handler = [this, fn](const httplib::Request& req, httplib::Response& res) {
            if (!authorised(req)) {
                res.status = 401;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs.load()));
            fn(req, res);
        };
        if (post)
            m_server.Post(pattern, handler);
        else
            m_server.Get(pattern, handler);
    }

    // Fills in the loopback host, the bound port, the user and a 2000 ms connect time-out, then
    // connects. The password defaults to the one authorised() expects, and a refused connect
    // throws out of setConnected.
    void connectLink(TSQLConnection& link, const QString& password = TdmCStuff::HashPassw("TRW7384")) {
        link.Params.HostName = "127.0.0.1";
        link.Params.Port = QString::number(m_port);
        link.Params.DSAuthenticationUser = "ZVK";
        link.Params.DSAuthenticationPassword = password;
        link.Params.ConnectTimeOut = "2000";
        link.setConnected(true);
    }

private slots:
    void initTestCase() {
        m_stream = QByteArray(1048576, 'x');
        route("/datasnap/session", [](const auto&, auto& res) {
            res.set_content(R"({"server":"TServerMethodsZVK"})", "application/json");
        });
        route("/datasnap/rest/TServerMethodsZVK/GetServerUpdateNr", [this](const auto&, auto& res) {
            ++m_updateNrCalls;
            res.set_content(R"({"result":[42]})", "application/json");
        });
        // The path captures the day count. Only 0 gets the stream; any other number gets a 500
        // whose error text serverErrorsCarryTheServersText expects back word for word.
        route(R"(/datasnap/rest/TServerMethodsZVK/GetMemberStateAsStream/(\d+))",
              [this](const auto& req, auto& res) {
                  if (req.matches[1] != "0") {
                      res.status = 500;
                      res.set_content(R"({"error":"alleen 0 dagen"})", "application/json");
                      return;
                  }
                  res.set_content(m_stream.toStdString(), "application/octet-stream");
              });
        route(R"(/datasnap/rest/TServerMethodsZVK/EchoString/(.*))", [](const auto& req, auto& res) {
            res.set_content(R"({"result":[")" + std::string(req.matches[1]) + R"("]})", "application/json");
        });
        route("/datasnap/rest/TServerMethodsZVK/GetZVKInfo", [](const auto&, auto& res) {
            res.status = 501;
            res.set_content(R"({"error":"GetZVKInfo wordt niet ondersteund"})", "application/json");
        });
        // One integer field and one row, so a fetch of dspNavigation yields rows.size() == 1.
        route("/datasnap/provider/dspNavigation", [](const auto&, auto& res) {
            res.set_content(
                R"({"fields":[{"name":"NAVIGATIONID","type":"integer","size":0,"required":true}],)"
                R"("rows":[[1]]})",
                "application/json");
        });
        // Registered as a POST; it reports nothing applied and no errors.
        route(
            "/datasnap/provider/dspNavigation/apply",
            [](const auto&, auto& res) {
                res.set_content(R"({"applied":0,"errors":[]})", "application/json");
            },
            true);
        // Binding first to a free port the system picks makes m_port known before the thread
        // starts; listen_after_bind then blocks in that thread until stop().
        m_port = m_server.bind_to_any_port("127.0.0.1");
        QVERIFY(m_port > 0);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits up to 2000 ms for the listener, so no test connects before the server accepts.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.is_running(), 2000);
    }

    void cleanupTestCase() {
        // stop() is what makes listen_after_bind return; joining before it would block forever.
        m_server.stop();
        m_thread.join();
    }

    void connectsWithTheRightCredentials() {
        TSQLConnection link;
        QVERIFY(!link.connected());
        connectLink(link);
        QVERIFY(link.connected());
        link.setConnected(false);
        QVERIFY(!link.connected());
    }

    // The hash of another password fails authorised(), so the server answers 401. The link must
    // raise EServerError whose message contains "geweigerd", and stay down.
    void wrongPasswordIsRefused() {
        TSQLConnection link;
        try {
            connectLink(link, TdmCStuff::HashPassw("fout"));
            QFAIL("connect with a wrong password succeeded");
        } catch (const EServerError& e) {
            QVERIFY(e.message().contains("geweigerd"));
        }
        QVERIFY(!link.connected());
    }

    // Nothing listens on port 1, so the connect is refused, and the throw must leave connected()
    // false.
    void unreachableServerFailsWithinTheTimeOut() {
        TSQLConnection link;
        link.Params.HostName = "127.0.0.1";
        link.Params.Port = "1"; // nothing listens there
        link.Params.ConnectTimeOut = "2000";
        QVERIFY_THROWS_EXCEPTION(EServerError, link.setConnected(true));
        QVERIFY(!link.connected());
    }

    // The proxy sits on a link that was never connected, so a call must throw instead of reaching
    // the server.
    void callsOnADownLinkThrow() {
        TSQLConnection link;
        TServerMethodsZVKClient proxy(link);
        QVERIFY_THROWS_EXCEPTION(EServerError, proxy.GetServerUpdateNr());
    }

    // Two calls must prepare one command, named after the server class and method, and execute it
    // twice. The server counter moving by 2 shows each execution is a real request.
    void preparesOnceAndExecutesPerCall() {
        TSQLConnection link;
        connectLink(link);
        TServerMethodsZVKClient proxy(link);
        QCOMPARE(proxy.preparedCount(), 0);
        const int before = m_updateNrCalls;
        QCOMPARE(proxy.GetServerUpdateNr(), 42);
        QCOMPARE(proxy.GetServerUpdateNr(), 42);
        QCOMPARE(proxy.preparedCount(), 1);
        QCOMPARE(proxy.command("GetServerUpdateNr")->executions(), 2);
        QCOMPARE(proxy.command("GetServerUpdateNr")->Text(),
                 QStringLiteral("TServerMethodsZVK.GetServerUpdateNr"));
        QCOMPARE(m_updateNrCalls - before, 2);
    }

    // The whole 1048576-byte body must arrive, and the link must still serve an ordinary call
    // right after it.
    void streamsArriveWhole() {
        TSQLConnection link;
        connectLink(link);
        TServerMethodsZVKClient proxy(link);
        const auto stream = proxy.GetMemberStateAsStream(0);
        QVERIFY(stream.has_value());
        QCOMPARE(stream->size(), m_stream.size());
        QCOMPARE(proxy.EchoString("hallo"), QStringLiteral("hallo"));
    }

    // Day 3 hits the 500 branch. The message must equal the server's error text alone, without any
    // prefix.
    void serverErrorsCarryTheServersText() {
        TSQLConnection link;
        connectLink(link);
        TServerMethodsZVKClient proxy(link);
        try {
            proxy.GetMemberStateAsStream(3);
            QFAIL("a server error was not raised");
        } catch (const EServerError& e) {
            QCOMPARE(e.message(), QStringLiteral("alleen 0 dagen"));
        }
        QVERIFY(link.connected()); // a server-side error is no transport failure
    }

    // The small calls give up after the short read time-out, the table calls and the member-state
    // stream wait for a slow server.
    void onlyTheTableCallsWaitLong_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("waitsLong");
        QTest::newRow("session") << "session" << false;
        QTest::newRow("update number") << "GetServerUpdateNr" << false;
        QTest::newRow("other method") << "EchoString" << false;
        QTest::newRow("member-state stream") << "GetMemberStateAsStream" << true;
        QTest::newRow("table fetch") << "fetch" << true;
        QTest::newRow("apply") << "apply" << true;
    }
    // The Short read time-out is 200 ms and every answer waits 800 ms, so only calls that use the
    // longer wait can answer. A short call throws and drops the link. In the session row the
    // connect runs after the delay is set, so the connect itself is the call under test.
    void onlyTheTableCallsWaitLong() {
        QFETCH(QString, call);
        QFETCH(bool, waitsLong);
        TSQLConnection link;
        link.ReadTimeouts.Short = std::chrono::milliseconds(200);
        if (call != u"session")
            connectLink(link);
        TServerMethodsZVKClient proxy(link);
        DSProviderConnection provider(link);
        // Set after the connect in the other rows, so only the call under test is slowed.
        m_delayMs = 800;
        bool answered = false;
        try {
            if (call == u"session")
                connectLink(link);
            else if (call == u"GetServerUpdateNr")
                QCOMPARE(proxy.GetServerUpdateNr(), 42);
            else if (call == u"EchoString")
                QCOMPARE(proxy.EchoString("hallo"), QStringLiteral("hallo"));
            else if (call == u"GetMemberStateAsStream")
                QCOMPARE(proxy.GetMemberStateAsStream(0)->size(), m_stream.size());
            else if (call == u"fetch")
                QCOMPARE(provider.fetch("dspNavigation").rows.size(), size_t(1));
            else
                QCOMPARE(provider.applyUpdates("dspNavigation", Delta{}, 0).applied, 0);
            answered = true;
        } catch (const EServerError& e) {
            QVERIFY2(!waitsLong, qPrintable(e.message()));
        }
        // Put back before the comparisons, which return on failure, so a failing row does not
        // leave later tests slowed.
        m_delayMs = 0;
        QCOMPARE(answered, waitsLong);
        QCOMPARE(link.connected(), waitsLong); // a time-out is a transport failure
    }

    // A server that accepts and never answers: the session gives up after the short time-out.
    void aServerThatNeverAnswersIsGivenUp() {
        // The connection is accepted, but no byte ever comes back, so only a read time-out can end
        // the connect.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        TSQLConnection link;
        link.ReadTimeouts.Short = std::chrono::milliseconds(200);
        link.Params.HostName = "127.0.0.1";
        link.Params.Port = QString::number(silent.serverPort());
        link.Params.ConnectTimeOut = "2000";
        QElapsedTimer held;
        held.start();
        QVERIFY_THROWS_EXCEPTION(EServerError, link.setConnected(true));
        // Staying under the 2000 ms connect time-out shows the 200 ms Short read time-out is what
        // ended the wait.
        QVERIFY2(held.elapsed() < 2000, qPrintable(QString::number(held.elapsed()))); // far from 30 s
        QVERIFY(!link.connected());
    }
};

QTEST_GUILESS_MAIN(TestServerLink)
#include "tst_serverlink.moc"
