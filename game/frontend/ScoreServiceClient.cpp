/*
 * Turns names, mode keys and scores into request paths and reads the reply to one into a string. A
 * caller builds the path with tableRequest or submissionRequest and hands it to fetch, which puts
 * the service base in front. wireName cuts a name just as submissionRequest does, so a check
 * string made from it fits the name that is sent. No state is kept between calls.
 */
#include "game/frontend/ScoreServiceClient.h"

#include "corelib/io/BufferedReader.h"
#include "corelib/io/InputStreamReader.h"
#include "corelib/net/URL.h"
#include "corelib/net/URLConnection.h"

namespace {

lang::String cut(const lang::String& text, int longest) {
    return text.length() > longest ? text.substring(0, longest) : text;
}

// Cuts before encoding, so the limit counts characters of the value and no percent escape is
// split.
lang::String encoded(const lang::String& value, int longest) {
    return net::URL::encodeQueryValue(cut(value, longest));
}

}  // namespace

std::string ScoreServiceClient::wireName(const lang::String& name) {
    return cut(name, kLongestName).toUtf8();
}

lang::String ScoreServiceClient::tableRequest(const lang::String& modeKey) {
    return lang::String("/globalhs.jsp?game=") + kGameId + "&mode=" + encoded(modeKey, kLongestModeKey);
}

lang::String ScoreServiceClient::submissionRequest(const lang::String& name, const lang::String& modeKey,
                                                   const lang::String& check, int score) {
    // The check string travels as "score" and the plain number as "s"; the two are easily swapped.
    return lang::String("/addglobalhs.jsp?game=") + kGameId + "&mode=" + encoded(modeKey, kLongestModeKey) +
           "&name=" + encoded(name, kLongestName) + "&score=" + net::URL::encodeQueryValue(check) +
           "&s=" + lang::String(score);
}

bool ScoreServiceClient::fetch(const lang::String& request, int timeoutMs, std::string& reply,
                               const std::atomic<bool>* abandon) {
    reply.clear();
    const lang::String base = net::URL::getScoreServiceBase();
    if (base.isEmpty()) return false;
    lang::Ref<net::URL> url = lang::Ref<net::URL>::adopt(new net::URL(base + request));
    lang::Ref<net::URLConnection> connection = lang::Ref<net::URLConnection>::adopt(url->openConnection());
    if (!connection) return false;
    connection->timeout = timeoutMs;
    connection->abandon = abandon;
    lang::Ref<io::InputStream> stream = lang::Ref<io::InputStream>::adopt(connection->getInputStream());
    if (!stream) return false;
    lang::Ref<io::BufferedReader> reader = lang::Ref<io::BufferedReader>::adopt(
        new io::BufferedReader(lang::Ref<io::Reader>::adopt(new io::InputStreamReader(stream.get())).get()));
    char chunk[1024];
    for (;;) {
        const int n = reader->read(chunk, 0, static_cast<int>(sizeof chunk) - 1);
        if (n < 1) break;
        // Tested before the append, so reply never grows past the limit: exactly 262144 bytes
        // pass, one more empties it and fails.
        if (reply.size() + static_cast<size_t>(n) > kLongestReply) {
            reply.clear();
            return false;
        }
        reply.append(chunk, static_cast<size_t>(n));
    }
    reader->close();
    return !reply.empty();
}
