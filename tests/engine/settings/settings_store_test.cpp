#include "engine/settings/settings_store.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <signal.h>
#include <sys/resource.h>

#include <climits>
#include <cstdlib>
#include <functional>

#include "engine/log/log.h"
#include "tests/engine/settings/settings_test_util.h"

// POSIX leaves this declaration to the program. posix_spawn passes it on so that the child sees
// kWriterEnv.
extern char** environ;

namespace cw {
namespace {

using testing::RawSql;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Its value is the path of the settings file; being set at all is what turns the process into the
// writer.
constexpr const char* kWriterEnv = "CW_SETTINGS_TEST_WRITER";

// Started as a child with kWriterEnv set, this binary writes two values and is killed at once: no
// destructor, no close. Whatever the parent reads back was committed by the writes themselves.
const bool kRanAsWriter = [] {
  // Runs while the globals are initialised, before main, so gtest never starts in the child. In a
  // normal test run the variable is unset and the process carries on.
  const char* file = std::getenv(kWriterEnv);
  if (file == nullptr) return false;
  std::unique_ptr<SettingsStore> store = SettingsStore::Open(file);
  store->SetString("npa", "1");
  store->SetInt("Hand", 3);
  // SIGKILL cannot be caught or ignored, so the return below is not reached.
  raise(SIGKILL);
  return true;
}();

// File and MakeBigStore are public because the lambdas of the corrupt cases call them from outside
// the class, through a SettingsStoreTest pointer.
class SettingsStoreTest : public ::testing::Test {
 public:
  std::filesystem::path File() const { return tmp_.path() / "settings.db"; }
  // A real store with enough rows to span several pages, closed again.
  void MakeBigStore() {
    auto store = SettingsStore::Open(File());
    // The values alone take 300 * 40 = 12000 bytes and the keys another 1690, which is already
    // above the 3 * 4096 = 12288 bytes that the page-overwriting tests require.
    for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(40, 'v'));
  }

 protected:
  TempDir tmp_;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopening) {
  {
    auto store = SettingsStore::Open(File());
    EXPECT_TRUE(store->persistent());
    store->SetString("npa", "0");
    // An empty text is a stored value and not a missing key, so reading it back must give "" and
    // not the default.
    store->SetString("empty", "");
    store->SetString("utf8", "M\xC3\xBCll \xF0\x9F\x9A\x97");
    store->SetInt("Hand", 3);
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    // The second write must replace the type along with the value, or GetInt would find a text.
    store->SetString("retyped", "text first");
    store->SetInt("retyped", 5);
  }
  LogCapture log;
  auto store = SettingsStore::Open(File());
  EXPECT_EQ(store->GetString("npa", "-1"), "0");
  EXPECT_EQ(store->GetString("empty", "def"), "");
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("utf8", ""), "M\xC3\xBCll \xF0\x9F\x9A\x97");
  EXPECT_EQ(store->GetInt("Hand", 0), 3);
  EXPECT_EQ(store->GetInt("min", 0), INT_MIN);
  EXPECT_EQ(store->GetInt("max", 0), INT_MAX);
  EXPECT_EQ(store->GetInt("retyped", 0), 5);
  EXPECT_FALSE(store->HasKey("Hand2"));
  EXPECT_EQ(store->GetInt("Hand2", 7), 7);
  EXPECT_EQ(log.Count(LogLevel::kError), 0u);
}

// This test binary again, as the writer; true when it died by a signal (as it is meant to).
bool RunWriterDiesBySignal() {
  // On Linux this link leads to the running binary, whatever directory the test was started from.
  // It is an array because argv needs a writable char pointer.
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  // A signal can interrupt the wait. Without the retry, status would still be 0, which reads as a
  // normal exit.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFSIGNALED(status);
}

TEST_F(SettingsStoreTest, WritesSurviveTheProcessBeingKilled) {
  // Set only around the spawn: left in place, it would turn any later child of this binary into a
  // writer too.
  setenv(kWriterEnv, File().c_str(), 1);
  const bool killed = RunWriterDiesBySignal();
  unsetenv(kWriterEnv);
  EXPECT_TRUE(killed) << "the writer is meant to die by SIGKILL";

  LogCapture log;
  auto store = SettingsStore::Open(File());
  EXPECT_EQ(store->GetString("npa", "-1"), "1");
  EXPECT_EQ(store->GetInt("Hand", 0), 3);
  EXPECT_EQ(log.Count(LogLevel::kError), 0u);
}

// An index disagreeing with its table is mended where it is: every value reads back (the one the
// bad index hid too), one line says so, nothing goes aside, and the file is sound from then on.
TEST_F(SettingsStoreTest, ADamagedIndexIsRebuiltInPlaceAndLosesNothing) {
  {
    auto store = SettingsStore::Open(File());
    store->SetString("npa", "1");
    store->SetInt("Hand", 2);
  }
  ASSERT_TRUE(testing::DamageKeyIndex(File(), "npa"));
  ASSERT_EQ(RawSql(File(), "PRAGMA quick_check"), std::vector<std::string>{"ok"}) << "what a quick check misses";
  ASSERT_NE(RawSql(File(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  LogCapture log;
  auto store = SettingsStore::Open(File());
  ASSERT_EQ(log.Count(LogLevel::kError), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::kError, File().string()));
  EXPECT_TRUE(log.Contains(LogLevel::kError, "missing from index"));
  EXPECT_TRUE(log.Contains(LogLevel::kError, "rebuilt it in place"));
  EXPECT_FALSE(std::filesystem::exists(File().string() + ".corrupt-1"));
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->GetString("npa", "-1"), "1");
  EXPECT_EQ(store->GetInt("Hand", 0), 2);
  store->SetString("npa", "0");
  store.reset();
  EXPECT_EQ(RawSql(File(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_EQ(RawSql(File(), "SELECT count(*) FROM settings WHERE key = 'npa'"), std::vector<std::string>{"1"})
      << "the write replaced the row rather than adding a second";
  log.Clear();
  EXPECT_EQ(SettingsStore::Open(File())->GetString("npa", "-1"), "0");
  EXPECT_EQ(log.Count(LogLevel::kError), 0u);
}

// A page of ours damaged past mending: the file goes aside, and every table's rows that read back
// whole come into the fresh store, the settings and tables the store itself knows nothing of (the
// garage, one added later) alike; the damaged table keeps what came before its bad page.
TEST_F(SettingsStoreTest, ADamagedStoreGoesAsideWithEveryTablesReadableRowsCarriedOver) {
  {
    auto store = SettingsStore::Open(File());
    store->SetString("npa", "0");
    store->SetInt("Hand", 1);
  }
  RawSql(File(),
         "CREATE TABLE garage (id INTEGER PRIMARY KEY AUTOINCREMENT, vehicle TEXT NOT NULL, picture BLOB);"
         "INSERT INTO garage (vehicle, picture) VALUES ('taxi', x'89504e47'), ('bus', x'00ff');"
         "CREATE TABLE progress (stage TEXT PRIMARY KEY, done INTEGER);"
         "INSERT INTO progress VALUES ('soap', 1), ('rinse', 0);"
         "CREATE TABLE junk (n INTEGER, filler TEXT);");
  RawSql(File(), "WITH RECURSIVE c(v) AS (SELECT 0 UNION ALL SELECT v + 1 FROM c WHERE v < 799) "
                 "INSERT INTO junk SELECT v, hex(zeroblob(1500)) FROM c");
  // Spoil one page deep inside "junk" (never the first pages, which hold the other tables).
  const auto pages = RawSql(File(), "PRAGMA page_count");
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_GT(std::stoi(pages[0]), 100);
  std::string bytes = ReadBytes(File());
  std::fill(bytes.begin() + 60 * 4096, bytes.begin() + 61 * 4096, '\x5A');
  WriteBytes(File(), bytes);

  LogCapture log;
  auto store = SettingsStore::Open(File());
  ASSERT_EQ(log.Count(LogLevel::kError), 1u) << ::testing::PrintToString(log.Texts());
  EXPECT_TRUE(log.Contains(LogLevel::kError, "moved it to"));
  EXPECT_TRUE(log.Contains(LogLevel::kError, "carried over")) << log.Texts()[0];
  EXPECT_TRUE(std::filesystem::exists(File().string() + ".corrupt-1"));
  EXPECT_EQ(store->GetString("npa", "-1"), "0");
  EXPECT_EQ(store->GetInt("Hand", 0), 1);
  store.reset();
  EXPECT_EQ(RawSql(File(), "SELECT vehicle || ':' || hex(picture) FROM garage ORDER BY id"),
            (std::vector<std::string>{"taxi:89504E47", "bus:00FF"}));
  EXPECT_EQ(RawSql(File(), "SELECT stage || done FROM progress ORDER BY stage"),
            (std::vector<std::string>{"rinse0", "soap1"}));
  const auto junk = RawSql(File(), "SELECT count(*) FROM junk");
  ASSERT_EQ(junk.size(), 1u);
  EXPECT_LT(std::stoi(junk[0]), 800) << "the rows past the bad page are lost";
  EXPECT_EQ(RawSql(File(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  // The next wash goes on numbering after the kept ones.
  RawSql(File(), "INSERT INTO garage (vehicle) VALUES ('van')");
  EXPECT_EQ(RawSql(File(), "SELECT id FROM garage WHERE vehicle = 'van'"), std::vector<std::string>{"3"});
}

struct CorruptCase {
  const char* name;
  // Leaves a file at File() that the store must refuse, with no store open on it any more.
  std::function<void(SettingsStoreTest*)> make;
};

class CorruptFileTest : public SettingsStoreTest,
                        public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFileTest, IsMovedAsideAndReplacedByAFreshStore) {
  GetParam().make(this);
  const std::string original = ReadBytes(File());
  const std::filesystem::path aside = File().string() + ".corrupt-1";

  LogCapture log;
  auto store = SettingsStore::Open(File());
  ASSERT_EQ(log.Count(LogLevel::kError), 1u) << "exactly one error line";
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::kError, File().string()));
  EXPECT_TRUE(log.Contains(LogLevel::kError, aside.string()));
  EXPECT_EQ(ReadBytes(aside), original) << "the bad file is kept untouched for inspection";

  EXPECT_TRUE(store->persistent());
  // Nothing of another schema comes over; from a damaged store of ours only rows as they were
  // written (MakeBigStore's), never bytes of a damaged page.
  for (int i = 0; i < 300; ++i)
    if (store->HasKey("key" + std::to_string(i))) {
      EXPECT_EQ(store->GetString("key" + std::to_string(i), ""), std::string(40, 'v')) << i;
    }
  EXPECT_EQ(store->GetString("npa", "-1"), "-1");
  EXPECT_EQ(store->GetInt("Hand", 0), 0);
  store->SetInt("Hand", 3);
  store.reset();

  log.Clear();
  EXPECT_EQ(SettingsStore::Open(File())->GetInt("Hand", 0), 3);
  EXPECT_EQ(log.Count(LogLevel::kError), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptFileTest,
    ::testing::Values(
        CorruptCase{"GarbageBytes",
                    [](SettingsStoreTest* t) {
                      std::string bytes(5000, '\0');
                      unsigned x = 12345;
                      for (char& c : bytes)
                        c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
                      WriteBytes(t->File(), bytes);
                    }},
        CorruptCase{"PlainText",
                    [](SettingsStoreTest* t) { WriteBytes(t->File(), "Hand=3\nnpa=0\n"); }},
        CorruptCase{"TruncatedToHalf",
                    [](SettingsStoreTest* t) {
                      t->MakeBigStore();
                      std::filesystem::resize_file(t->File(),
                                                   std::filesystem::file_size(t->File()) / 2);
                    }},
        CorruptCase{"HeaderCutShort",
                    [](SettingsStoreTest* t) {
                      t->MakeBigStore();
                      std::filesystem::resize_file(t->File(), 50);
                    }},
        CorruptCase{"PageOverwritten",
                    [](SettingsStoreTest* t) {
                      t->MakeBigStore();
                      std::string bytes = ReadBytes(t->File());
                      ASSERT_GT(bytes.size(), 3 * 4096u);
                      std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\x5A');
                      WriteBytes(t->File(), bytes);
                    }},
        // A new install has no file at all; an empty one is a file that lost its contents.
        CorruptCase{"EmptyFile", [](SettingsStoreTest* t) { WriteBytes(t->File(), ""); }},
        CorruptCase{"ForeignDatabase",
                    [](SettingsStoreTest* t) {
                      RawSql(t->File(), "CREATE TABLE highscores (name TEXT, score INT);");
                    }},
        CorruptCase{"SettingsTableOfSomeoneElse",
                    [](SettingsStoreTest* t) {
                      RawSql(t->File(),
                             "CREATE TABLE settings (key TEXT PRIMARY KEY, value);"
                             "INSERT INTO settings VALUES ('Hand', 3);");
                    }},
        CorruptCase{"WrongColumns",
                    [](SettingsStoreTest* t) {
                      SettingsStore::Open(t->File())->SetInt("Hand", 1);
                      RawSql(t->File(),
                             "DROP TABLE settings;"
                             "CREATE TABLE settings (name TEXT, number INT, extra);");
                    }},
        CorruptCase{"NewerSchemaVersion",
                    [](SettingsStoreTest* t) {
                      SettingsStore::Open(t->File())->SetInt("Hand", 1);
                      RawSql(t->File(), "PRAGMA user_version = 2;");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, SecondBadFileDoesNotOverwriteTheFirst) {
  WriteBytes(File(), "first bad file");
  SettingsStore::Open(File());
  // The store returned above was a temporary and is closed by now. This overwrites the fresh
  // database it made, while the first bad file is already at .corrupt-1.
  WriteBytes(File(), "second bad file");
  LogCapture log;
  SettingsStore::Open(File());
  EXPECT_EQ(log.Count(LogLevel::kError), 1u);
  EXPECT_EQ(ReadBytes(File().string() + ".corrupt-1"), "first bad file");
  EXPECT_EQ(ReadBytes(File().string() + ".corrupt-2"), "second bad file");
}

// A journal beside a bad file belongs to that file: it goes aside with it, kept for inspection, and
// nothing of it is left for the fresh store made under the same name. (Its first byte is 0, so
// SQLite opening the bad file leaves it alone rather than rolling it back.)
TEST_F(SettingsStoreTest, TheJournalOfABadFileGoesAsideWithIt) {
  const std::filesystem::path journal = File().string() + "-journal";
  // The length is explicit because the literal alone would end at its leading zero byte: 1 for
  // that byte plus 21 for the text makes 22.
  const std::string pages("\0pages of the bad file", 22);
  WriteBytes(File(), "not a database");
  WriteBytes(journal, pages);
  LogCapture log;
  auto store = SettingsStore::Open(File());
  EXPECT_EQ(log.Count(LogLevel::kError), 1u);
  EXPECT_EQ(ReadBytes(File().string() + ".corrupt-1"), "not a database");
  EXPECT_EQ(ReadBytes(File().string() + ".corrupt-1-journal"), pages);
  EXPECT_FALSE(std::filesystem::exists(journal));
  store->SetInt("Hand", 3);
  store.reset();
  EXPECT_EQ(SettingsStore::Open(File())->GetInt("Hand", 0), 3);
}

TEST_F(SettingsStoreTest, UnopenableFileKeepsWorkingInMemory) {
  // A regular file where the directory should be: no user, root included, can create the store.
  WriteBytes(tmp_.path() / "not-a-dir", "x");
  std::filesystem::path file = tmp_.path() / "not-a-dir" / "settings.db";
  LogCapture log;
  auto store = SettingsStore::Open(file);
  ASSERT_EQ(log.Count(LogLevel::kError), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::kError, file.string()));
  EXPECT_FALSE(store->persistent());

  EXPECT_EQ(store->GetInt("Hand", 0), 0);
  store->SetInt("Hand", 3);
  store->SetString("npa", "1");
  EXPECT_EQ(store->GetInt("Hand", 0), 3);
  EXPECT_EQ(store->GetString("npa", "-1"), "1");
  EXPECT_EQ(log.Count(LogLevel::kError), 1u) << "one error for the whole run";
}

TEST_F(SettingsStoreTest, WriteFailureMidRunKeepsEveryValueInMemory) {
  std::filesystem::path dir = tmp_.path() / "data";
  std::filesystem::create_directory(dir);
  auto store = SettingsStore::Open(dir / "settings.db");
  // Written while the file still works, to show that the fallback keeps what the store already
  // held and not just the write that failed.
  store->SetString("npa", "0");
  // The journal of the next write cannot be created in a directory that is gone.
  std::filesystem::remove_all(dir);

  LogCapture log;
  // This write meets the failure and reports it. The next one already goes to memory, hence one
  // line for two writes.
  store->SetInt("Hand", 3);
  store->SetInt("TOOL", 2);
  EXPECT_EQ(log.Count(LogLevel::kError), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::kError, (dir / "settings.db").string()));
  EXPECT_FALSE(store->persistent());
  EXPECT_EQ(store->GetString("npa", "-1"), "0") << "values written before the failure are kept";
  EXPECT_EQ(store->GetInt("Hand", 0), 3);
  EXPECT_EQ(store->GetInt("TOOL", 0), 2);
}

TEST_F(SettingsStoreTest, DamageFoundInUseMovesTheFileAsideAndStartsFresh) {
  MakeBigStore();
  auto store = SettingsStore::Open(File());
  store->SetString("npa", "1");
  ASSERT_TRUE(store->persistent());
  // Another process scribbles over the table's pages while the store is open (the change counter
  // moves, so the store reads the file again).
  std::string bytes = ReadBytes(File());
  ASSERT_GT(bytes.size(), 3 * 4096u);
  // Fills every page after the first, so the lookup meets damage whichever of them it reads.
  std::fill(bytes.begin() + 4096, bytes.end(), '\x5A');
  // SQLite keeps the counter as a big-endian number in bytes 24 to 27 of the header. Byte 27 is
  // the lowest, and a change there makes the open connection drop its cached pages.
  bytes[27] = static_cast<char>(bytes[27] + 1);
  WriteBytes(File(), bytes);

  LogCapture log;
  EXPECT_EQ(store->GetString("npa", "-1"), "-1") << "nothing is read from the damaged pages";
  ASSERT_EQ(log.Count(LogLevel::kError), 1u);
  const std::filesystem::path aside = File().string() + ".corrupt-1";
  EXPECT_TRUE(log.Contains(LogLevel::kError, "found it damaged"));
  EXPECT_TRUE(log.Contains(LogLevel::kError, aside.string()));
  EXPECT_TRUE(std::filesystem::exists(aside));
  EXPECT_TRUE(store->persistent()) << "a fresh file, not memory";
  store->SetString("npa", "0");
  store.reset();
  log.Clear();
  EXPECT_EQ(SettingsStore::Open(File())->GetString("npa", "-1"), "0");
  EXPECT_EQ(log.Count(LogLevel::kError), 0u);
}

TEST_F(SettingsStoreTest, AFileThatCannotGrowAtCreationSaysWhyAndKeepsWorkingInMemory) {
  // No file may grow past 0 bytes (as on a full disk): creating the table fails at its commit.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
  // the write fails with an error that SQLite can return.
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  rlimit none = old;
  // Only the soft limit is lowered. The hard limit stays, so the old value can be restored without
  // special rights.
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  LogCapture log;
  auto store = SettingsStore::Open(File());
  // Limit and signal handling apply to the whole process, so both are restored before a failing
  // ASSERT below can leave the test.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);

  ASSERT_EQ(log.Count(LogLevel::kError), 1u);
  const std::string line = log.Texts(LogLevel::kError)[0];
  EXPECT_NE(line.find("cannot create the settings table"), std::string::npos) << line;
  // After some write errors SQLite rolls back by itself, and an explicit ROLLBACK then fails with
  // this text. The log must carry the first error instead.
  EXPECT_EQ(line.find("no transaction is active"), std::string::npos) << "the rollback hid the reason: " << line;
  EXPECT_FALSE(store->persistent());
  store->SetString("npa", "1");
  EXPECT_EQ(store->GetString("npa", "-1"), "1");
}

// Values that were stored as one type (or put in the file by hand) and read as another.
struct MismatchCase {
  const char* name;
  // Gets the open store and its path, so a case can write through the store or insert by SQL a
  // value the store's setters cannot produce.
  std::function<void(SettingsStore&, const std::filesystem::path&)> store;
  // True when GetInt must return 12; otherwise it must return the default and log an error.
  // text_readable says the same for GetString and "12".
  bool int_readable;
  bool text_readable;
};

class TypeMismatchTest : public SettingsStoreTest,
                         public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(TypeMismatchTest, ReadsTheDefault) {
  const MismatchCase& c = GetParam();
  // Opening creates the table that the raw INSERTs need. The temporary store closes at the end of
  // this statement, before the file is opened again.
  c.store(*SettingsStore::Open(File()), File());
  auto store = SettingsStore::Open(File());
  LogCapture log;
  // One error line per read that falls back; the stored value itself is left alone.
  size_t expected_errors = 0;
  // The readable cases all store twelve.
  EXPECT_EQ(store->GetInt("k", -7), c.int_readable ? 12 : -7);
  EXPECT_EQ(store->GetString("k", "def"), c.text_readable ? "12" : "def");
  // IntegerReadAsText, for example, expects 12 from GetInt and "def" from GetString, so one line;
  // Real falls back in both and expects two.
  expected_errors += c.int_readable ? 0 : 1;
  expected_errors += c.text_readable ? 0 : 1;
  EXPECT_TRUE(store->HasKey("k"));
  EXPECT_EQ(log.Count(LogLevel::kError), expected_errors);
  EXPECT_EQ(log.Lines().size(), expected_errors);
}

INSTANTIATE_TEST_SUITE_P(
    Values, TypeMismatchTest,
    ::testing::Values(MismatchCase{"DigitsStoredAsText",
                                   [](SettingsStore& s, const auto&) { s.SetString("k", "12"); },
                                   false, true},
                      MismatchCase{"IntegerReadAsText",
                                   [](SettingsStore& s, const auto&) { s.SetInt("k", 12); }, true,
                                   false},
                      MismatchCase{"Real",
                                   [](SettingsStore&, const auto& f) {
                                     // The INSERT names no columns and so relies on the table
                                     // having exactly key and value, in that order.
                                     RawSql(f, "INSERT INTO settings VALUES ('k', 1.5)");
                                   },
                                   false, false},
                      MismatchCase{"Blob",
                                   [](SettingsStore&, const auto& f) {
                                     RawSql(f, "INSERT INTO settings VALUES ('k', x'0102')");
                                   },
                                   false, false},
                      MismatchCase{"Null",
                                   [](SettingsStore&, const auto& f) {
                                     // The row exists although its value is NULL, so HasKey must
                                     // be true while both reads fall back.
                                     RawSql(f, "INSERT INTO settings VALUES ('k', NULL)");
                                   },
                                   false, false},
                      MismatchCase{"IntegerBeyondInt",
                                   [](SettingsStore&, const auto& f) {
                                     // This is 2 to the power of 40: it fits SQLite's 64-bit
                                     // integers but not an int. Cut to 32 bits it would become 0,
                                     // which looks like a real value.
                                     RawSql(f, "INSERT INTO settings VALUES ('k', 1099511627776)");
                                   },
                                   false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, KeysAreStoredLiterally) {
  // Each kind of key breaks under a different shortcut: quotes if pasted into SQL, % and _ if
  // matched with LIKE, Hand and hand if case were ignored, and the last if cut at its zero byte.
  // The value holds the index of its key, so a mix-up shows which two were confused.
  const std::vector<std::string> keys = {
      "'; DROP TABLE settings; --",
      "Robert'); DELETE FROM settings WHERE ('1'='1",
      "\"quoted\"",
      "?1",
      "%",
      "_",
      "Hand",
      "hand",
      "",
      std::string("nul\0inside", 10),
  };
  {
    auto store = SettingsStore::Open(File());
    for (size_t i = 0; i < keys.size(); ++i) store->SetString(keys[i], "v" + std::to_string(i));
  }
  auto store = SettingsStore::Open(File());
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store->GetString(keys[i], "missing"), "v" + std::to_string(i)) << keys[i];
  }
  // "nul" would exist only if the last key had been cut short, and "HAND" only if letter case were
  // ignored.
  EXPECT_FALSE(store->HasKey("nul"));
  EXPECT_FALSE(store->HasKey("HAND"));
  // Ten keys must give ten rows: none merged, none overwritten, none deleted by the SQL inside a
  // key.
  EXPECT_EQ(RawSql(File(), "SELECT count(*) FROM settings"),
            std::vector<std::string>{std::to_string(keys.size())});
  // SQL doubles a quote inside a text, so the three quotes are the opening one and the first
  // character of the key. That key has index 0, hence v0.
  EXPECT_EQ(RawSql(File(), "SELECT value FROM settings WHERE key = '''; DROP TABLE settings; --'"),
            std::vector<std::string>{"v0"});
}

TEST(SettingsStoreMemoryTest, InMemoryStoreWorksAndIsNotPersistent) {
  LogCapture log;
  auto store = SettingsStore::OpenInMemory();
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(store->file().empty());
  store->SetInt("Hand", 2);
  EXPECT_EQ(store->GetInt("Hand", 0), 2);
  // Having no file is intended here, so unlike the fallback after a failed open it is not reported
  // as an error.
  EXPECT_EQ(log.Count(LogLevel::kError), 0u);
}

}  // namespace
}  // namespace cw
