#include "zqticker/platform/system/URLRequest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace zq::platform;

namespace {
const QUrl Address(u"http://ann:secret@example.org/feed"_s);

double timeoutOf(double seconds) {
  return URLRequest::requestWithURL(Address, URLRequestCachePolicy::ReloadIgnoringCacheData,
                                    seconds)
      ->timeoutInterval();
}
} // namespace

TEST(URLRequest, HasTheProtocolsCachingAndSixtySecondsByDefault) {
  const Ref<URLRequest> request = URLRequest::requestWithURL(Address);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->URL(), Address);
  EXPECT_EQ(request->cachePolicy(), URLRequestCachePolicy::UseProtocolCachePolicy);
  EXPECT_EQ(request->timeoutInterval(), 60);
}

TEST(URLRequest, KeepsPolicyAndTimeout) {
  const Ref<URLRequest> request =
      URLRequest::requestWithURL(Address, URLRequestCachePolicy::ReturnCacheDataDontLoad, 0.25);
  EXPECT_EQ(request->cachePolicy(), URLRequestCachePolicy::ReturnCacheDataDontLoad);
  EXPECT_EQ(request->timeoutInterval(), 0.25);
}

TEST(URLRequest, TakesATimeoutThatIsNotPositiveAsTheDefault) {
  EXPECT_EQ(timeoutOf(0), 60);
  EXPECT_EQ(timeoutOf(-1), 60);
  EXPECT_EQ(timeoutOf(std::nan("")), 60);
  EXPECT_EQ(timeoutOf(-std::numeric_limits<double>::infinity()), 60);
}

TEST(URLRequest, KeepsAnInfiniteTimeout) {
  EXPECT_TRUE(std::isinf(timeoutOf(std::numeric_limits<double>::infinity())));
}

TEST(URLRequest, IsNullForAnEmptyAddress) {
  EXPECT_FALSE(URLRequest::requestWithURL(QUrl()));
}

TEST(URLRequest, IsNullForAnInvalidAddress) {
  EXPECT_FALSE(URLRequest::requestWithURL(QUrl(u"http://[broken/"_s)));
}

TEST(URLRequest, IsMadeForASchemeThatNobodyLoads) {
  EXPECT_TRUE(URLRequest::requestWithURL(QUrl(u"gopher://example.org/"_s)));
}

TEST(URLRequest, DescribesItselfWithoutThePassword) {
  const QString text = URLRequest::requestWithURL(Address)->description();
  EXPECT_TRUE(text.endsWith(u"> http://example.org/feed"_s)) << text.toStdString();
}

TEST(URLRequest, EqualsOneWithTheSameValuesOnly) {
  const auto make = [](const QUrl& url, double seconds) {
    return URLRequest::requestWithURL(url, URLRequestCachePolicy::UseProtocolCachePolicy, seconds);
  };
  EXPECT_TRUE(make(Address, 5)->isEqual(*make(Address, 5)));
  EXPECT_FALSE(make(Address, 5)->isEqual(*make(Address, 6)));
  EXPECT_FALSE(make(Address, 5)->isEqual(*make(QUrl(u"http://example.org/"_s), 5)));
}
