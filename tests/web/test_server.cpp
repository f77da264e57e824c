/*
 * Answers HTTP requests on a loopback socket, one request per connection. The constructor starts
 * an accepting thread, which gives each connection its own thread; that thread reads the request,
 * takes the response from a mounted folder or the handler, sends it and closes the socket. The
 * acceptor, the connection threads and the destructor share the lists of threads and open sockets
 * under mutex_. The destructor joins all these threads, so whatever the handler refers to must
 * live until it returns.
 */
#include "tests/web/test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace web_test {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kMaxBodyBytes = size_t{64} << 20;

std::string Decode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape needs both digits present: "%41" becomes "A" and skips to its last digit, while a
    // cut-off "%4" is kept as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i] == '+' ? ' ' : text[i]);
    }
  }
  return out;
}

std::map<std::string, std::string> ParseQuery(const std::string& text) {
  std::map<std::string, std::string> query;
  std::istringstream pairs(text);
  for (std::string pair; std::getline(pairs, pair, '&');) {
    // Split at the first '=' and before decoding, so "a=b=c" gives "b=c" for "a", and an escaped
    // '&' or '=' stays inside its value. A repeated key keeps its last value.
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) {
      query[Decode(pair)] = "";
    } else {
      query[Decode(pair.substr(0, eq))] = Decode(pair.substr(eq + 1));
    }
  }
  return query;
}

// The wasm must come as application/wasm, or the browser will not compile it while it loads.
std::string TypeOf(const fs::path& path) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript"},    {".css", "text/css"},
      {".wasm", "application/wasm"},         {".json", "application/json"}, {".png", "image/png"}};
  const auto found = kTypes.find(path.extension().string());
  return found == kTypes.end() ? "application/octet-stream" : found->second;
}

bool SendAll(int socket, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection the
    // browser has closed into an error return; without it SIGPIPE would end the test process.
    const ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

Response NotFound() {
  return {404, "text/plain", "not found"};
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    default:
      return "Error";
  }
}

}  // namespace

TestServer::TestServer(std::map<std::string, fs::path> mounts,
                       std::function<Response(const Request&)> handle)
    : mounts_(std::move(mounts)), handle_(std::move(handle)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // a free port
  socklen_t length = sizeof address;
  // getsockname overwrites the address with the port the system picked. If any of the three calls
  // fails, port_ stays 0 and no thread starts.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listener_);
    listener_ = -1;
    return;
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
}

TestServer::~TestServer() {
  // Set before the shutdown, so that when accept fails the acceptor sees it and returns instead of
  // trying again.
  stopping_ = true;
  if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
  // Once the acceptor has ended, no connection can be added to the lists taken below. The listener
  // is closed only afterwards, so its number cannot be reused while accept still uses it.
  if (acceptor_.joinable()) acceptor_.join();
  if (listener_ >= 0) close(listener_);
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    // A browser keeps spare connections open without a request on them: wake their readers.
    for (int s : open_sockets_) shutdown(s, SHUT_RDWR);
    connections.swap(connections_);
  }
  // Joined without the lock, because each connection thread takes mutex_ before it ends.
  for (auto& t : connections) t.join();
}

void TestServer::Accept() {
  while (!stopping_) {
    const int s = accept(listener_, nullptr, nullptr);
    if (s < 0) {
      if (stopping_) return;
      continue;
    }
    // Held until both lists have their entry, so even a connection that ends at once finds its
    // socket there to erase.
    std::lock_guard lock(mutex_);
    open_sockets_.push_back(s);
    connections_.emplace_back([this, s] {
      Serve(s);
      std::lock_guard inner(mutex_);
      open_sockets_.erase(std::find(open_sockets_.begin(), open_sockets_.end(), s));
      // Closed under the lock along with the erase, so the destructor never shuts down a number
      // that has since been reused.
      close(s);
    });
  }
}

void TestServer::Serve(int socket) {
  std::string data;
  char buffer[65536];
  size_t header_end = std::string::npos;
  while ((header_end = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHeaderBytes) return;
    const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    data.append(buffer, static_cast<size_t>(n));
  }
  Request request;
  std::istringstream head(data.substr(0, header_end));
  std::string target, line;
  head >> request.method >> target;
  // Drops the rest of the request line, so the loop below starts at the first header.
  std::getline(head, line);
  size_t content_length = 0;
  while (std::getline(head, line)) {
    std::string name = line.substr(0, line.find(':'));
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    if (name == "content-length")
      content_length = std::strtoull(line.substr(line.find(':') + 1).c_str(), nullptr, 10);
  }
  if (content_length > kMaxBodyBytes) return;
  // The reads above may already have brought in part of the body; only the remainder is awaited.
  request.body = data.substr(header_end + 4);
  while (request.body.size() < content_length) {
    const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.body.append(buffer, static_cast<size_t>(n));
  }
  const size_t question = target.find('?');
  request.path = Decode(target.substr(0, question));
  if (question != std::string::npos) request.query = ParseQuery(target.substr(question + 1));

  // Runs on the connection's thread without mutex_, so the handler can be called from several
  // threads at once and must do its own locking.
  const Response response = request.method == "GET" ? ServeFile(request)
                            : handle_               ? handle_(request)
                                                    : NotFound();
  SendAll(socket, "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) +
                      "\r\nContent-Type: " + response.type +
                      "\r\nContent-Length: " + std::to_string(response.body.size()) +
                      "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + response.body);
}

Response TestServer::ServeFile(const Request& request) const {
  const std::pair<const std::string, fs::path>* mount = nullptr;
  // With "/" and "/a/" mounted, "/a/x" matches both and the longer "/a/" wins, leaving "x" as the
  // relative path.
  for (const auto& m : mounts_)
    if (request.path.starts_with(m.first) && (!mount || m.first.size() > mount->first.size()))
      mount = &m;
  if (!mount) return handle_ ? handle_(request) : NotFound();
  fs::path relative = request.path.substr(mount->first.size());
  if (relative.empty() || request.path.ends_with("/")) relative /= "index.html";
  for (const auto& part : relative)
    if (part == "..") return {400, "text/plain", "no .. in a path"};
  const fs::path file = mount->second / relative;
  std::ifstream in(file, std::ios::binary);
  // A GET with no file behind it still reaches the handler, which lets a test serve pages of its
  // own beside a folder mounted at "/".
  if (!fs::is_regular_file(file) || !in) return handle_ ? handle_(request) : NotFound();
  std::stringstream bytes;
  bytes << in.rdbuf();
  return {200, TypeOf(file), bytes.str()};
}

}  // namespace web_test
