/*
 * Runs the loopback server that the score tests talk to. A request arrives in serve() on its
 * connection's own thread, is logged, and then gets either the canned misbehaviour or the
 * protocol's answer. One mutex guards the tables, the log and the flags; insert() expects its
 * caller to hold it, and serve() lets go of it before it sends a reply. A held reply sleeps on
 * released_ until generation_ changes, which behave() and the destructor bring about.
 */
#include "game/frontend/tests/ScoreServicePeer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "game/frontend/ScoreCheck.h"
#include "game/frontend/ScoreServiceClient.h"

namespace {

// A held reply is let go after this at the latest, so that no test can hang on the peer.
constexpr auto kLongestHold = std::chrono::seconds(60);
// insert() cuts a table to this many rows, so an entry that would be number 101 is dropped.
constexpr size_t kLongestTable = 100;

// Quotes need no escape because names are written only as element text, not in attributes: "a&b"
// becomes "a&amp;b".
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Called once per query argument, with cls pointing at the map that serve() fills. A key without
// "=" comes with a null value and is kept as empty; of a repeated key the last value stays.
// MHD_YES asks for the next argument.
MHD_Result collectArgument(void* cls, MHD_ValueKind, const char* key, const char* value) {
    (*static_cast<std::map<std::string, std::string>*>(cls))[key] = value ? value : "";
    return MHD_YES;
}

bool reply(MHD_Connection* connection, int status, const std::string& body) {
    // The body is a string of the caller that may be gone before the bytes are sent, so the
    // library has to copy it.
    MHD_Response* response =
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return false;
    MHD_add_response_header(response, "Content-Type", "text/xml; charset=UTF-8");
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(status), response);
    // This gives up only our own reference; a queued response lives on until it is sent.
    MHD_destroy_response(response);
    return queued == MHD_YES;
}

}  // namespace

ScoreServicePeer::ScoreServicePeer() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so test runs side by side do not collide. The port
    // chosen is read back below.
    address.sin_port = 0;
    auto handler = [](void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                      const char*, size_t*, void**) -> MHD_Result {
        return static_cast<ScoreServicePeer*>(cls)->serve(connection, url, method) ? MHD_YES : MHD_NO;
    };
    // With a thread per connection a held reply blocks only its own client, and the others are
    // still served.
    daemon_ = MHD_start_daemon(MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD, 0, nullptr,
                               nullptr, handler, this, MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_END);
    if (!daemon_) {
        ADD_FAILURE() << "the score service peer did not start";
        return;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info ? info->port : 0;
}

ScoreServicePeer::~ScoreServicePeer() {
    {
        // Both fields change before MHD_stop_daemon, which waits for the connection threads: a
        // thread still asleep in a held reply would stall it. The new generation wakes that
        // thread, and stopping_ makes it close without an answer.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        ++generation_;
    }
    released_.notify_all();
    if (daemon_) MHD_stop_daemon(daemon_);
}

std::string ScoreServicePeer::host() const {
    return "127.0.0.1:" + std::to_string(port_);
}

void ScoreServicePeer::misbehave(Misbehaviour m) {
    // generation_ stays as it is, so a reply already held goes on waiting with the misbehaviour it
    // started with.
    std::lock_guard<std::mutex> lock(mutex_);
    misbehaving_ = true;
    misbehaviour_ = std::move(m);
}

void ScoreServicePeer::behave() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        misbehaving_ = false;
        // A count, unlike a flag, still shows a waiting thread that it was released when
        // misbehave() follows at once.
        ++generation_;
    }
    released_.notify_all();
}

void ScoreServicePeer::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    tables_.clear();
    requests_.clear();
}

void ScoreServicePeer::addEntry(const std::string& mode, const Entry& entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    insert(mode, entry);
}

std::vector<ScoreServicePeer::Entry> ScoreServicePeer::table(const std::string& mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Asking for an unknown mode creates its empty table.
    return tables_[mode];
}

std::vector<ScoreServicePeer::Request> ScoreServicePeer::requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

int ScoreServicePeer::refusedSubmissions() {
    std::lock_guard<std::mutex> lock(mutex_);
    return refused_;
}

int ScoreServicePeer::insert(const std::string& mode, const Entry& entry) {
    std::vector<Entry>& rows = tables_[mode];
    // Below the entries it ties with, as the game's own tables do.
    const auto at =
        std::find_if(rows.begin(), rows.end(), [&](const Entry& e) { return e.score < entry.score; });
    // Taken before the insertion, which invalidates the iterator. With scores 500 and 400 in the
    // table, a new 400 gets index 2 and so rank 3.
    const size_t index = static_cast<size_t>(at - rows.begin());
    rows.insert(at, entry);
    if (rows.size() > kLongestTable) rows.resize(kLongestTable);
    // Rank 0 means the entry fell off the end; document() then writes no highlight.
    return index < kLongestTable ? static_cast<int>(index) + 1 : 0;
}

std::string ScoreServicePeer::document(const std::vector<Entry>& table, int highlight) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scores>\n";
    int rank = 0;
    for (const Entry& e : table) {
        out += "  <entry><rank>" + std::to_string(++rank) + "</rank><name>" + escaped(e.name) +
               "</name><score>" + std::to_string(e.score) + "</score><level>" + std::to_string(e.level) +
               "</level></entry>\n";
    }
    if (highlight > 0) out += "  <highlight>" + std::to_string(highlight) + "</highlight>\n";
    return out + "</scores>\n";
}

bool ScoreServicePeer::serve(MHD_Connection* connection, const char* url, const char* method) {
    Request request;
    request.path = url ? url : "";
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, collectArgument, &request.query);
    std::unique_lock<std::mutex> lock(mutex_);
    // Logged before any waiting, so a test can see that a request has arrived while its reply is
    // still held.
    requests_.push_back(request);
    if (misbehaving_) {
        // A copy, because the wait below frees the mutex and misbehave() may replace the original
        // meanwhile.
        const Misbehaviour m = misbehaviour_;
        if (m.kind == Misbehaviour::CloseConnection) return false;
        if (m.kind == Misbehaviour::HoldReply) {
            const unsigned generation = generation_;
            // The wait frees the mutex, so tests can still read the log and call behave(). When
            // the time runs out the reply is sent all the same.
            released_.wait_for(lock, kLongestHold, [&] { return generation_ != generation; });
            if (stopping_) return false;
        }
        lock.unlock();
        return reply(connection, m.status, m.body);
    }
    auto value = [&](const char* key) {
        const auto it = request.query.find(key);
        return it == request.query.end() ? std::string() : it->second;
    };
    if (std::string(method) != "GET" || value("game") != ScoreServiceClient::kGameId) {
        lock.unlock();
        return reply(connection, 404, "no such game");
    }
    const std::string mode = value("mode");
    int highlight = 0;
    if (request.path == "/addglobalhs.jsp") {
        Entry entry;
        entry.name = value("name");
        entry.score = std::atoi(value("s").c_str());
        // The request has no level of its own: verify() recovers it from the check string and
        // writes it into the entry. A missing score parameter counts as 0.
        if (!ScoreCheck::verify(value("score"), entry.name, ScoreServiceClient::kGameId, entry.score,
                                entry.level)) {
            ++refused_;
            lock.unlock();
            return reply(connection, 403, "refused");
        }
        highlight = insert(mode, entry);
    } else if (request.path != "/globalhs.jsp") {
        lock.unlock();
        return reply(connection, 404, "not found");
    }
    // Built under the lock, so the table cannot change between the insertion and the text sent.
    const std::string body = document(tables_[mode], highlight);
    lock.unlock();
    return reply(connection, 200, body);
}
