// A small HTTP server on 127.0.0.1 for the browser test: it serves files from a few folders and
// hands every POST to the test. One thread a connection, every response closes its connection.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace web_test {

struct Request {
  std::string method;
  std::string path;                          // without the query
  std::map<std::string, std::string> query;  // decoded
  std::string body;
};

struct Response {
  int status = 200;
  std::string type = "text/plain";
  std::string body;
};

class TestServer {
 public:
  // Serves GET requests for the URL prefix `prefix` from `folder` (the longest prefix wins);
  // every other request goes to `handle`.
  TestServer(std::map<std::string, std::filesystem::path> mounts,
             std::function<Response(const Request&)> handle);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // The port it listens on; 0 when it could not listen.
  int port() const { return port_; }

 private:
  void Accept();
  void Serve(int socket);
  Response ServeFile(const Request& request) const;

  std::map<std::string, std::filesystem::path> mounts_;
  std::function<Response(const Request&)> handle_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<int> open_sockets_;
};

}  // namespace web_test
