// The score service's reachability found out off the calling thread, against a listener of the test's
// own on the loopback address.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "corelib/net/URL.h"
#include "game/canvas/ServiceReachability.h"

namespace {

// A socket listening on a free loopback port, closed with the test.
struct Listener {
    Listener() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd, 4);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Listener() {
        if (fd >= 0) close(fd);
    }
    int fd;
    int port;
};

struct HostSetting {
    ~HostSetting() { net::URL::setScoreHost(lang::String("")); }
};

TEST(ServiceReachability, AnswersFromItsOwnThreadAndKeepsTheLastAnswer) {
    HostSetting restore;
    ServiceReachability service;
    EXPECT_FALSE(service.reachable()) << "nothing known before a test";
    service.refresh();
    service.wait();
    EXPECT_FALSE(service.reachable()) << "no service set";

    Listener listener;
    net::URL::setScoreHost(lang::String("127.0.0.1:") + listener.port);
    service.refresh();
    service.refresh();  // one test at a time: the second asks for nothing more
    service.wait();
    EXPECT_TRUE(service.reachable());

    close(listener.fd);
    listener.fd = -1;
    service.refresh();
    service.wait();
    EXPECT_FALSE(service.reachable());
}

}  // namespace
