/*
 * Downloads a document in one blocking libcurl transfer and serves it from memory. The write
 * callback gathers bytes in a local Reply, which becomes the stream only when the whole transfer
 * has succeeded. The connection keeps that stream, so later calls reuse it, while a failure leaves
 * nothing behind and the next call fetches again.
 */
#include "corelib/net/URLConnection.h"

#include <algorithm>
#include <cstring>

#include "corelib/net/Curl.h"

namespace net {

namespace {

constexpr long kMaxRedirects = 5;

struct Reply {
    std::vector<uint8_t> bytes;
    bool tooLong = false;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<Reply*>(user);
    const size_t n = size * count;
    // Compares with the room left. The stored size cannot exceed the limit, so the subtraction
    // does not wrap.
    if (n > URLConnection::kMaxReplyBytes - reply->bytes.size()) {
        reply->tooLong = true;
        return 0;  // ends the transfer with a write error
    }
    reply->bytes.insert(reply->bytes.end(), data, data + n);
    return n;
}

// Called by libcurl during the transfer; a result other than zero makes it abort.
int abandoned(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

}  // namespace

int URLConnection::URLInputStream::read() {
    return position_ < size() ? data_[static_cast<size_t>(position_++)] : -1;
}

void URLConnection::URLInputStream::close() {
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<uint8_t>().swap(data_);
    position_ = 0;
}

int URLConnection::URLInputStream::read(unsigned char* buf, int off, int len) {
    // Unusable arguments give 0, which keeps them apart from the -1 for the end of the data.
    if (!buf || off < 0 || len <= 0) return 0;
    const int count = std::min(len, size() - position_);
    if (count <= 0) return -1;
    std::memcpy(buf + off, data_.data() + position_, static_cast<size_t>(count));
    position_ += count;
    return count;
}

long URLConnection::URLInputStream::skip(long n) {
    // A negative n steps back, but not past the start: at position 10, skip(-20) moves by -10 and
    // returns that.
    const long moved = std::clamp(n, -static_cast<long>(position_), static_cast<long>(size() - position_));
    position_ += static_cast<int>(moved);
    return moved;
}

URLConnection::URLConnection(const URL& url) : url_(url) {
}

URLConnection::~URLConnection() {
    lang::releaseAndClear(stream_);
}

bool URLConnection::connect() {
    if (stream_) return true;
    if (!url_.isUsable()) return false;
    const int total = timeout > 0 ? timeout : kDefaultTimeoutMs;
    // The connect limit is capped by the total: with a timeout of 3000 and the default 5000, both
    // become 3000.
    const int untilAnswer = std::min(connectTimeout > 0 ? connectTimeout : kDefaultConnectTimeoutMs, total);
    CurlHandle handle = NewCurlHandle(url_.address().c_str(), untilAnswer, total);
    if (!handle) return false;
    CURL* h = handle.get();
    Reply reply;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
    // This rejects replies whose announced length is too large; collect() catches those that
    // announce none.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    // An error page is not the document asked for.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    if (abandon) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, abandoned);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(abandon));
        // libcurl calls the progress function only when this option is off.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    if (curl_easy_perform(h) != CURLE_OK || reply.tooLong) return false;
    stream_ = new URLInputStream(std::move(reply.bytes));
    return true;
}

URLConnection::URLInputStream* URLConnection::getInputStream() {
    if (!connect()) return nullptr;
    // All callers share one stream and its read position, so a second reader may need reset()
    // first.
    stream_->addRef();
    return stream_;
}

}  // namespace net
