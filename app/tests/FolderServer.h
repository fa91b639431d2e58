#pragma once
// Serves a folder over HTTP on a loopback port for the life of the object: the
// content server of the boot tests and of the first-boot benchmark.
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

class FolderServer {
public:
    explicit FolderServer(const std::filesystem::path& root) {
        server_.set_mount_point("/", root.string());
        // The headers and the body go out as separate writes: with Nagle's
        // algorithm the body would wait for the client's delayed ack.
        server_.set_tcp_nodelay(true);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FolderServer() {
        server_.stop();
        thread_.join();
    }
    FolderServer(const FolderServer&) = delete;
    FolderServer& operator=(const FolderServer&) = delete;
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};
