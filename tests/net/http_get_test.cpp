// HTTPGET and HTTPGETFILE against an HTTP server the test starts on the loopback address: plain
// and chunked answers, redirects up to the limit and past it, a slow answer against the
// time-out, answers over 16 MiB with and without their length said, a dropped connection, a
// missing page; the file written only when whole, no file (temporary or final) otherwise, and
// the names HTTPGETFILE refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "loopback_servers.h"
#include "net/commands.h"
#include "net/net.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string error_line() {
  return NETERROR().c_str();
}

// The HTTP server, and a working folder of its own the relative names are written into.
class Http : public testing::Test {
 protected:
  void SetUp() override {
    // A proxy of the environment would take the loopback requests elsewhere.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      unsetenv(name);
    previous_ = fs::current_path();
    char folder[] = "/tmp/quorvex-http-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    fs::current_path(folder_);
    NETTIMEOUT(0);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(folder_);
    NETTIMEOUT(0);
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server_.port()) + path;
  }
  // The files of the working folder: what a fetch left behind.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  nettest::LoopbackServer server_{nettest::http};
  fs::path previous_, folder_;
};

TEST_F(Http, AnswersAndStatuses) {
  struct Case {
    const char* path;
    Number status;
    const char* body;
  };
  const Case cases[] = {
      {"/hello", 200, "hello from the server"},
      {"/chunked", 200, "first second third"},
      {"/redirect/5", 200, "arrived"},  // five redirects are followed
      {"/missing", 404, "not here"},
  };
  for (const Case& c : cases) {
    RtString text = "before";
    EXPECT_EQ(HTTPGET(url(c.path).c_str(), text), c.status) << c.path << ": " << error_line();
    EXPECT_STREQ(text.c_str(), c.body) << c.path;
  }
}

// Each failure: status 0, an empty text and its NETERROR line.
TEST_F(Http, FailuresGiveStatusZeroAndTheirLine) {
  NETTIMEOUT(2);  // the slow answer never completes; the others fail before
  struct Case {
    std::string url;
    std::string line_end;
  };
  const Case cases[] = {
      {url("/redirect/6"), "more than 5 redirects"},
      {url("/slow"), "no whole answer within 2 s"},
      {url("/huge"), "an answer over 16 MiB is refused"},
      {url("/huge-chunked"), "an answer over 16 MiB is refused"},
      {url("/dropped"), ""},
      {url("/no-answer"), ""},
      {"ftp://127.0.0.1/file", "only http:// and https:// addresses are fetched"},
      {"file:///etc/passwd", "only http:// and https:// addresses are fetched"},
      {"http://", "the address names no host"},
      {"http://127.0.0.1/a b", "an address holds no blank or control character"},
      // A TLS greeting to a server that speaks plain HTTP.
      {"https://127.0.0.1:" + std::to_string(server_.port()) + "/hello", ""},
  };
  for (const Case& c : cases) {
    set_net_error("");
    RtString text = "before";
    EXPECT_EQ(HTTPGET(c.url.c_str(), text), 0) << c.url;
    EXPECT_STREQ(text.c_str(), "") << c.url;
    const std::string line = error_line();
    const std::string start = "HTTPGET " + c.url + ": ";
    EXPECT_EQ(line.substr(0, start.size()), start) << line;
    EXPECT_GT(line.size(), start.size()) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    if (!c.line_end.empty()) {
      EXPECT_EQ(line.substr(start.size()), c.line_end) << line;
    }
  }
  // A refused connection: a port where nobody listens.
  std::string closed;
  {
    nettest::LoopbackServer gone(nettest::http);
    closed = "http://127.0.0.1:" + std::to_string(gone.port()) + "/";
  }
  RtString text;
  EXPECT_EQ(HTTPGET(closed.c_str(), text), 0);
  EXPECT_EQ(error_line().rfind("HTTPGET " + closed + ": ", 0), 0u) << error_line();
}

TEST_F(Http, FileWrittenWhenWhole) {
  EXPECT_EQ(HTTPGETFILE(url("/chunked").c_str(), "page.txt"), 200) << error_line();
  EXPECT_EQ(read_file(folder_ / "page.txt"), "first second third");
  fs::create_directory(folder_ / "levels");
  EXPECT_EQ(HTTPGETFILE(url("/redirect/2").c_str(), "levels/next.txt"), 200) << error_line();
  EXPECT_EQ(read_file(folder_ / "levels" / "next.txt"), "arrived");
  EXPECT_EQ(files(), (std::vector<std::string>{"levels", "page.txt"}));
}

// A fetch that fails leaves no file, not even its temporary one, and an old file of the name
// as it was.
TEST_F(Http, FailedFetchLeavesNoFile) {
  NETTIMEOUT(2);
  std::ofstream(folder_ / "kept.txt") << "old";
  struct Case {
    const char* path;
    const char* name;
    Number status;
  };
  const Case cases[] = {
      {"/missing", "new.txt", 404}, {"/dropped", "new.txt", 0},  {"/huge-chunked", "new.txt", 0},
      {"/slow", "new.txt", 0},      {"/dropped", "kept.txt", 0}, {"/missing", "kept.txt", 404},
  };
  for (const Case& c : cases) {
    set_net_error("");
    EXPECT_EQ(HTTPGETFILE(url(c.path).c_str(), c.name), c.status) << c.path;
    EXPECT_EQ(error_line().rfind("HTTPGETFILE " + url(c.path) + ": ", 0), 0u) << error_line();
    EXPECT_EQ(files(), std::vector<std::string>{"kept.txt"}) << c.path;
  }
  EXPECT_EQ(read_file(folder_ / "kept.txt"), "old");
  EXPECT_EQ(error_line(), "HTTPGETFILE " + url("/missing") + ": status 404, no file written");
}

// A name from outside is never a way out of the program's folders: refused before any request.
TEST_F(Http, FileNamesThatLeaveTheDataFolderAreRefused) {
  const int before = server_.connections();
  for (const char* name :
       {"/tmp/quorvex-escape.txt", "../escape.txt", "a/../../escape.txt", "..", "", "folder/"}) {
    set_net_error("");
    EXPECT_EQ(HTTPGETFILE(url("/hello").c_str(), name), 0) << name;
    EXPECT_NE(error_line(), "") << name;
  }
  EXPECT_EQ(server_.connections(), before);
  EXPECT_FALSE(fs::exists("/tmp/quorvex-escape.txt"));
  EXPECT_TRUE(files().empty());
  std::string path, error;
  EXPECT_TRUE(http_file_path("a/..b/c..", path, error)) << error;
}

TEST(HttpUrls, Allowed) {
  std::string error;
  for (const char* url : {"http://example.org", "HTTPS://example.org/a?b#c", "http://[::1]:80/"})
    EXPECT_TRUE(http_url_allowed(url, error)) << url;
  for (const char* url : {"", "http:/x", "https://", "http:///path", "gopher://x", "http://a\tb",
                          "http://a\x7f", "http://a\nb"})
    EXPECT_FALSE(http_url_allowed(url, error)) << url;
  EXPECT_FALSE(http_url_allowed(std::string("http://a\0b", 10), error));
}

}  // namespace
