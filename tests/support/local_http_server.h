#pragma once

// A cpp-httplib server on 127.0.0.1 and a free port, run on its own thread for the test's life.

#include <httplib.h>

#include <chrono>
#include <thread>

namespace testing_support {

class LocalHttpServer {
  public:
    // One request per connection, so stopping never waits on an idle keep-alive connection.
    LocalHttpServer() { server_.set_keep_alive_max_count(1); }
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& server() { return server_; }

    // Binds and starts serving; the routes must be set first.
    int Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return port_;
    }
    void Stop() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    int port() const { return port_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace testing_support
