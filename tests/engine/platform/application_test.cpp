/*
 * Checks which links get through to a URL opener, how the real opener hands a link to another
 * program, and how the development and quit flags change. Link tests install an opener that
 * records its calls, so acceptance shows as a recorded URL and refusal as an empty record plus one
 * error line. A second fixture clears that opener and puts a recording script on PATH instead.
 * Opener and flags are static state of the process, so tests put them back for those that follow.
 */
#include "engine/platform/application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "tests/engine/platform/platform_test_util.h"

namespace cw {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// The opener captures this fixture, so TearDown has to replace it before the fixture is destroyed;
// otherwise a later link would be pushed into a dead vector.
class OpenUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::SetUrlOpener([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override { Application::SetUrlOpener({}); }
  std::vector<std::string> opened_;
};

struct UrlCase {
  const char* name;
  std::string url;
  bool accepted;
};

class UrlTableTest : public OpenUrlTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(UrlTableTest, OpensOnlyWebLinks) {
  const UrlCase& c = GetParam();
  LogCapture log;
  EXPECT_EQ(Application::OpenURL(c.url), c.accepted);
  if (c.accepted) {
    EXPECT_EQ(opened_, std::vector<std::string>{c.url}) << "passed on unchanged";
    EXPECT_EQ(log.Count(LogLevel::kError), 0u);
  } else {
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(log.Count(LogLevel::kError), 1u);
    EXPECT_EQ(log.Texts().size(), 1u);
    for (const std::string& line : log.Texts()) {
      EXPECT_EQ(line.find('\n'), std::string::npos) << "the refusal stays on one line";
    }
  }
}

// The Nul case passes a length of 21: 20 characters up to the last slash plus the NUL itself.
// Built from the bare literal, the string would stop before the NUL and be an ordinary accepted
// link. Punctuation is judged by place: a semicolon is accepted in a path but refused in the host.
INSTANTIATE_TEST_SUITE_P(
    Urls, UrlTableTest,
    ::testing::Values(
        UrlCase{"Http", "http://example.com", true},
        UrlCase{"Https", "https://play.google.com/store/apps/details?id=com.x.carwash", true},
        UrlCase{"UpperScheme", "HTTPS://EXAMPLE.COM/Privacy", true},
        UrlCase{"MixedScheme", "hTtP://example.com", true},
        UrlCase{"PortAndFragment", "https://example.com:8443/a#top", true},
        UrlCase{"UserInfo", "https://user@example.com/", true},
        UrlCase{"Ipv6", "http://[::1]:8080/", true},
        UrlCase{"ShellTextInPath", "https://example.com/a;b&c|d$(e)`f`", true},
        UrlCase{"Javascript", "javascript:alert(1)", false},
        UrlCase{"File", "file:///etc/passwd", false}, UrlCase{"Ftp", "ftp://example.com", false},
        UrlCase{"NoSlashes", "http:example.com", false}, UrlCase{"SchemeOnly", "https://", false},
        UrlCase{"NoHostBeforePath", "http:///path", false},
        UrlCase{"NoHostBeforePort", "http://:80/", false},
        UrlCase{"EmptyBrackets", "http://[]/", false},
        UrlCase{"BadPort", "http://example.com:8o/", false},
        UrlCase{"SemicolonSpace", "http://x; rm -rf", false},
        UrlCase{"SemicolonInHost", "http://x;rm", false}, UrlCase{"Empty", "", false},
        UrlCase{"Newline", "https://example.com/\nrm", false},
        UrlCase{"Tab", "https://example.com/\tx", false},
        UrlCase{"Nul", std::string("https://example.com/\0x", 21), false},
        UrlCase{"Delete", "https://example.com/\x7F", false},
        UrlCase{"LeadingSpace", " https://example.com", false},
        UrlCase{"NonAscii", "https://exa\xC3\xA9mple.com", false},
        UrlCase{"OptionLike", "--help", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenUrlTest, FailingOpenerIsReported) {
  Application::SetUrlOpener([](const std::string&) { return false; });
  EXPECT_FALSE(Application::OpenURL("https://example.com"));
}

// The real opener, pointed through PATH at a stand-in xdg-open that records its argv.
class SystemOpenerTest : public ::testing::Test {
 protected:
  // The script writes args.tmp and then renames it to args, so the waiting test can't read a
  // half-written record. /bin/mv has a full path because PATH will hold only the temp dir. The
  // record is the argument count, a bar and the first argument.
  void SetUp() override {
    Application::SetUrlOpener({});
    std::filesystem::path script = tmp_.path() / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                             "printf '%s|%s' \"$#\" \"$1\" > \""
                          << (tmp_.path() / "args.tmp").string() << "\"\n"
                          << "/bin/mv \"" << (tmp_.path() / "args.tmp").string() << "\" \""
                          << Recorded().string() << "\"\n";
    chmod(script.c_str(), 0755);
  }
  std::filesystem::path Recorded() const { return tmp_.path() / "args"; }
  // The opener is detached, so the record appears asynchronously; a missing record after a generous
  // wait means the opener never ran.
  std::string WaitForRecord() const {
    for (int i = 0; i < 1000 && !std::filesystem::exists(Recorded()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(Recorded());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TempDir tmp_;
};

TEST_F(SystemOpenerTest, PassesTheUrlAsOneLiteralArgument) {
  ScopedEnv path("PATH", tmp_.path().string());
  std::filesystem::path marker = tmp_.path() / "marker";
  // Shell syntax that would create the marker if any shell parsed the link.
  std::string url = "https://example.com/p?a=$(touch${IFS}" + marker.string() + ")&b=`touch${IFS}" +
                    marker.string() + "`;touch${IFS}" + marker.string();
  // ${IFS} expands to whitespace in a shell, so touch would get its argument although the link
  // itself spells out no space.
  ASSERT_TRUE(Application::OpenURL(url));
  EXPECT_EQ(WaitForRecord(), "1|" + url);
  // Has to come after the wait: the opener runs detached, so an earlier look could find no marker
  // simply because nothing had run yet.
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(DevelopmentBuildTest, BuildDefaultAndOverride) {
#ifdef CW_DEVELOPMENT_BUILD
  constexpr bool kBuildDefault = true;
#else
  constexpr bool kBuildDefault = false;
#endif
  EXPECT_EQ(Application::isDevelopmentBuild(), kBuildDefault);
  Application::SetDevelopmentBuild(!kBuildDefault);
  EXPECT_EQ(Application::isDevelopmentBuild(), !kBuildDefault);
  Application::SetDevelopmentBuild(kBuildDefault);
  EXPECT_EQ(Application::isDevelopmentBuild(), kBuildDefault);
  // An override opposite to the build default makes the reset visible; the one set before equals
  // the default and would hide a reset that did nothing.
  Application::SetDevelopmentBuild(!kBuildDefault);
  Application::ResetDevelopmentBuild();
  EXPECT_EQ(Application::isDevelopmentBuild(), kBuildDefault);
}

// The flag outlives a test, hence the check that it starts clear and the reset at the end.
TEST(QuitTest, FlagIsSeenFromAnotherThreadAndCanBeCleared) {
  ASSERT_FALSE(Application::quitRequested());
  std::thread([] { Application::Quit(); }).join();
  EXPECT_TRUE(Application::quitRequested());
  Application::ResetQuit();
  EXPECT_FALSE(Application::quitRequested());
}

}  // namespace
}  // namespace cw
