#pragma once
// The libcurl set-up shared by fetching and the reachability test.

#include <curl/curl.h>

#include <memory>

namespace net {

struct CurlCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlCleanup>;

// A fresh easy handle limited to http and https, safe to use off the main thread; null when libcurl
// cannot make one.
CurlHandle NewCurlHandle(const char* address, int connectTimeoutMs, int timeoutMs);

}  // namespace net
