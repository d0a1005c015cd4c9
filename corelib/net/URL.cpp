/*
 * Validates web addresses with libcurl's parser, builds the base address of the score service and
 * tests whether its host answers. A URL object holds either a normalised http or https address or
 * nothing. The score host is one process-wide setting behind a mutex; it is stored as given and
 * checked each time a base is built from it.
 */
#include "corelib/net/URL.h"

#include <mutex>

#include "corelib/net/Curl.h"
#include "corelib/net/URLConnection.h"

namespace net {

namespace {

constexpr int kReachabilityTimeoutMs = 2000;

std::mutex g_scoreHostMutex;
std::string g_scoreHost;

struct UrlPartFree {
    void operator()(char* p) const { curl_free(p); }
};
using UrlPart = std::unique_ptr<char, UrlPartFree>;

// Passes ownership of libcurl's string to the caller, to be freed with curl_free. A part the
// address lacks gives null.
UrlPart urlPart(CURLU* url, CURLUPart which) {
    char* part = nullptr;
    if (curl_url_get(url, which, &part, 0) != CURLUE_OK) return nullptr;
    return UrlPart(part);
}

}  // namespace

URL::URL(const char* text) {
    parse(text);
}

URL::URL(const lang::String& text) {
    parse(text.c_str());
}

// The base is built afresh, so a copy starts with its own reference count and takes over only the
// address.
URL::URL(const URL& other) : Object(), address_(other.address_), usable_(other.usable_) {
}

URL& URL::operator=(const URL& other) {
    address_ = other.address_;
    usable_ = other.usable_;
    return *this;
}

void URL::parse(const char* text) {
    // Cleared first, so each early return below leaves the object unusable with no old address in
    // it.
    address_.clear();
    usable_ = false;
    if (!text || !*text) return;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text, 0) != CURLUE_OK) return;
    const UrlPart scheme = urlPart(url.get(), CURLUPART_SCHEME);
    const UrlPart host = urlPart(url.get(), CURLUPART_HOST);
    const UrlPart whole = urlPart(url.get(), CURLUPART_URL);
    if (!scheme || !host || !whole || !*host) return;
    const std::string s = scheme.get();
    if (s != "http" && s != "https") return;
    // Keeps libcurl's rebuilt form of the address, not the caller's text.
    address_ = whole.get();
    usable_ = true;
}

URLConnection* URL::openConnection() {
    return usable_ ? new URLConnection(*this) : nullptr;
}

void URL::setScoreHost(const lang::String& host) {
    std::lock_guard<std::mutex> lock(g_scoreHostMutex);
    g_scoreHost = host.toUtf8();
}

lang::String URL::getScoreHost() {
    std::lock_guard<std::mutex> lock(g_scoreHostMutex);
    return lang::String::fromUtf8(g_scoreHost);
}

lang::String URL::getScoreServiceBase() {
    std::string host;
    {
        std::lock_guard<std::mutex> lock(g_scoreHostMutex);
        // Copied under the lock so that the parsing below runs without holding it.
        host = g_scoreHost;
    }
    const size_t schemeEnd = host.find("://");
    if (schemeEnd == std::string::npos) host = "http://" + host;
    const size_t hostStart = schemeEnd == std::string::npos ? 7 : schemeEnd + 3;
    while (host.size() > hostStart && host.back() == '/') host.pop_back();
    // Only a bare host and port make a base that paths can follow; a scheme alone names no host.
    if (host.size() == hostStart || host.find_first_of("/?#@ ", hostStart) != std::string::npos)
        return lang::String();
    // The parser has the last word on host and port. The slash is added for the check only and is
    // not part of the result.
    if (!URL((host + "/").c_str()).isUsable()) return lang::String();
    return lang::String(host.c_str());
}

bool URL::checkConnected() {
    const lang::String base = getScoreServiceBase();
    if (base.isEmpty()) return false;
    CurlHandle handle = NewCurlHandle(base.c_str(), kReachabilityTimeoutMs, kReachabilityTimeoutMs);
    if (!handle) return false;
    // libcurl stops once the connection stands and sends no request, so any server that accepts
    // counts as reachable.
    curl_easy_setopt(handle.get(), CURLOPT_CONNECT_ONLY, 1L);
    return curl_easy_perform(handle.get()) == CURLE_OK;
}

lang::String URL::encodeQueryValue(const lang::String& value) {
    static const char kHex[] = "0123456789ABCDEF";
    lang::String out;
    for (const char ch : value.toUtf8()) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out.append(static_cast<char>(c));
        } else {
            out.append('%');
            // The high four bits come first: the character E9 is C3 A9 in UTF-8 and gives
            // "%C3%A9", and a space gives "%20".
            out.append(kHex[c >> 4]);
            out.append(kHex[c & 15]);
        }
    }
    return out;
}

}  // namespace net
