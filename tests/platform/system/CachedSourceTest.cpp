// The cache between a load and the network. Here the network is a list of answers; the cache's
// behaviour towards a real server is tested with the connection.
#include "zqticker/platform/system/CachedSource_p.h"

#include "zqticker/platform/system/URLCache.h"
#include "zqticker/platform/system/url_errors.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDirIterator>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>

#include <deque>

using namespace Qt::StringLiterals;
using namespace zq::platform;

namespace {

constexpr qint64 part = HTTPCacheEntry::partLength;
const QUrl address(u"http://example.org/a#top"_s);
const auto protocol = URLRequestCachePolicy::UseProtocolCachePolicy;
const auto reloading = URLRequestCachePolicy::ReloadIgnoringCacheData;
const auto revalidating = URLRequestCachePolicy::ReloadRevalidatingCacheData;
const auto elseLoad = URLRequestCachePolicy::ReturnCacheDataElseLoad;
const auto dontLoad = URLRequestCachePolicy::ReturnCacheDataDontLoad;

const std::pair maxAge(u"Cache-Control"_s, u"max-age=1000"_s);
const std::pair stale(u"Cache-Control"_s, u"max-age=0"_s);
const std::pair tag(u"ETag"_s, u"\"one\""_s);

struct NetworkAnswer {
  int statusCode = 200;
  HTTPHeaderFields headerFields;
  QByteArray body;
  int error = 0;            // where not 0, the failure after the body
  bool withResponse = true; // else the failure alone
};

NetworkAnswer failure(int error) {
  return {0, {}, {}, error, false};
}

class FakeSource : public URLSource {};

// Tells everything at once, from within the call that starts it.
struct FakeNetwork {
  std::deque<NetworkAnswer> answers;
  std::vector<HTTPHeaderFields> requests;

  std::unique_ptr<URLSource> start(const SourceRequest& request, URLSourceClient& client) {
    requests.push_back(request.additionalHeaderFields);
    if (answers.empty()) {
      ADD_FAILURE() << "a request that nobody expected";
      return nullptr;
    }
    const NetworkAnswer answer = answers.front();
    answers.pop_front();
    const QUrl& url = request.request->URL();
    if (answer.withResponse)
      client.sourceReceivedResponse(URLResponse::make(url, answer.statusCode, answer.headerFields));
    for (qint64 i = 0; i < answer.body.size(); i += 10'000) {
      if (!client.sourceReceivedData(
              QByteArrayView(answer.body)
                  .sliced(i, std::min<qint64>(10'000, answer.body.size() - i))))
        return std::make_unique<FakeSource>();
    }
    if (answer.error != 0)
      failSource(client, answer.error, u"broken"_s, url);
    else
      client.sourceFinished();
    return std::make_unique<FakeSource>();
  }
};

struct Client final : URLSourceClient {
  std::vector<Ref<URLResponse>> responses;
  QByteArray body;
  int pieces = 0;
  int ends = 0;
  int error = 0;
  QString errorText;
  qint64 wanted = -1; // bytes after which no more are wanted
  std::function<void()> onData = [] {};

  void sourceReceivedResponse(const Ref<URLResponse>& response) override {
    responses.push_back(response);
    body.clear();
  }
  bool sourceReceivedData(QByteArrayView data) override {
    EXPECT_EQ(ends, 0);
    body.append(data);
    ++pieces;
    onData();
    return wanted < 0 || body.size() < wanted;
  }
  void sourceFinished() override { ++ends; }
  void sourceFailed(const Ref<Error>& failed) override {
    ++ends;
    error = failed->code();
    errorText = failed->localizedDescription();
  }

  std::optional<QString> field(const char16_t* name) const {
    return responses.empty() ? std::nullopt : responses.back()->valueForHTTPHeaderField(name);
  }
  int status() const { return responses.empty() ? 0 : responses.back()->statusCode(); }
};

QByteArray bodyOf(qint64 length, int salt = 0) {
  QByteArray body(length, '\0');
  for (qint64 i = 0; i < length; ++i)
    body[i] = char((i >> 10) ^ i ^ salt);
  return body;
}

// The HTTP date of `seconds` from now.
QString date(qint64 seconds) {
  return QLocale::c().toString(QDateTime::currentDateTimeUtc().addSecs(seconds),
                               u"ddd, dd MMM yyyy hh:mm:ss 'GMT'"_s);
}

class CachedSourceTest : public ::testing::Test {
 protected:
  CachedSourceTest() { URLCache::sharedURLCache().setStore(path(), 64 * part); }
  ~CachedSourceTest() override { URLCache::sharedURLCache().setStore({}, 0); }

  QString path() const { return folder_.filePath(u"cache"_s); }

  void start(Client& client, URLRequestCachePolicy policy = protocol, const QUrl& url = address) {
    source_ = startCachedSource(
        {URLRequest::requestWithURL(url, policy, 60), {}},
        [this](const SourceRequest& request, URLSourceClient& inner) {
          return network_.start(request, inner);
        },
        client);
  }

  static void runLoop() {
    while (QEventLoop().processEvents()) {
    }
  }

  Client load(URLRequestCachePolicy policy = protocol, const QUrl& url = address) {
    Client client;
    start(client, policy, url);
    runLoop();
    EXPECT_EQ(client.ends, 1);
    source_.reset();
    return client;
  }

  Client answerWith(NetworkAnswer answer, URLRequestCachePolicy policy = protocol,
                    const QUrl& url = address) {
    network_.answers.push_back(std::move(answer));
    return load(policy, url);
  }

  size_t requestCount() const { return network_.requests.size(); }

  QStringList files() {
    QStringList found;
    QDirIterator iterator(path(), QDir::Files, QDirIterator::Subdirectories);
    while (iterator.hasNext())
      found.append(iterator.next());
    return found;
  }

  QTemporaryDir folder_;
  FakeNetwork network_;
  std::unique_ptr<URLSource> source_;
};

} // namespace

TEST_F(CachedSourceTest, AFreshResponseComesWithoutTheNetwork) {
  answerWith({200, {maxAge, {u"X-Kept"_s, u"yes"_s}}, "body"});
  const Client client = load();
  EXPECT_EQ(requestCount(), 1U);
  ASSERT_EQ(client.responses.size(), 1U);
  EXPECT_EQ(client.status(), 200);
  EXPECT_EQ(client.field(u"x-kept"), u"yes"_s);
  EXPECT_EQ(client.responses[0]->URL(), address);
  EXPECT_EQ(client.body, "body");
  EXPECT_EQ(client.error, 0);
}

TEST_F(CachedSourceTest, TheFragmentOfAnAddressDoesNotCount) {
  answerWith({200, {maxAge}, "body"});
  const QUrl other(u"http://example.org/a#bottom"_s);
  EXPECT_EQ(load(protocol, other).responses[0]->URL(), other);
  EXPECT_EQ(requestCount(), 1U);
  answerWith({200, {maxAge}, "query"}, protocol, QUrl(u"http://example.org/a?top"_s));
  EXPECT_EQ(requestCount(), 2U);
}

TEST_F(CachedSourceTest, AnEmptyBodyIsStoredToo) {
  answerWith({204, {maxAge}, {}});
  EXPECT_EQ(load().status(), 204);
  EXPECT_EQ(requestCount(), 1U);
}

TEST_F(CachedSourceTest, ALargeBodyComesInPartsOneInEachRoundOfTheLoop) {
  const QByteArray body = bodyOf(5 * part + 7);
  answerWith({200, {maxAge}, body});
  Client client;
  start(client);
  EXPECT_LE(client.pieces, 1);
  int rounds = 0;
  int most = 0;
  while (client.ends == 0 && rounds < 1000) {
    const int before = client.pieces;
    QEventLoop().processEvents();
    most = std::max(most, client.pieces - before);
    ++rounds;
  }
  EXPECT_EQ(most, 1);
  EXPECT_EQ(client.pieces, 6);
  EXPECT_TRUE(client.body == body);
  EXPECT_EQ(client.responses[0]->expectedContentLength(), body.size());
}

TEST_F(CachedSourceTest, TheLengthOfABodyThatCameCompressedIsKnownWhenItIsStored) {
  answerWith({200,
              {maxAge, {u"Content-Encoding"_s, u"gzip"_s}, {u"Content-Length"_s, u"3"_s}},
              "decoded"});
  const Client client = load();
  EXPECT_EQ(client.responses[0]->expectedContentLength(), 7);
  EXPECT_EQ(client.field(u"Content-Encoding"), std::nullopt);
  EXPECT_EQ(client.field(u"Content-Length"), std::nullopt);
}

TEST_F(CachedSourceTest, AStaleResponseIsConfirmedAndRefreshedByA304) {
  answerWith({200, {stale, tag, {u"Last-Modified"_s, date(-900)}, {u"X-Count"_s, u"1"_s}}, "body"});
  const Client client = answerWith({304, {maxAge, {u"X-Count"_s, u"2"_s}}, {}});
  EXPECT_EQ(network_.requests[0], HTTPHeaderFields());
  ASSERT_EQ(network_.requests[1].size(), 2);
  EXPECT_EQ(network_.requests[1][0], std::pair(u"If-None-Match"_s, u"\"one\""_s));
  EXPECT_EQ(network_.requests[1][1].first, u"If-Modified-Since"_s);
  ASSERT_EQ(client.responses.size(), 1U);
  EXPECT_EQ(client.status(), 200);
  EXPECT_EQ(client.field(u"X-Count"), u"2"_s);
  EXPECT_EQ(client.body, "body");
  // Fresh now.
  EXPECT_EQ(load().field(u"X-Count"), u"2"_s);
  EXPECT_EQ(requestCount(), 2U);
}

TEST_F(CachedSourceTest, A304RefreshesALargeBodyWithoutTouchingIt) {
  const QByteArray body = bodyOf(3 * part);
  answerWith({200, {stale, tag}, body});
  EXPECT_TRUE(answerWith({304, {maxAge}, {}}).body == body);
  EXPECT_TRUE(load().body == body);
  EXPECT_EQ(files().size(), 4);
}

TEST_F(CachedSourceTest, AStaleResponseIsReplacedByANewOne) {
  answerWith({200, {stale, tag}, "old"});
  EXPECT_EQ(answerWith({200, {maxAge}, "new"}).body, "new");
  EXPECT_EQ(load().body, "new");
  EXPECT_EQ(requestCount(), 2U);
}

TEST_F(CachedSourceTest, AStaleResponseWithoutValidatorIsAskedForWhole) {
  answerWith({200, {stale}, "old"});
  answerWith({200, {stale}, "new"});
  EXPECT_EQ(network_.requests[1], HTTPHeaderFields());
}

TEST_F(CachedSourceTest, NoCacheIsConfirmedAtEachUse) {
  answerWith({200, {{u"Cache-Control"_s, u"max-age=1000, no-cache"_s}, tag}, "body"});
  EXPECT_EQ(answerWith({304, {}, {}}).body, "body");
  EXPECT_EQ(answerWith({304, {}, {}}).body, "body");
  EXPECT_EQ(requestCount(), 3U);
}

TEST_F(CachedSourceTest, A304ForAnotherVersionIsFollowedByAWholeRequest) {
  answerWith({200, {stale, tag}, "one"});
  network_.answers.push_back({304, {{u"ETag"_s, u"\"two\""_s}}, {}});
  const Client client = answerWith({200, {stale, {u"ETag"_s, u"\"two\""_s}}, "two"});
  ASSERT_EQ(requestCount(), 3U);
  EXPECT_EQ(network_.requests[2], HTTPHeaderFields());
  EXPECT_EQ(client.responses.size(), 1U);
  EXPECT_EQ(client.body, "two");
}

TEST_F(CachedSourceTest, A304WithNoStoreServesTheStoredBodyForTheLastTime) {
  for (const qint64 length : {qint64(4), 2 * part}) {
    const QByteArray body = bodyOf(length);
    answerWith({200, {stale, tag}, body});
    EXPECT_TRUE(answerWith({304, {{u"Cache-Control"_s, u"no-store"_s}}, {}}).body == body);
    EXPECT_TRUE(files().isEmpty());
  }
}

TEST_F(CachedSourceTest, A304ThatNobodyAskedForIsAResponseLikeOthers) {
  const Client client = answerWith({304, {}, {}});
  EXPECT_EQ(client.status(), 304);
  EXPECT_EQ(client.ends, 1);
}

TEST_F(CachedSourceTest, ReloadingReadsNothingAndStoresTheResult) {
  answerWith({200, {maxAge, tag}, "old"});
  EXPECT_EQ(answerWith({200, {maxAge, tag}, "new"}, reloading).body, "new");
  EXPECT_EQ(network_.requests[1], HTTPHeaderFields());
  EXPECT_EQ(load().body, "new");
  EXPECT_EQ(requestCount(), 2U);
}

TEST_F(CachedSourceTest, RevalidatingConfirmsWhatIsFreshToo) {
  answerWith({200, {maxAge, tag}, "body"});
  EXPECT_EQ(answerWith({304, {}, {}}, revalidating).body, "body");
  EXPECT_EQ(network_.requests[1], (HTTPHeaderFields{{u"If-None-Match"_s, u"\"one\""_s}}));
  EXPECT_EQ(answerWith({200, {maxAge, tag}, "new"}, revalidating).body, "new");
  EXPECT_EQ(load().body, "new");
  EXPECT_EQ(requestCount(), 3U);
}

TEST_F(CachedSourceTest, CacheElseLoadTakesWhatIsStoredWhateverItsAge) {
  EXPECT_EQ(answerWith({200, {{u"Cache-Control"_s, u"no-cache"_s}}, "old"}, elseLoad).body, "old");
  EXPECT_EQ(load(elseLoad).body, "old");
  EXPECT_EQ(requestCount(), 1U);
}

TEST_F(CachedSourceTest, CacheOnlyNeverLoads) {
  const Client missing = load(dontLoad);
  EXPECT_EQ(missing.error, CannotLoadFromNetwork);
  EXPECT_EQ(missing.errorText, u"not in the cache"_s);
  EXPECT_TRUE(missing.responses.empty());
  answerWith({200, {stale}, "old"});
  EXPECT_EQ(load(dontLoad).body, "old");
  EXPECT_EQ(requestCount(), 1U);
}

TEST_F(CachedSourceTest, CacheOnlyFailsWithoutAStore) {
  URLCache::sharedURLCache().setStore({}, 0);
  EXPECT_EQ(load(dontLoad).error, CannotLoadFromNetwork);
}

TEST_F(CachedSourceTest, WithoutAStoreNothingIsKept) {
  URLCache::sharedURLCache().setStore({}, 1'000'000);
  answerWith({200, {maxAge}, "one"});
  EXPECT_EQ(answerWith({200, {maxAge}, "two"}).body, "two");
  URLCache::sharedURLCache().setStore(path(), 0);
  EXPECT_EQ(answerWith({200, {maxAge}, "three"}).body, "three");
  EXPECT_TRUE(files().isEmpty());
}

TEST_F(CachedSourceTest, WhatMayNotBeStoredIsNot) {
  const std::vector<std::pair<const char*, NetworkAnswer>> answers = {
      {"no-store", {200, {{u"Cache-Control"_s, u"max-age=9, no-store"_s}}, "x"}},
      {"Vary: *", {200, {maxAge, {u"Vary"_s, u"*"_s}}, "x"}},
      {"a truncated body", {200, {maxAge}, "x", NetworkConnectionLost}},
      {"a failure in the middle of a large body", {200, {maxAge}, bodyOf(3 * part), TimedOut}},
      {"an announced length of more than an eighth of the store",
       {200, {maxAge, {u"Content-Length"_s, QString::number(8 * part + 1)}}, "x"}},
      {"more than an eighth of the store that was not announced",
       {200, {maxAge}, bodyOf(8 * part + 1)}},
      {"a server's failure", {503, {maxAge}, "x"}},
      {"a part", {206, {maxAge}, "x"}},
      {"a failure", failure(CannotConnectToHost)},
  };
  for (const auto& [what, answer] : answers) {
    answerWith(answer);
    EXPECT_TRUE(files().isEmpty()) << what;
  }
}

TEST_F(CachedSourceTest, AnAddressWithCredentialsIsNeitherLookedUpNorStored) {
  const QUrl secret(u"http://name:word@example.org/a"_s);
  answerWith({200, {maxAge}, "public"});
  EXPECT_EQ(answerWith({200, {maxAge}, "private"}, protocol, secret).body, "private");
  EXPECT_EQ(load().body, "public");
  EXPECT_EQ(load(dontLoad, secret).error, CannotLoadFromNetwork);
  for (const QString& name : files()) {
    QFile file(name);
    ASSERT_TRUE(file.open(QFile::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("word"));
  }
}

TEST_F(CachedSourceTest, ANewAnswerThatIsNotStoredOutdatesTheStoredOne) {
  for (const NetworkAnswer& answer :
       {NetworkAnswer{200, {{u"Cache-Control"_s, u"no-store"_s}}, "new"},
        NetworkAnswer{200, {maxAge}, bodyOf(8 * part + 1)}, NetworkAnswer{404, {}, "gone"}}) {
    answerWith({200, {maxAge}, "old"});
    answerWith(answer, reloading);
    EXPECT_TRUE(files().isEmpty());
  }
}

TEST_F(CachedSourceTest, AServerInTroubleLeavesTheStoredResponse) {
  answerWith({200, {maxAge}, "old"});
  EXPECT_EQ(answerWith({503, {}, "sorry"}, reloading).body, "sorry");
  answerWith(failure(TimedOut), reloading);
  EXPECT_EQ(load().body, "old");
}

TEST_F(CachedSourceTest, AFailureFailsAlthoughAStaleResponseIsStored) {
  answerWith({200, {stale, tag}, "old"});
  const Client client = answerWith(failure(CannotConnectToHost));
  EXPECT_EQ(client.error, CannotConnectToHost);
  EXPECT_TRUE(client.responses.empty());
}

TEST_F(CachedSourceTest, AStaleResponseStandsInOnErrorWhereItAllowsThat) {
  const std::pair allowing(u"Cache-Control"_s, u"max-age=0, stale-if-error=1000"_s);
  for (const bool withTag : {true, false}) {
    answerWith({200, withTag ? HTTPHeaderFields{allowing, tag} : HTTPHeaderFields{allowing}, "old"},
               reloading);
    EXPECT_EQ(answerWith(failure(TimedOut)).body, "old");
    const Client unavailable = answerWith({503, {}, "sorry"});
    EXPECT_EQ(unavailable.status(), 200);
    EXPECT_EQ(unavailable.responses.size(), 1U);
    EXPECT_EQ(unavailable.body, "old");
    // A server that is not who it should be is not covered up.
    EXPECT_EQ(answerWith(failure(ServerCertificateUntrusted)).error, ServerCertificateUntrusted);
    // Nor is a failure after the response began.
    EXPECT_EQ(answerWith({200, {stale}, "new", NetworkConnectionLost}).error,
              NetworkConnectionLost);
  }
}

TEST_F(CachedSourceTest, ARedirectIsStoredWithoutItsBody) {
  const QUrl from(u"http://example.org/from"_s);
  answerWith({301, {{u"Location"_s, u"/to"_s}, maxAge, {u"Content-Length"_s, u"5"_s}}, "moved"},
             protocol, from);
  const Client client = load(protocol, from);
  EXPECT_EQ(requestCount(), 1U);
  EXPECT_EQ(client.status(), 301);
  EXPECT_EQ(client.field(u"Location"), u"/to"_s);
  EXPECT_EQ(client.field(u"Content-Length"), std::nullopt);
  EXPECT_TRUE(client.body.isEmpty());
}

TEST_F(CachedSourceTest, ARedirectThatIsFollowedBeforeItsEndIsStored) {
  Client client;
  client.wanted = 1;
  network_.answers.push_back({308, {{u"Location"_s, u"/to"_s}, maxAge}, bodyOf(20'000)});
  start(client);
  source_.reset();
  EXPECT_EQ(load().status(), 308);
  EXPECT_EQ(requestCount(), 1U);
}

TEST_F(CachedSourceTest, ALoadThatIsCancelledStoresNothing) {
  Client client;
  client.wanted = 1;
  network_.answers.push_back({200, {maxAge}, bodyOf(3 * part)});
  start(client);
  source_.reset();
  runLoop();
  EXPECT_EQ(client.ends, 0);
  EXPECT_TRUE(files().isEmpty());
}

TEST_F(CachedSourceTest, AClientThatWantsNoMoreOfAStoredBodyHearsNothingMore) {
  answerWith({200, {maxAge}, bodyOf(3 * part)});
  Client client;
  client.wanted = 1;
  start(client);
  runLoop();
  EXPECT_EQ(client.pieces, 1);
  EXPECT_EQ(client.ends, 0);
}

TEST_F(CachedSourceTest, AStoredBodyThatIsCancelledInTheMiddleHearsNothingMore) {
  answerWith({200, {maxAge}, bodyOf(3 * part)});
  Client client;
  start(client);
  while (client.pieces == 0)
    QEventLoop().processEvents();
  source_.reset();
  runLoop();
  EXPECT_EQ(client.pieces, 1);
  EXPECT_EQ(client.ends, 0);
}

TEST_F(CachedSourceTest, ADamagedEntryIsLoadedAnew) {
  for (const qint64 length : {qint64(1000), 3 * part}) {
    const QByteArray body = bodyOf(length);
    answerWith({200, {maxAge, tag}, body}, reloading);
    for (const QString& name : files()) {
      QFile file(name);
      ASSERT_TRUE(file.open(QFile::ReadWrite));
      file.seek(file.size() - 10);
      file.write("\x55\xaa");
    }
    const size_t before = requestCount();
    const Client client = answerWith({200, {maxAge}, "new"});
    EXPECT_EQ(requestCount(), before + 1);
    EXPECT_EQ(network_.requests.back(), HTTPHeaderFields());
    EXPECT_EQ(client.responses.size(), 1U);
    EXPECT_EQ(client.body, "new");
  }
}

TEST_F(CachedSourceTest, ABodyThatGoesWhileItIsServedComesAnewFromTheNetwork) {
  answerWith({200, {maxAge}, bodyOf(4 * part)});
  network_.answers.push_back({200, {maxAge}, "new"});
  Client client;
  client.onData = [&] {
    if (client.pieces == 1)
      URLCache::sharedURLCache().removeAllCachedResponses();
  };
  start(client);
  runLoop();
  EXPECT_EQ(client.ends, 1);
  EXPECT_EQ(client.responses.size(), 2U);
  EXPECT_EQ(client.body, "new");
  EXPECT_EQ(load().body, "new");
}

TEST_F(CachedSourceTest, ABodyThatGoesWhileItIsServedFailsWhereNothingMayBeLoaded) {
  answerWith({200, {maxAge}, bodyOf(4 * part)});
  Client client;
  client.onData = [] { URLCache::sharedURLCache().removeAllCachedResponses(); };
  start(client, dontLoad);
  runLoop();
  EXPECT_EQ(client.ends, 1);
  EXPECT_EQ(client.error, CannotLoadFromNetwork);
}

TEST_F(CachedSourceTest, TheStoreMayChangeWhileALoadIsUnderWay) {
  const QByteArray body = bodyOf(4 * part);
  answerWith({200, {maxAge}, body});
  Client client;
  client.onData = [] { URLCache::sharedURLCache().setStore({}, 0); };
  start(client);
  runLoop();
  EXPECT_EQ(client.error, 0);
  EXPECT_TRUE(client.body == body);
}

TEST_F(CachedSourceTest, EverythingIsRemovedOnDemand) {
  answerWith({200, {maxAge}, bodyOf(3 * part)});
  URLCache::sharedURLCache().removeAllCachedResponses();
  EXPECT_TRUE(files().isEmpty());
  EXPECT_EQ(load(dontLoad).error, CannotLoadFromNetwork);
}

TEST_F(CachedSourceTest, OneAddressIsLoadedTwiceAtOnce) {
  network_.answers = {{200, {maxAge}, bodyOf(2 * part)}, {200, {maxAge}, bodyOf(2 * part, 1)}};
  Client one;
  Client two;
  start(one, reloading);
  const auto first = std::move(source_);
  start(two, reloading);
  runLoop();
  EXPECT_EQ(one.ends + two.ends, 2);
  EXPECT_TRUE(load().body == two.body);
  EXPECT_EQ(files().size(), 3);
}
