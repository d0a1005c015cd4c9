#pragma once
// The online score service as the tests need it: an HTTP server on 127.0.0.1 (libmicrohttpd, one
// thread per connection) speaking the game's protocol. It keeps a table per mode key, accepts a
// submission only when its check string verifies (the game's own ScoreCheck), and answers with the
// mode's table and the rank of the entry just added. On request it misbehaves instead: a canned status
// and body, a reply held back until the peer is released or stopped, or a connection closed without a
// reply. Made and stopped by each test; the destructor releases every held reply before it stops.

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

class ScoreServicePeer {
public:
    struct Entry {
        std::string name;  // UTF-8
        int score = 0;
        int level = 0;
    };
    struct Request {
        std::string path;
        std::map<std::string, std::string> query;  // decoded, UTF-8
    };
    // What every request gets while the peer misbehaves; nothing is stored meanwhile.
    struct Misbehaviour {
        enum Kind { Reply, HoldReply, CloseConnection } kind = Reply;
        int status = 200;
        std::string body;
    };

    ScoreServicePeer();
    ~ScoreServicePeer();
    ScoreServicePeer(const ScoreServicePeer&) = delete;
    ScoreServicePeer& operator=(const ScoreServicePeer&) = delete;

    // "127.0.0.1:port", for net::URL::setScoreHost.
    std::string host() const;

    void misbehave(Misbehaviour m);
    // Back to the protocol; held replies are let go.
    void behave();
    // Forgets every table and request.
    void clear();
    void addEntry(const std::string& mode, const Entry& entry);
    std::vector<Entry> table(const std::string& mode);
    std::vector<Request> requests();
    // Submissions refused for a check string that did not verify.
    int refusedSubmissions();

    // The reply document of a table, as the service writes it (highlight 0: none).
    static std::string document(const std::vector<Entry>& table, int highlight);

private:
    // False closes the connection without a reply.
    bool serve(MHD_Connection* connection, const char* url, const char* method);
    // The rank of the new entry.
    int insert(const std::string& mode, const Entry& entry);

    MHD_Daemon* daemon_ = nullptr;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool misbehaving_ = false;
    Misbehaviour misbehaviour_;
    unsigned generation_ = 0;  // counts behave() and the stop, which end held replies
    bool stopping_ = false;
    std::map<std::string, std::vector<Entry>> tables_;
    std::vector<Request> requests_;
    int refused_ = 0;
};
