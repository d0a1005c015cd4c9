/*
 * Tests the HTTP fetch classes and the address helpers over real sockets on the loopback
 * interface. The connection tests start a small server thread with a canned reply, open a
 * connection to its URL, and check the bytes, reference counts, request counts or elapsed time
 * that result. The address tests cover validation, query encoding and the forms a score host
 * setting may take. The score host is static state of the URL class, so the test that changes it
 * sets it back to empty at the end.
 */
#include "corelib/net/URL.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "corelib/io/BufferedReader.h"
#include "corelib/io/InputStreamReader.h"
#include "corelib/net/URLConnection.h"

namespace {

using Clock = std::chrono::steady_clock;

// One-thread HTTP server on 127.0.0.1 that answers every request the same way. Every wait is bounded,
// and the destructor stops the thread.
class LoopbackServer {
public:
    // BodyWithoutLength leaves the closing of the connection as the sole mark of the body's end.
    // StallAfterHeaders announces the body's length but sends none of it.
    enum class Reply { Body, BodyWithoutLength, StallAfterHeaders, NotFound };

    explicit LoopbackServer(std::string body, Reply reply = Reply::Body)
        : body_(std::move(body)), reply_(reply) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        // The port in addr is still zero here, so the kernel picks a free one; getsockname then
        // writes the chosen port back into addr. Tests can therefore run side by side without a
        // fixed port.
        if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_, 8) != 0 ||
            getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
            // This records the failure but does not leave the constructor, so the thread still
            // starts and the destructor can join it.
            ADD_FAILURE() << "no loopback socket";
        }
        port_ = ntohs(addr.sin_port);
        // Started last, once the socket listens and port_ is set. A client may connect before the
        // thread reaches accept, because the listen backlog holds the connection.
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        // The order matters: the flag ends the thread's loops, join waits for that, and the socket
        // is closed when nothing polls it any more. Closing first could leave serve() polling a
        // descriptor number that has been reused.
        stop_ = true;
        thread_.join();
        close(listen_);
    }

    std::string url(const char* path = "/globalhs.jsp") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    // serve() counts a request before answering it, so a client that has its reply also finds its
    // request in this number.
    int requests() const { return requests_; }

private:
    // True once fd is readable, false on stop or after ms.
    bool waitReadable(int fd, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!stop_ && Clock::now() < end) {
            // Waiting in slices of 20 ms lets the loop notice stop_ soon, whatever the full wait
            // is.
            pollfd p{fd, POLLIN, 0};
            // A peer that closes also counts as readable, since poll reports end of file and
            // hang-ups. That is how StallAfterHeaders learns that the client has given up.
            if (poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    void sendAll(int fd, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size() && !stop_) {
            // send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
            // client that has already closed, as after a refused reply, into an error return
            // instead of a SIGPIPE that would end the test program.
            const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }
    void serve() {
        while (!stop_) {
            if (!waitReadable(listen_, 100)) continue;
            const int client = accept(listen_, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buf[2048];
            // The blank line ends the request headers. The 2000 ms limit applies to each wait for
            // more bytes, not to the request as a whole.
            while (request.find("\r\n\r\n") == std::string::npos && waitReadable(client, 2000)) {
                const ssize_t n = recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            ++requests_;
            answer(client);
            close(client);
        }
    }
    void answer(int client) {
        const std::string length = "Content-Length: " + std::to_string(body_.size()) + "\r\n";
        switch (reply_) {
            case Reply::Body:
                sendAll(client, "HTTP/1.1 200 OK\r\n" + length + "Connection: close\r\n\r\n" + body_);
                break;
            case Reply::BodyWithoutLength:
                sendAll(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body_);
                break;
            case Reply::StallAfterHeaders:
                sendAll(client, "HTTP/1.1 200 OK\r\n" + length + "\r\n");
                // Hold the connection until the client gives up (it closes) or the test ends.
                waitReadable(client, 10000);
                break;
            case Reply::NotFound:
                sendAll(client, "HTTP/1.1 404 Not Found\r\n" + length + "Connection: close\r\n\r\n" + body_);
                break;
        }
    }

    std::string body_;
    Reply reply_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    // Atomic because the test's thread sets it while the server thread reads it; requests_ goes
    // the other way. Both are declared after thread_ but are initialised before the constructor
    // body starts the thread.
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
};

// A port on which nothing listens.
int closedPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    // Binding to port zero makes the kernel choose a port. The socket never listens and is closed
    // below, so connecting to that port is refused.
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length);
    close(s);
    return ntohs(addr.sin_port);
}

// The whole reply as the score service reads it, or "<none>" when the fetch failed.
std::string fetch(const std::string& address, int timeoutMs = 5000, int connectTimeoutMs = 2000) {
    net::URL url(address.c_str());
    net::URLConnection* connection = url.openConnection();
    if (!connection) return "<no connection>";
    // The limits have to be set before getInputStream, which performs the fetch when connect has
    // not been called.
    connection->timeout = timeoutMs;
    connection->connectTimeout = connectTimeoutMs;
    io::InputStream* stream = connection->getInputStream();
    std::string text = "<none>";
    if (stream) {
        // Clearing the marker keeps an empty reply, "", distinct from a failed fetch.
        text.clear();
        auto* inner = new io::InputStreamReader(stream);
        auto* reader = new io::BufferedReader(inner);
        // The reader goes on reading through inner after this, so it must hold a reference of its
        // own.
        inner->release();
        char buf[1024];
        int n;
        while ((n = reader->read(buf, 0, 1023)) > 0) text.append(buf, static_cast<size_t>(n));
        reader->release();
        stream->release();
    }
    connection->release();
    return text;
}

// Ten bytes read in blocks of four come back as 4, 4 and 2, and then -1 marks the end.
TEST(URLConnection, BodyReadInBlocks) {
    LoopbackServer server("0123456789");
    net::URL url(server.url().c_str());
    net::URLConnection* connection = url.openConnection();
    ASSERT_NE(connection, nullptr);
    io::InputStream* stream = connection->getInputStream();
    ASSERT_NE(stream, nullptr);
    unsigned char buf[8];
    EXPECT_EQ(stream->read(buf, 0, 4), 4);
    EXPECT_EQ(stream->read(buf, 0, 4), 4);
    EXPECT_EQ(stream->read(buf, 0, 4), 2);
    // The short last block wrote just buf[0] and buf[1], the bytes '8' and '9'.
    EXPECT_EQ(buf[1], '9');
    EXPECT_EQ(stream->read(buf, 0, 4), -1);
    EXPECT_EQ(stream->read(), -1);
    stream->reset();
    EXPECT_EQ(stream->read(), '0');
    // One byte has been read since the reset, so nine remain and a skip of 100 stops at the end.
    // The negative skip then moves back all ten to the start and reports -10.
    EXPECT_EQ(stream->skip(100), 9);
    EXPECT_EQ(stream->skip(-100), -10);
    EXPECT_EQ(stream->read(buf, -1, 4), 0);
    // The position is back at the start here, so the -1 results below come from the close and not
    // from the end of the data.
    stream->close();
    EXPECT_EQ(stream->read(), -1);
    EXPECT_EQ(stream->read(buf, 0, 4), -1);
    EXPECT_TRUE(stream->typeof("InputStream"));
    stream->release();
    connection->release();
}

TEST(URLConnection, FetchesOnceForTwoStreams) {
    LoopbackServer server("reply");
    net::URL url(server.url().c_str());
    net::URLConnection* connection = url.openConnection();
    ASSERT_NE(connection, nullptr);
    EXPECT_STREQ(connection->classname(), "URLConnection");
    net::URLConnection::URLInputStream* first = connection->getInputStream();
    ASSERT_NE(first, nullptr);
    // One reference belongs to the connection, which keeps the stream for later calls, and one to
    // the caller. The second getInputStream adds a third to the same object.
    EXPECT_EQ(first->refCount(), 2);
    net::URLConnection::URLInputStream* second = connection->getInputStream();
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->refCount(), 3);
    EXPECT_TRUE(connection->connect());
    EXPECT_EQ(server.requests(), 1);
    first->release();
    second->release();
    connection->release();
}

TEST(URLConnection, ReadsAWholeReplyThroughTheReaders) {
    std::string body(2500, 'a');
    // The pattern repeats every 23 bytes, which divides neither 1023 nor 1024, so a lost or
    // doubled block would change the text. At 2500 bytes the body needs at least three of fetch's
    // reads.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 23);
    LoopbackServer server(body);
    EXPECT_EQ(fetch(server.url()), body);
    LoopbackServer empty("");
    EXPECT_EQ(fetch(empty.url()), "");
}

TEST(URLConnection, FailedFetchesGiveNoStream) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    EXPECT_EQ(fetch(refused), "<none>");

    LoopbackServer missing("no such page", LoopbackServer::Reply::NotFound);
    EXPECT_EQ(fetch(missing.url()), "<none>");

    // A failure is tried again by the next connect.
    net::URL url(missing.url().c_str());
    net::URLConnection* connection = url.openConnection();
    EXPECT_FALSE(connection->connect());
    EXPECT_FALSE(connection->connect());
    EXPECT_EQ(connection->getInputStream(), nullptr);
    // One request came from fetch, two from the connect calls and one from getInputStream, which
    // tries again because no reply was kept.
    EXPECT_EQ(missing.requests(), 4);
    connection->release();
}

TEST(URLConnection, StalledServerTimesOut) {
    LoopbackServer server("never sent", LoopbackServer::Reply::StallAfterHeaders);
    const auto start = Clock::now();
    EXPECT_EQ(fetch(server.url(), 300, 300), "<none>");
    // The bound lies below the server's 10 second hold, so a fetch that ended only because the
    // server closed would fail here.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

// A fetch that waits for a stalled server ends as failed soon after its abandon flag is raised, long
// before its time-out; a raised flag stops the next one before it starts.
TEST(URLConnection, AnAbandonedFetchEndsAtOnce) {
    LoopbackServer server("never sent", LoopbackServer::Reply::StallAfterHeaders);
    // Declared before the connection, which keeps its address, so the flag is destroyed after it.
    std::atomic<bool> abandon{false};
    net::URL url(server.url().c_str());
    // adopt takes over the reference that openConnection returns, so no release call is needed.
    lang::Ref<net::URLConnection> connection = lang::Ref<net::URLConnection>::adopt(url.openConnection());
    ASSERT_TRUE(connection);
    connection->timeout = 20000;
    connection->abandon = &abandon;
    // The delay lets connect get as far as waiting for the body. The thread starts after the
    // ASSERT above, which may return from the test; leaving with an unjoined thread would
    // terminate the program.
    std::thread raise([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        abandon = true;
    });
    const auto start = Clock::now();
    EXPECT_FALSE(connection->connect());
    raise.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(connection->connect());
}

TEST(URLConnection, RepliesOverOneMebibyteAreRefused) {
    // One byte over the cap must fail and exactly the cap must pass. Without a Content-Length the
    // excess can be noticed only while the body arrives.
    const size_t cap = net::URLConnection::kMaxReplyBytes;
    {
        LoopbackServer server(std::string(cap + 1, 'x'));
        EXPECT_EQ(fetch(server.url()), "<none>");
    }
    {
        LoopbackServer server(std::string(cap + 1, 'x'), LoopbackServer::Reply::BodyWithoutLength);
        EXPECT_EQ(fetch(server.url()), "<none>");
    }
    {
        LoopbackServer server(std::string(cap, 'x'), LoopbackServer::Reply::BodyWithoutLength);
        EXPECT_EQ(fetch(server.url()).size(), cap);
    }
}

TEST(URL, OnlyWholeHttpAddressesAreUsable) {
    for (const char* bad : {"", "not a url", "ftp://127.0.0.1/", "http://", "http://exa mple.com/",
                            "file:///etc/passwd", "javascript:alert(1)", "/globalhs.jsp"}) {
        net::URL url(bad);
        EXPECT_FALSE(url.isUsable()) << bad;
        EXPECT_EQ(url.openConnection(), nullptr) << bad;
    }
    net::URL null(static_cast<const char*>(nullptr));
    EXPECT_FALSE(null.isUsable());
    for (const char* good : {"http://127.0.0.1/x", "https://example.com/a?b=c%20d", "HTTP://Example.com"}) {
        const lang::String text(good);
        net::URL url(text);
        EXPECT_TRUE(url.isUsable()) << good;
        net::URL copy(url);
        EXPECT_TRUE(copy.isUsable());
        EXPECT_EQ(copy.address(), url.address());
    }
    net::URL target("ftp://x/");
    target = net::URL("http://x/");
    EXPECT_TRUE(target.isUsable());
    EXPECT_TRUE(target.typeof("URL"));
    EXPECT_STREQ(target.classname(), "URL");
}

// Letters, digits and "-_.~" pass unchanged. A space becomes %20, not a plus sign, and a literal
// plus becomes %2B. Byte 0xE9 is U+00E9, two bytes in UTF-8, while 0x80 is U+20AC, which takes
// three.
TEST(URL, EncodesQueryValues) {
    EXPECT_EQ(net::URL::encodeQueryValue(lang::String("Ann-Marie_2.0~")), lang::String("Ann-Marie_2.0~"));
    EXPECT_EQ(net::URL::encodeQueryValue(lang::String("a b&c=d/?#+%")),
              lang::String("a%20b%26c%3Dd%2F%3F%23%2B%25"));
    // Windows Latin-1 e acute and the euro sign go out as UTF-8.
    EXPECT_EQ(net::URL::encodeQueryValue(lang::String("\xE9\x80")), lang::String("%C3%A9%E2%82%AC"));
    EXPECT_EQ(net::URL::encodeQueryValue(lang::String("")), lang::String(""));
}

TEST(URL, ScoreHostSettingAndReachability) {
    net::URL::setScoreHost(lang::String(""));
    EXPECT_EQ(net::URL::getScoreServiceBase(), lang::String(""));
    EXPECT_FALSE(net::URL::checkConnected());

    const struct {
        const char* setting;
        const char* base;
    } forms[] = {
        {"scores.example.org", "http://scores.example.org"},
        {"scores.example.org:8080/", "http://scores.example.org:8080"},
        {"https://scores.example.org", "https://scores.example.org"},
        {"scores.example.org/path", ""},
        {"user@scores.example.org", ""},
        {"two words", ""},
        {"ftp://scores.example.org", ""},
        {"http://", ""},
        {"https://", ""},
        {"http:///", ""},
    };
    for (const auto& f : forms) {
        net::URL::setScoreHost(lang::String(f.setting));
        // The setting is returned as it was given, even when no base can be made from it.
        EXPECT_EQ(net::URL::getScoreHost(), lang::String(f.setting));
        EXPECT_EQ(net::URL::getScoreServiceBase(), lang::String(f.base)) << f.setting;
    }

    {
        LoopbackServer server("");
        net::URL::setScoreHost(lang::String(("127.0.0.1:" + std::to_string(server.port())).c_str()));
        EXPECT_TRUE(net::URL::checkConnected());
    }
    net::URL::setScoreHost(lang::String(("127.0.0.1:" + std::to_string(closedPort())).c_str()));
    const auto start = Clock::now();
    EXPECT_FALSE(net::URL::checkConnected());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    // Later tests in the same process would otherwise see the closed port as their score host.
    net::URL::setScoreHost(lang::String(""));
}

}  // namespace
