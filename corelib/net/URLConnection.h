#pragma once
// Fetches a whole document synchronously into memory on first use and hands it out as a stream.

#include <atomic>
#include <cstdint>
#include <vector>

#include "corelib/io/InputStream.h"
#include "corelib/net/URL.h"

namespace net {

class URLConnection : public lang::Object {
public:
    // A longer reply is a failed fetch.
    static constexpr size_t kMaxReplyBytes = 1 << 20;
    static constexpr int kDefaultTimeoutMs = 20000;
    static constexpr int kDefaultConnectTimeoutMs = 5000;

    // The fetched bytes. Block reads give -1 once nothing remains.
    class URLInputStream : public io::InputStream {
    public:
        explicit URLInputStream(std::vector<uint8_t> data) : data_(std::move(data)) {}

        using io::InputStream::read;
        int read() override;
        // Releases the data; later reads give -1.
        void close() override;
        int read(unsigned char* buf, int off, int len) override;
        void reset() override { position_ = 0; }
        long skip(long n) override;

        int size() const { return static_cast<int>(data_.size()); }

        bool typeof(const char* name) const override {
            return nameIs(name, "URLInputStream") || InputStream::typeof(name);
        }
        const char* classname() const override { return "URLInputStream"; }

    private:
        std::vector<uint8_t> data_;
        int position_ = 0;
    };

    explicit URLConnection(const URL& url);
    ~URLConnection() override;
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // Fetches the document unless that was done; true when the connection has it. A failure (no
    // answer, an HTTP error status, a time-out, a reply over kMaxReplyBytes) is tried again next time.
    bool connect();
    // connect(), then the stream with a reference for the caller; null when the fetch failed.
    URLInputStream* getInputStream();

    // Set before connecting, in milliseconds: the whole fetch, and the part until the server answers.
    // Values of 0 or less take the defaults.
    int timeout = kDefaultTimeoutMs;
    int connectTimeout = kDefaultConnectTimeoutMs;
    // Set before connecting, or null: once it reads true the fetch under way ends as failed, so that a
    // thread waiting for it can be stopped.
    const std::atomic<bool>* abandon = nullptr;

    bool typeof(const char* name) const override {
        return nameIs(name, "URLConnection") || Object::typeof(name);
    }
    const char* classname() const override { return "URLConnection"; }

private:
    URL url_;
    URLInputStream* stream_ = nullptr;
};

}  // namespace net
