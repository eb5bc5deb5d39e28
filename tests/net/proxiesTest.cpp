// Proxies as the environment names them.
#include "tests/net/LoadProbe.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TestCertificate.h"

#include <gtest/gtest.h>

namespace zq::testing {

using namespace Qt::StringLiterals;
using namespace zq::platform;

namespace {

// A variable of the environment for the length of a scope.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const QByteArray& value) : name_(name) {
    qputenv(name, value);
  }
  ~EnvironmentVariable() { qunsetenv(name_); }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  const char* name_;
};

} // namespace

TEST(Proxies, AreThoseOfTheEnvironment) {
  HttpServer proxy;
  proxy.route("*", 200, "by proxy");
  const EnvironmentVariable variable("http_proxy", proxy.url("").toEncoded());
  LoadProbe probe;
  ASSERT_TRUE(probe.load(QUrl(u"http://feeds.example/news?x=1"_s)));
  EXPECT_EQ(probe.data, "by proxy");
  EXPECT_EQ(probe.response->URL(), QUrl(u"http://feeds.example/news?x=1"_s));
  EXPECT_EQ(proxy.requests().at(0).target, "http://feeds.example/news?x=1");
  EXPECT_EQ(proxy.requests().at(0).header("Host"), "feeds.example");
}

TEST(Proxies, MayServeEveryScheme) {
  HttpServer proxy;
  proxy.route("*", 200, "by proxy");
  const EnvironmentVariable variable("all_proxy", proxy.url("").toEncoded());
  LoadProbe probe;
  ASSERT_TRUE(probe.load(QUrl(u"http://feeds.example/"_s)));
  EXPECT_EQ(probe.data, "by proxy");
}

TEST(Proxies, AreLeftAsideForTheHostsThatTheEnvironmentExcepts) {
  HttpServer proxy, server;
  proxy.route("*", 200, "by proxy");
  server.route("/", 200, "directly");
  const EnvironmentVariable variable("http_proxy", proxy.url("").toEncoded());
  LoadProbe through, past;
  ASSERT_TRUE(through.load(server.url()));
  EXPECT_EQ(through.data, "by proxy");
  const EnvironmentVariable exception("no_proxy", "example.com,127.0.0.1");
  ASSERT_TRUE(past.load(server.url()));
  EXPECT_EQ(past.data, "directly");
}

TEST(Proxies, OnlyPassOnWhatIsSealed) {
  const auto certificate = std::make_shared<const TestCertificate>();
  const TrustedAuthority trusted(certificate->authorityFile());
  HttpServer proxy, server(certificate);
  server.route("/secret", 200, "sealed");
  proxy.route("*", [&](const HttpRequest&, HttpReply& reply) {
    reply.begin(200);
    reply.tunnel(server.port());
  });
  const EnvironmentVariable variable("https_proxy", proxy.url("").toEncoded());
  LoadProbe probe;
  ASSERT_TRUE(probe.load(server.url("/secret")));
  EXPECT_EQ(probe.data, "sealed");
  EXPECT_EQ(probe.status(), 200);
  EXPECT_EQ(probe.lengths, std::vector<qint64>{6});
  ASSERT_EQ(proxy.requestCount(), 1);
  EXPECT_EQ(proxy.requests().at(0).method, "CONNECT");
  EXPECT_EQ(proxy.requests().at(0).target, "127.0.0.1:" + QByteArray::number(server.port()));
}

TEST(Proxies, ThatRefuseFailTheLoad) {
  HttpServer proxy;
  proxy.route("*", 403, "not this one");
  const EnvironmentVariable variable("https_proxy", proxy.url("").toEncoded());
  LoadProbe probe;
  ASSERT_TRUE(probe.load(QUrl(u"https://feeds.example/"_s)));
  EXPECT_FALSE(probe.data) << "the proxy's page is not the server's";
  EXPECT_TRUE(probe.error);
  EXPECT_FALSE(probe.response);
}

TEST(Proxies, ThatAreNotThereFailTheLoad) {
  HttpServer proxy;
  proxy.stop();
  const EnvironmentVariable variable("http_proxy", proxy.url("").toEncoded());
  LoadProbe probe;
  ASSERT_TRUE(probe.load(QUrl(u"http://feeds.example/"_s)));
  EXPECT_FALSE(probe.data);
  EXPECT_EQ(probe.errorCode(), CannotConnectToHost);
}

TEST(Proxies, AreNotSentTheCredentialsOfTheAddressInTheTarget) {
  HttpServer proxy;
  proxy.route("*", 200, "by proxy");
  const EnvironmentVariable variable("http_proxy", proxy.url("").toEncoded());
  LoadProbe probe;
  ASSERT_TRUE(probe.load(QUrl(u"http://user:secret@feeds.example/"_s)));
  EXPECT_EQ(proxy.requests().at(0).target, "http://feeds.example/");
  EXPECT_FALSE(proxy.requests().at(0).hasHeader("Proxy-Authorization"));
}

} // namespace zq::testing
