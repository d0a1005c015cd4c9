/*
 * Drives the high score dialog against a live HTTP peer on the loopback address and checks what
 * reaches the service, what the dialog shows and which submissions stay pending. Most tests go
 * through submit() and act(), which wait until the dialog's requests are done before anything is
 * checked. Tests about waiting call the dialog directly instead: they let the peer hold its reply,
 * poll the peer's log until the request is there, look at the dialog, and then call behave() to
 * let the reply go. A canned reply stores nothing at the peer, so its tables change only through
 * addEntry() and submissions it accepted.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "corelib/lang/Lock.h"
#include "corelib/net/URL.h"
#include "game/frontend/ScoreServiceClient.h"
#include "game/frontend/tests/HighScoreFixture.h"
#include "game/frontend/tests/ScoreServicePeer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Misbehaviour = ScoreServicePeer::Misbehaviour;

// The peer is a member, so a test starts with empty tables, an empty log and a port of its own.
class ScoreService : public HighScoreFixture {
protected:
    void SetUp() override {
        HighScoreFixture::SetUp();
        // The host is static state shared by the whole process, so it has to be set again for the
        // port of this test's peer.
        net::URL::setScoreHost(peer_.host().c_str());
    }

    // The table rows shown, as "rank name level score" lines.
    std::vector<std::string> shown() {
        std::vector<std::string> rows;
        for (int r = 0; r < HighScoreSprite::kVisibleRows; ++r) {
            const std::string row = rowText(r);
            // An empty row has four empty fields joined by three spaces. An empty level in a
            // filled row likewise leaves two spaces together, as in "2. Bob  8,000".
            if (row != "   ") rows.push_back(row);
        }
        return rows;
    }

    // A submission or a button of the dialog, and the requests they ask for.
    void submit(const char* name, const char* key, int level, int score) {
        dialog_->addGlobalScore(name, key, level, score);
        // Without this wait the checks that follow would race with the reply.
        dialog_->waitForRequests();
    }
    void act(const char* button) {
        dialog_->handleAction(lang::String(button));
        dialog_->waitForRequests();
    }

    // Scores fall by one a row from 1000, so the entry of rank n is "Pn": P1 has 1000 and P20 has
    // 981.
    void fill(const char* mode, int rows) {
        for (int i = 0; i < rows; ++i) peer_.addEntry(mode, {"P" + std::to_string(i + 1), 1000 - i, 1});
    }

    ScoreServicePeer peer_;
};

// A button that is missing counts as not enabled.
bool enabled(sprite::ButtonSprite* b) {
    return b && b->getState() != sprite::ButtonSprite::BUTTON_DISABLED;
}

// A port of 127.0.0.1 on which nothing listens.
int closedPort() {
    // The socket is bound to port 0 to be given a free port, and getsockname tells which. It never
    // listens and is closed again, so a connection to that port is refused.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

}  // namespace

TEST(ScoreServiceRequests, carryEveryValueEncodedAndBounded) {
    EXPECT_STREQ(ScoreServiceClient::tableRequest("M3").c_str(), "/globalhs.jsp?game=qz4t&mode=M3");
    // The name holds one byte for the accented letter and goes out as its two UTF-8 bytes, %C3%AB;
    // the space becomes %20, not a plus sign.
    EXPECT_STREQ(ScoreServiceClient::submissionRequest("Zo\xEB K.", "M0", "017A-5A9", 1200).c_str(),
                 "/addglobalhs.jsp?game=qz4t&mode=M0&name=Zo%C3%AB%20K.&score=017A-5A9&s=1200");
    // An "&" or "=" inside a value is encoded, so a name or mode cannot add a parameter of its
    // own.
    EXPECT_STREQ(ScoreServiceClient::submissionRequest("a&b=c", "M0&x=1", "1", -7).c_str(),
                 "/addglobalhs.jsp?game=qz4t&mode=M0%26x%3D1&name=a%26b%3Dc&score=1&s=-7");
    const lang::String longName(std::string(100, 'n').c_str());
    EXPECT_EQ(ScoreServiceClient::wireName(longName).size(), size_t(ScoreServiceClient::kLongestName));
    // A run of 32 letters is found and one of 33 is not, so the name is cut to exactly 32 in the
    // request too.
    EXPECT_NE(
        ScoreServiceClient::submissionRequest(longName, "M0", "1", 1).indexOf(std::string(32, 'n').c_str()),
        -1);
    EXPECT_EQ(
        ScoreServiceClient::submissionRequest(longName, "M0", "1", 1).indexOf(std::string(33, 'n').c_str()),
        -1);
}

TEST_F(ScoreService, fetchesEachModesTableInTheGlobalView) {
    peer_.addEntry("M0", {"Ann", 9000, 7});
    // Level 0 is shown as an empty field.
    peer_.addEntry("M0", {"Bob", 8000, 0});
    peer_.addEntry("M4", {"Cy", 5, 2});
    act("bglobals");
    EXPECT_TRUE(dialog_->isGlobalView());
    EXPECT_EQ(shown(), (std::vector<std::string>{"1. Ann 7 9,000", "2. Bob  8,000"}));
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(enabled(button("bpersonal")));
    EXPECT_FALSE(enabled(button("bglobals")));
    EXPECT_FALSE(enabled(button("clear"))) << "the global table cannot be cleared";

    // Four presses lead from M0 to M4 and fetch a table at each stop; with the one fetched by
    // "bglobals" that makes five requests.
    for (int i = 0; i < 4; ++i) act("bmode");
    EXPECT_STREQ(dialog_->getModeKey().c_str(), "M4");
    EXPECT_TRUE(dialog_->isGlobalView());
    EXPECT_EQ(shown(), (std::vector<std::string>{"1. Cy 2 5"}));
    const size_t requests = peer_.requests().size();
    EXPECT_EQ(requests, 5u) << "one table request per mode";
    EXPECT_EQ(peer_.requests().back().query.at("mode"), "M4");

    // Cached tables are shown again without asking, "bretry" included.
    for (int i = 0; i < 3; ++i) act("bmode");
    // The modes go round: after M4 come M5, M6 and then M0 again.
    EXPECT_STREQ(dialog_->getModeKey().c_str(), "M0");
    EXPECT_EQ(shown().size(), 2u);
    EXPECT_EQ(peer_.requests().size(), requests + 2) << "M5 and M6 were asked for, M0 was cached";
    // The table is cached and no submission is pending, so there is nothing to send.
    act("bretry");
    EXPECT_EQ(peer_.requests().size(), requests + 2);

    press("bpersonal");
    EXPECT_FALSE(dialog_->isGlobalView());
    // No local scores were stored in this test, so any row here would be left over from the global
    // table.
    EXPECT_TRUE(shown().empty());
}

// Opened again for a mode, the dialog keeps the global view when it has that mode's table, and shows
// the local table rather than an empty global one when it has not.
TEST_F(ScoreService, reopenedForAModeItKeepsTheGlobalViewOnlyWithThatModesTable) {
    peer_.addEntry("M0", {"Ann", 9000, 7});
    peer_.addEntry("M4", {"Them", 99, 9});
    // M4 has different rows at the service and locally, so the row shown tells which table was
    // taken.
    storeLocal("M4", {{"Me", 1, 42}});
    act("bglobals");
    dialog_->setMode("M0");
    EXPECT_TRUE(dialog_->isGlobalView());
    EXPECT_EQ(shown(), (std::vector<std::string>{"1. Ann 7 9,000"}));
    dialog_->setMode("M4");
    EXPECT_FALSE(dialog_->isGlobalView());
    EXPECT_EQ(shown(), (std::vector<std::string>{"1. Me 1 42"}));
    EXPECT_EQ(message(), "");
    // Only "bglobals" asked the service; setMode() works from the cache and sends nothing.
    EXPECT_EQ(peer_.requests().size(), 1u);
}

// The entry reaches the service with its level inside the check string, and the reply's table is
// shown with the new entry highlighted; names stay what the player typed, both ways.
TEST_F(ScoreService, aSubmissionIsStoredByTheServiceAndShownHighlighted) {
    peer_.addEntry("M2", {"Ann", 500, 3});
    peer_.addEntry("M2", {"Bob", 400, 3});
    // The new score ties with Bob's 400. The peer puts it below him, so it gets rank 3 and the
    // table is not reordered.
    submit("Zo\xEB", "M2", 5, 400);
    const std::vector<ScoreServicePeer::Entry> table = peer_.table("M2");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[2].name, "Zo\xC3\xAB") << "UTF-8 on the wire";
    EXPECT_EQ(table[2].level, 5);
    EXPECT_EQ(table[2].score, 400);
    EXPECT_EQ(peer_.refusedSubmissions(), 0);

    EXPECT_TRUE(dialog_->isGlobalView());
    EXPECT_STREQ(dialog_->getModeKey().c_str(), "M2");
    EXPECT_EQ(message(), "");
    EXPECT_EQ(shown(), (std::vector<std::string>{"1. Ann 3 500", "2. Bob 3 400", "3. Zo\xEB 5 400"}));
    EXPECT_EQ(dialog_->getHighlightRank(), 3);
    // Ranks count from 1 and shown rows from 0, less the scroll offset: 3 - 1 - 0 = 2.
    EXPECT_EQ(dialog_->getHighlightedRow(), 2);
    EXPECT_EQ(dialog_->getPendingSubmissionCount(), 0);

    // A later table of the mode without a highlight keeps it; a new submission clears it first.
    act("bretry");
    EXPECT_EQ(dialog_->getHighlightRank(), 3);
    // The canned table names no highlight, so a rank of 3 kept from the submission before would
    // show up here.
    peer_.misbehave({Misbehaviour::Reply, 200, ScoreServicePeer::document({{"Dan", 1, 1}}, 0)});
    submit("Eve", "M2", 1, 10);
    EXPECT_EQ(dialog_->getHighlightRank(), HighScoreSprite::kNoHighlight);
    EXPECT_EQ(dialog_->getHighlightedRow(), -1);
}

TEST_F(ScoreService, aHighlightPlacesItsRowInTheFifthLineWhenTheTableIsLongEnough) {
    fill("M0", 20);
    // Eight rows are visible. The offset is the highlight less 5, kept between 0 and 20 - 8 = 12:
    // 12 gives 7, 3 gives 0, and 19 would give 14 but stops at 12. Highlight 40 lies beyond the
    // table, so it scrolls to the end and marks no row.
    struct Case {
        int highlight;
        int offset;
        const char* firstShown;
    } cases[] = {{12, 7, "8. P8 1 993"},
                 {3, 0, "1. P1 1 1,000"},
                 {19, 12, "13. P13 1 988"},
                 {40, 12, "13. P13 1 988"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highlight);
        // The reply is canned, so the score submitted below does not matter and the peer's table
        // stays at 20 rows for the next case.
        peer_.misbehave(
            {Misbehaviour::Reply, 200, ScoreServicePeer::document(peer_.table("M0"), c.highlight)});
        submit("P1", "M0", 1, 1000);
        EXPECT_EQ(dialog_->getScrollOffset(), c.offset);
        EXPECT_EQ(shown().front(), c.firstShown);
        EXPECT_EQ(dialog_->getHighlightedRow(), c.highlight <= 20 ? c.highlight - 1 - c.offset : -1);
    }
    // Given before the entries, the highlight places its row all the same.
    std::string first = ScoreServicePeer::document(peer_.table("M0"), 0);
    // The 8 is the length of "<scores>", which puts the highlight right behind the opening tag.
    first.insert(first.find("<scores>") + 8, "<highlight>12</highlight>");
    peer_.misbehave({Misbehaviour::Reply, 200, first});
    submit("P1", "M0", 1, 1000);
    EXPECT_EQ(dialog_->getScrollOffset(), 7);
    EXPECT_EQ(dialog_->getHighlightedRow(), 4);
}

// "hsdown" scrolls on the press, waits ten frames, then scrolls a row a frame until the last row shows.
TEST_F(ScoreService, aHeldScrollButtonRepeatsAfterTenFrames) {
    fill("M0", 20);
    act("bglobals");
    ASSERT_EQ(dialog_->getRowCount(), 20);
    EXPECT_FALSE(enabled(button("hsup")));
    ASSERT_TRUE(enabled(button("hsdown")));
    EXPECT_EQ(press("hsdown"), sprite::DialogSprite::DIALOG_BUTTON);
    EXPECT_EQ(dialog_->getScrollOffset(), 1);
    // These ten frames are the wait and leave the offset at 1; the next frame is the first to
    // scroll.
    step(10);
    EXPECT_EQ(dialog_->getScrollOffset(), 1);
    step(1);
    EXPECT_EQ(dialog_->getScrollOffset(), 2);
    // Twenty more frames would lead to 22, but the last row shows at offset 12 and scrolling ends
    // there.
    step(20);
    EXPECT_EQ(dialog_->getScrollOffset(), 12);
    EXPECT_FALSE(enabled(button("hsdown")));
    EXPECT_EQ(shown().back(), "20. P20 1 981");
    release();
    press("hsup");
    // The press takes 12 to 11. Ten of these frames are the wait and the last two scroll, which
    // leaves 9.
    step(12);
    release();
    // Frames after the release show that the repeat has ended.
    step(5);
    EXPECT_EQ(dialog_->getScrollOffset(), 9)
        << "one on the press, two after the wait, none after the release";
}

TEST_F(ScoreService, withoutAServiceNothingIsSentAndTheDialogSaysSo) {
    net::URL::setScoreHost(lang::String());
    submit("Ann", "M0", 1, 100);
    EXPECT_EQ(message(), "[notconnect]");
    EXPECT_TRUE(dialog_->isGlobalView());
    // Without a service the submission is not kept for later, which is also why "bretry" stays
    // disabled below.
    EXPECT_EQ(dialog_->getPendingSubmissionCount(), 0);
    act("bglobals");
    EXPECT_EQ(message(), "[notconnect]");
    EXPECT_FALSE(enabled(button("bretry"))) << "nothing to retry";

    // A host that does not answer is not reachable: nothing is asked of it.
    net::URL::setScoreHost(lang::String(("127.0.0.1:" + std::to_string(closedPort())).c_str()));
    act("bretry");
    EXPECT_EQ(message(), "[notconnect]");
    // The peer still runs, but the host no longer names it. Its empty log shows that neither
    // attempt went to the earlier address.
    EXPECT_TRUE(peer_.requests().empty());
}

// Every damaged or hostile reply ends in "hserror" with the retry button and the submission kept;
// once the service answers again, "bretry" sends it and shows its table. Nothing hangs.
TEST_F(ScoreService, hostileRepliesFailWithoutLosingTheSubmission) {
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a0 \"haha\">";
    // Entity a1 stands for ten times a0, a2 for ten times a1, and so on, so a9 would unfold to
    // 10^9 copies of "haha", some four billion characters. The reply has to fail without that text
    // being built.
    for (int i = 1; i < 10; ++i) {
        bomb += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) bomb += "&a" + std::to_string(i - 1) + ";";
        bomb += "\">";
    }
    bomb += "]><s><entry><name>&a9;</name><score>1</score></entry></s>";
    // The 404 row carries a well-formed table, so the status alone must make it fail. The binary
    // row gives its length because it starts with a NUL byte. In the row over the cap the spaces
    // alone reach kLongestReply, and the tags push it past.
    const struct Case {
        const char* what;
        Misbehaviour reply;
    } cases[] = {
        {"404", {Misbehaviour::Reply, 404, ScoreServicePeer::document({{"Old", 1, 1}}, 1)}},
        {"500", {Misbehaviour::Reply, 500, "<s/>"}},
        {"empty body", {Misbehaviour::Reply, 200, ""}},
        {"not XML", {Misbehaviour::Reply, 200, "<html><body>Service down"}},
        {"binary", {Misbehaviour::Reply, 200, std::string("\0\x01\xFF\xFE", 4)}},
        {"huge body", {Misbehaviour::Reply, 200, "<s>" + std::string(2 << 20, ' ') + "</s>"}},
        {"over the reply cap",
         {Misbehaviour::Reply, 200, "<s>" + std::string(ScoreServiceClient::kLongestReply, ' ') + "</s>"}},
        {"entity bomb", {Misbehaviour::Reply, 200, bomb}},
        {"slow reply", {Misbehaviour::HoldReply, 200, "<s/>"}},
        {"closed connection", {Misbehaviour::CloseConnection, 200, ""}},
        {"score out of range",
         {Misbehaviour::Reply, 200, "<s><entry><score>99999999999</score></entry></s>"}},
        {"highlight out of range", {Misbehaviour::Reply, 200, "<s><highlight>-99999999999</highlight></s>"}},
        {"captive portal",
         {Misbehaviour::Reply, 200, "<html><head><title>Wi-Fi</title></head><body>Sign in</body></html>"}},
        {"proxy error page",
         {Misbehaviour::Reply, 200,
          "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<body><p>Gateway "
          "time-out</p></body>\n</html>"}},
    };
    // The peer can hold a reply for 60 seconds, so the slow row ends in time only because the
    // client gives up first. Both limits are lowered, as the retry sends a submission and other
    // actions fetch tables.
    dialog_->tableTimeoutMs = 700;
    dialog_->submissionTimeoutMs = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        peer_.misbehave(c.reply);
        const auto start = Clock::now();
        submit("Ann", "M1", 4, 700);
        // Five seconds is well above the 700 ms limit and far below the peer's longest hold, so
        // passing means that the client ended the wait itself.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(message(), "[hserror]");
        EXPECT_TRUE(enabled(button("bretry")));
        EXPECT_TRUE(shown().empty()) << "no table is shown for a failed reply";
        // From the second case on, the retry of the case before has left a table for M1 in the
        // cache. After a failed submission it must be gone, not shown as if it were current.
        EXPECT_FALSE(dialog_->hasCachedTable("M1"));
        EXPECT_EQ(dialog_->getPendingSubmissionCount(), 1);

        // This also frees the thread that still holds the slow reply.
        peer_.behave();
        act("bretry");
        EXPECT_EQ(message(), "");
        EXPECT_FALSE(enabled(button("bretry")));
        EXPECT_EQ(dialog_->getPendingSubmissionCount(), 0);
        // The score was sent twice but is stored once, because the peer stores nothing while it
        // misbehaves.
        ASSERT_EQ(peer_.table("M1").size(), 1u);
        EXPECT_EQ(peer_.table("M1")[0].level, 4);
        EXPECT_EQ(shown(), (std::vector<std::string>{"1. Ann 4 700"}));
        EXPECT_EQ(dialog_->getHighlightedRow(), 0);
        // Emptied so that the next case again finds its own entry alone at rank 1.
        peer_.clear();
    }
}

// Replies the grammar allows, however odd, are tables: shown, with no message.
TEST_F(ScoreService, oddButValidRepliesAreShown) {
    // A missing score counts as 0 and is shown, while a missing level is left empty, as are a
    // negative score and level. Names are turned into single bytes: the euro sign becomes \x80,
    // and characters that have no such byte become "?".
    const struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> rows;
        int highlightedRow;
    } cases[] = {
        {"missing fields",
         "<s><entry><name>Ann</name></entry><entry><score>50</score><level>2</level></entry><entry/></s>",
         {"1. Ann  0", "2.  2 50", "3.   0"},
         -1},
        {"highlight before the entries",
         "<s><highlight>2</highlight><entry><name>A</name><score>9</score></entry>"
         "<entry><name>B</name><score>8</score></entry></s>",
         {"1. A  9", "2. B  8"},
         1},
        {"non-ASCII names",
         "<s><entry><name>J\xC3\xBCrgen \xE2\x82\xAC</name><score>1</score></entry>"
         "<entry><name>\xE6\x97\xA5\xE6\x9C\xAC</name><score>1</score></entry></s>",
         {"1. J\xFCrgen \x80  1", "2. ??  1"},
         -1},
        {"negative score and level",
         "<s><entry><name>Neg</name><score>-5</score><level>-2</level></entry></s>",
         {"1. Neg  "},
         -1},
        {"an empty table", "<?xml version=\"1.0\"?><scores/>", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        peer_.misbehave({Misbehaviour::Reply, 200, c.body});
        submit("Ann", "M5", 1, 1);
        EXPECT_EQ(message(), "");
        EXPECT_EQ(shown(), c.rows);
        EXPECT_EQ(dialog_->getHighlightedRow(), c.highlightedRow);
        // A readable table is enough to settle the submission, even without a highlight and
        // without the player's own entry.
        EXPECT_EQ(dialog_->getPendingSubmissionCount(), 0);
    }
}

// An earlier failed submission goes first, its reply filed under its own mode; the new one follows.
TEST_F(ScoreService, aNewSubmissionSendsTheEarlierPendingOneFirst) {
    peer_.misbehave({Misbehaviour::Reply, 500, ""});
    submit("Ann", "M0", 1, 100);
    EXPECT_EQ(dialog_->getPendingSubmissionCount(), 1);
    // Ann's submission is sent again first and fails again, so Bob's is not sent at all.
    submit("Bob", "M3", 2, 200);
    EXPECT_EQ(dialog_->getPendingSubmissionCount(), 2) << "a failed earlier one holds the new one back";
    EXPECT_EQ(message(), "[hserror]");

    peer_.behave();
    submit("Cy", "M3", 3, 300);
    EXPECT_EQ(dialog_->getPendingSubmissionCount(), 0);
    EXPECT_EQ(peer_.table("M0").size(), 1u);
    // Bob's and Cy's entries are both in M3, while Ann's went to M0: one call sent three
    // submissions for two modes.
    EXPECT_EQ(peer_.table("M3").size(), 2u);
    EXPECT_TRUE(dialog_->hasCachedTable("M0"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"1. Cy 3 300", "2. Bob 2 200"}));
    EXPECT_EQ(dialog_->getHighlightedRow(), 0);
    std::vector<std::string> order;
    for (const auto& r : peer_.requests())
        if (r.path == "/addglobalhs.jsp") order.push_back(r.query.at("name"));
    // Ann is sent with her own submission, again with Bob's and again with Cy's. Only the last
    // attempt succeeds, and Bob and Cy follow it in the order in which they were submitted.
    EXPECT_EQ(order, (std::vector<std::string>{"Ann", "Ann", "Ann", "Bob", "Cy"}));

    // The same submission is sent again whole: the service sees the same check string.
    const auto requests = peer_.requests();
    // Requests 0 and 2 are both Ann's. The salt is part of the check string, so equal strings show
    // that it was not drawn anew for the repeat.
    EXPECT_EQ(requests[0].query.at("score"), requests[2].query.at("score"));
}

// A submission that failed in one mode is sent when the player next asks for another mode's table;
// its reply is filed under its own mode and the table asked for is fetched as well.
TEST_F(ScoreService, aResentSubmissionIsFiledUnderItsOwnMode) {
    peer_.addEntry("M1", {"Max", 5, 1});
    peer_.misbehave({Misbehaviour::CloseConnection, 200, ""});
    submit("Ann", "M0", 1, 100);
    EXPECT_EQ(dialog_->getPendingSubmissionCount(), 1);
    peer_.behave();
    // One press causes two requests: first Ann's submission for M0, then the table of M1, which is
    // the one shown.
    act("bmode");
    EXPECT_STREQ(dialog_->getModeKey().c_str(), "M1");
    EXPECT_EQ(dialog_->getPendingSubmissionCount(), 0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"1. Max 1 5"}));
    EXPECT_EQ(peer_.table("M0").size(), 1u);
    // Six more presses go from M1 through M6 and round to M0.
    for (int i = 0; i < 6; ++i) act("bmode");
    EXPECT_EQ(shown(), (std::vector<std::string>{"1. Ann 1 100"}))
        << "M0 shows the re-sent submission's reply";
    // The highlight is kept together with the cached table, so it is still there when the mode
    // comes up later.
    EXPECT_EQ(dialog_->getHighlightedRow(), 0);
}

// While a request waits for the service, the canvas monitor is free: frames step and the message
// says what is happening. The reply is applied once it arrives.
TEST_F(ScoreService, aRequestNeverHoldsTheCanvasMonitor) {
    peer_.addEntry("M6", {"Ann", 10, 1});
    peer_.misbehave(
        {Misbehaviour::HoldReply, 200, ScoreServicePeer::document({{"Ann", 10, 1}, {"Bob", 9, 1}}, 2)});
    // Long enough that the held submission cannot time out before behave() is called.
    dialog_->submissionTimeoutMs = 10000;
    std::atomic<bool> done{false};
    // submit() waits for the reply, so it needs a thread of its own while this one looks at the
    // dialog.
    std::thread input([&] {
        submit("Bob", "M6", 1, 9);
        done = true;
    });
    std::atomic<bool> rendering{true};
    // Steps frames as the running game would, while the reply is outstanding and while it is
    // applied.
    std::thread render([&] {
        while (rendering) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // The peer logs a request before it holds the reply, so an entry in the log means that the
    // client is now waiting.
    while (peer_.requests().empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(peer_.requests().empty());
    {
        // Were the monitor held during the request, this lock would not be granted until the reply
        // came, and done could be true by then. The lock also keeps the render thread from
        // changing the dialog while the message is read.
        lang::Lock lock(*canvas_);
        EXPECT_FALSE(done);
        EXPECT_EQ(message(), "[globsubmit]");
    }
    // The released reply is still the canned one, since the peer copied it when the request came
    // in. It lists Bob although nothing was stored.
    peer_.behave();
    input.join();
    // Rendering goes on until the submission has returned, so the reply is applied among live
    // frames. With both threads joined, the checks below need no lock.
    rendering = false;
    render.join();
    EXPECT_EQ(message(), "");
    EXPECT_EQ(shown(), (std::vector<std::string>{"1. Ann 1 10", "2. Bob 1 9"}));
    EXPECT_EQ(dialog_->getHighlightedRow(), 1);
}

// While a table is on its way, "bmode" and "close" are answered at once; the table that was asked for
// is still kept when it arrives, and the one the new mode asked for follows.
TEST_F(ScoreService, pressesAreAnsweredAtOnceWhileARequestWaits) {
    peer_.addEntry("M1", {"Max", 5, 1});
    peer_.misbehave({Misbehaviour::HoldReply, 200, ScoreServicePeer::document({{"Ann", 9000, 7}}, 0)});
    // Far longer than the test may take, so that only the peer can end the wait.
    dialog_->tableTimeoutMs = 20000;
    const auto start = Clock::now();
    // Called directly, because act() would wait for the reply that the peer is holding.
    dialog_->handleAction(lang::String("bglobals"));
    EXPECT_EQ(message(), "[getglob]");
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (peer_.requests().empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(peer_.requests().size(), 1u) << "the table request waits at the service";

    dialog_->handleAction(lang::String("bmode"));
    EXPECT_STREQ(dialog_->getModeKey().c_str(), "M1");
    EXPECT_TRUE(dialog_->isGlobalView());
    // The message now stands for M1, whose table has not been asked for yet: the request for M0 is
    // still the only one under way.
    EXPECT_EQ(message(), "[getglob]");
    EXPECT_EQ(press("close"), sprite::DialogSprite::DIALOG_CLOSED);
    EXPECT_FALSE(dialog_->visible());
    // Three seconds is far below the 20 second limit, so a press that had waited for the request
    // would be noticed.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << "no press waited for the service";

    // The held request gets its canned table for M0, and the request for M1 that follows is
    // answered from the peer's own tables.
    peer_.behave();
    dialog_->waitForRequests();
    EXPECT_TRUE(dialog_->hasCachedTable("M0")) << "the reply that came late is kept";
    // The reply was applied although the dialog had been closed in the meantime.
    EXPECT_EQ(shown(), (std::vector<std::string>{"1. Max 1 5"}));
    EXPECT_EQ(message(), "");
    dialog_->show(true);
    dialog_->setMode("M0");
    EXPECT_TRUE(dialog_->isGlobalView());
    EXPECT_EQ(shown(), (std::vector<std::string>{"1. Ann 7 9,000"}));
    // One request each for M0 and M1; coming back to M0 used the cached table.
    EXPECT_EQ(peer_.requests().size(), 2u);
}

// A request that waits for the service does not hold up the dialog's end.
TEST_F(ScoreService, stoppingAbandonsARequestUnderWay) {
    peer_.misbehave({Misbehaviour::HoldReply, 200, "<s/>"});
    dialog_->tableTimeoutMs = 20000;
    dialog_->handleAction(lang::String("bglobals"));
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (peer_.requests().empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(peer_.requests().size(), 1u);
    const auto start = Clock::now();
    // The peer is still holding the reply and the limit is 20 seconds, so a quick return means
    // that the request was dropped, not finished.
    dialog_->stopRequests();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(dialog_->hasCachedTable("M0"));
    dialog_->handleAction(lang::String("bretry"));
    // This must return even though the press before it started nothing.
    dialog_->waitForRequests();
    EXPECT_EQ(peer_.requests().size(), 1u) << "nothing is asked once stopped";
}

// A score submitted while that mode's table is on its way is sent after it, not left pending.
TEST_F(ScoreService, aSubmissionDuringATableRequestIsSentAfterIt) {
    peer_.misbehave({Misbehaviour::HoldReply, 200, ScoreServicePeer::document({}, 0)});
    dialog_->handleAction(lang::String("bglobals"));
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (peer_.requests().empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(peer_.requests().size(), 1u);
    // Called directly while the table request is still held; submit() would wait for a reply that
    // only behave() below sets free.
    dialog_->addGlobalScore("Ann", "M0", 2, 300);
    // The message changes at once, before the submission itself has been sent.
    EXPECT_EQ(message(), "[globsubmit]");
    peer_.behave();
    dialog_->waitForRequests();
    EXPECT_EQ(dialog_->getPendingSubmissionCount(), 0);
    ASSERT_EQ(peer_.table("M0").size(), 1u);
    // The held reply was an empty table for the same mode. Ann's row shows that the submission's
    // reply was applied after it and took its place.
    EXPECT_EQ(shown(), (std::vector<std::string>{"1. Ann 2 300"}));
    EXPECT_EQ(message(), "");
}
