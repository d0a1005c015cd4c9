#pragma once
// A web address (http or https only) and the reachability of the score service's host.

#include <string>

#include "corelib/lang/String.h"

namespace net {

class URLConnection;

class URL : public lang::Object {
public:
    // Usable when the text is a whole http or https address with a host; spaces and other characters
    // that an address may not hold make it unusable, so query values must be encoded first.
    explicit URL(const char* text);
    explicit URL(const lang::String& text);
    URL(const URL& other);
    URL& operator=(const URL& other);

    // A new connection owned by the caller; null when the URL is not usable. Nothing is fetched yet.
    URLConnection* openConnection();
    bool isUsable() const { return usable_; }
    // The address as parsed, "" when not usable.
    const std::string& address() const { return address_; }

    // The score service's host: "name", "name:port" or either behind "http://" or "https://". Empty, the
    // default, or a scheme alone means there is no service.
    static void setScoreHost(const lang::String& host);
    static lang::String getScoreHost();
    // The scheme and host that requests to the service start with ("http://name:port", no trailing "/");
    // "" when there is no service or the setting is not a usable host.
    static lang::String getScoreServiceBase();
    // True when the service's host resolves and accepts a connection within 2 s. Blocks the caller.
    static bool checkConnected();

    // The value's UTF-8 bytes with everything but letters, digits and "-._~" percent-encoded, for one
    // value of a query.
    static lang::String encodeQueryValue(const lang::String& value);

    bool typeof(const char* name) const override { return nameIs(name, "URL") || Object::typeof(name); }
    const char* classname() const override { return "URL"; }

private:
    void parse(const char* text);

    std::string address_;
    bool usable_ = false;
};

}  // namespace net
