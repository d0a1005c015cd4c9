#pragma once
// The requests of the online score service and the one blocking fetch they share. The service's base
// (scheme and host) is the "SCOREHOST" setting (net::URL::getScoreServiceBase); without one there is
// no service and nothing is sent.
//
//   table:      /globalhs.jsp?game=qz4t&mode=KEY
//   submission: /addglobalhs.jsp?game=qz4t&mode=KEY&name=NAME&score=CHECK&s=SCORE
//
// Every value travels percent-encoded from UTF-8 and bounded in length.

#include <atomic>
#include <string>
#include <string_view>

#include "corelib/lang/String.h"

class ScoreServiceClient {
public:
    // The game's identifier at the service.
    static constexpr const char* kGameId = "qz4t";
    // Longer names and mode keys are cut before they are sent (and before the check string is made).
    static constexpr int kLongestName = 32;
    static constexpr int kLongestModeKey = 8;
    // A longer reply is a failed request.
    static constexpr size_t kLongestReply = 256 * 1024;
    static constexpr int kTableTimeoutMs = 12000;
    static constexpr int kSubmissionTimeoutMs = 20000;

    // The name as it travels: cut to kLongestName characters, in UTF-8.
    static std::string wireName(const lang::String& name);
    static lang::String tableRequest(const lang::String& modeKey);
    // check is the check string of the submission (HighScoreSprite::encodeScore).
    static lang::String submissionRequest(const lang::String& name, const lang::String& modeKey,
                                          const lang::String& check, int score);
    // One blocking GET of the service base followed by request, within timeoutMs; true with the whole
    // reply when one of 1 to kLongestReply bytes arrived with a success status. False at once when
    // there is no service, and as soon as abandon (when given) reads true.
    static bool fetch(const lang::String& request, int timeoutMs, std::string& reply,
                      const std::atomic<bool>* abandon = nullptr);
};
