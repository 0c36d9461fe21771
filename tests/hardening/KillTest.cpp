// The game runs headless on a driver script that wins levels, buys vehicles, changes a
// field's stage and sells grain on the open farm, and writes settings, and is killed with
// SIGKILL at random moments. After every kill the store must open cleanly and hold the
// state after some prefix of the script's writes that covers every write the driver
// reported: nothing reported is lost, and a win's coins and unlock (a purchase's price and
// owned flag, a stage and its tiles and grain, a sale's coins and emptied trolley) never
// land apart, since such a half state matches no prefix.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using State = std::map<std::string, std::string>;

namespace {

// Mirrors the probe (tests/hardening/probe) and the game's progress rules.
int rewardFor(int level) { return 250 + 50 * level; }
// Mirrors the probe's prices and has to change together with them: vehicle 1 costs 550 and vehicle
// 6 costs 1300.
int priceOf(int vehicle) { return 400 + 150 * vehicle; }
constexpr int kFarmPrice = 3;
// Writes the four lowest bits of n, lowest first, so 5 gives "1010" and 12 gives "0011". Higher
// bits are dropped: 16 gives "0000".
std::string farmTiles(int n) {
    std::string s;
    for (int bit = 0; bit < 4; ++bit) s += (n >> bit) & 1 ? '1' : '0';
    return s;
}

// A missing key counts as 0, which lets the model start from a store that lacks most keys.
// std::stoi throws on text that is not a number, so ask only for keys that hold integers.
int intOf(const State& s, const std::string& key) {
    auto it = s.find(key);
    return it == s.end() ? 0 : std::stoi(it->second);
}

// One write of the script in two forms: line() is the command sent to the game, apply() is the
// same write done on the model. The two must stay in step, or a correct store will match no
// prefix.
struct Op {
    enum Kind { Win, Buy, PrefInt, PrefString, FarmStage, FarmSale } kind;
    // Depending on the kind this is a level, a vehicle, a value to store, a stage change or a
    // number of grain units.
    int number = 0;
    std::string key, text;

    // Each operation must stay a single command, because the test equates one reported write with
    // one step in its list of prefixes.
    std::string line() const {
        switch (kind) {
            case Win: return "call /Probe ProgressProbe.Win " + std::to_string(number);
            case Buy: return "call /Probe ProgressProbe.Buy " + std::to_string(number);
            case PrefInt: return "pref set int " + key + " " + std::to_string(number);
            case PrefString: return "pref set string " + key + " " + text;
            case FarmStage: return "call /Probe ProgressProbe.FarmStage " + std::to_string(number);
            case FarmSale: return "call /Probe ProgressProbe.FarmSale " + std::to_string(number);
        }
        return {};
    }

    // Models the complete effect of one committed write. States are compared whole, so every key
    // the game touches has to be set here, with exactly the same text.
    void apply(State& s) const {
        switch (kind) {
            case Win: {
                // The 0LL widens the sum before it is clamped, so coins near INT_MAX stop there
                // instead of overflowing. From 0 coins, a win of level 2 gives 350.
                const long long coins = std::min<long long>(INT_MAX, 0LL + intOf(s, "money") + rewardFor(number));
                s["money"] = std::to_string(coins);
                s["stats.coinsEarned"] =
                    std::to_string(std::min<long long>(INT_MAX, 0LL + intOf(s, "stats.coinsEarned") + rewardFor(number)));
                const int unlocked = intOf(s, "unlockedlevel");
                // Only a win of the highest unlocked level opens another. With unlockedlevel 1,
                // winning level 0 makes it 2; winning level 0 again finds 2 instead of 1 and
                // changes nothing but coins.
                if (unlocked == number + 1) s["unlockedlevel"] = std::to_string(number + 2);
                break;
            }
            case Buy: {
                const std::string owned = "Gun" + std::to_string(number);
                const int coins = intOf(s, "money");
                // A purchase that is too dear or already made leaves the state as it was. It still
                // counts as an operation, so two neighbouring prefixes may be equal.
                if (coins >= priceOf(number) && intOf(s, owned) != 1) {
                    s["money"] = std::to_string(coins - priceOf(number));
                    s[owned] = "1";
                }
                break;
            }
            case PrefInt: s[key] = std::to_string(number); break;
            case PrefString: s[key] = text; break;
            case FarmStage:
                // For number 12 this gives stage 5, tiles "0011", tank 120 and fuel 12. All four
                // values belong to one write and must reach the disk together.
                s["farm.field1.stage"] = std::to_string(number % 7);
                s["farm.field1.tiles"] = farmTiles(number);
                s["farm.tank"] = std::to_string(number * 10);
                s["farm.fuel"] = std::to_string(number);
                break;
            case FarmSale: {
                // pay is a long long, so adding it to the coins below cannot overflow before the
                // clamp. A sale of 500 units pays 1500.
                const long long pay = 0LL + number * kFarmPrice;
                s["money"] = std::to_string(std::min<long long>(INT_MAX, intOf(s, "money") + pay));
                s["stats.coinsEarned"] = std::to_string(std::min<long long>(INT_MAX, intOf(s, "stats.coinsEarned") + pay));
                // The key is set even if no earlier write created it, so after a first sale the
                // model holds it with the text "0".
                s["farm.trolley"] = "0";
                s["farm.delivered"] = std::to_string(std::min<long long>(INT_MAX, 0LL + intOf(s, "farm.delivered") + number));
                break;
            }
        }
    }
};

// Mostly wins of the highest unlocked level (so unlocks happen) and purchases.
std::vector<Op> makeOps(const State& start, std::mt19937& rng, int count) {
    std::vector<Op> ops;
    // A running model lets each choice see the effect of the operations before it; without it the
    // wins below would not follow the unlocks made earlier in the same script.
    State s = start;
    for (int i = 0; i < count; ++i) {
        Op op{Op::Win};
        switch (rng() % 8) {
            case 0:
            // Two draws in eight replay the highest unlocked level, the only win that moves
            // unlockedlevel. The max keeps the level at 0 when the key is missing.
            case 1: op = {Op::Win, std::max(0, intOf(s, "unlockedlevel") - 1)}; break;
            case 2: op = {Op::Win, int(rng() % 30)}; break;
            // Vehicles 1 to 6, the same range the main test scans when it counts purchases.
            case 3: op = {Op::Buy, int(1 + rng() % 6)}; break;
            // Few keys for many writes, so scripts overwrite earlier values as well as adding new
            // ones.
            case 4: op = {Op::PrefInt, int(rng() % 100000), "hk" + std::to_string(rng() % 8)}; break;
            case 5: op = {Op::FarmStage, int(rng() % 1000)}; break;
            case 6: op = {Op::FarmSale, int(1 + rng() % 500)}; break;
            default: op = {Op::PrefString, 0, "hs" + std::to_string(rng() % 4), "v" + std::to_string(rng())}; break;
        }
        op.apply(s);
        ops.push_back(op);
    }
    return ops;
}

// What a reopened store shows after a run: its contents as text, and whether opening it moved a
// file aside, left it persistent or logged errors.
struct StoreView {
    State state;
    bool movedAside = false;
    bool persistent = false;
    std::size_t errors = 0;
};

StoreView openStore(const fs::path& dir) {
    // Cleared before the store is constructed, so the error count below covers this opening alone.
    // The store is a local and is gone on return, before another run starts on the folder.
    furrow::log::clearCapture();
    furrow::SettingsStore store(dir / furrow::SettingsStore::kFileName);
    StoreView v;
    for (auto& [key, text] : store.dump()) v.state[key] = text;
    v.movedAside = store.movedAside().has_value();
    v.persistent = store.persistent();
    v.errors = furrow::log::count(furrow::log::Level::Error);
    return v;
}

// The parent's side of one running game. Each Child must go through reap() once, which closes the
// pipe and collects the process.
struct Child {
    pid_t pid = -1;
    int out = -1;
    // Holds the bytes after the last newline. A report split over two reads is completed here, and
    // one cut short by the kill is never counted.
    std::string buffer;
    int reported = 0;  // write lines seen
    std::vector<std::string> lines;

    // Reads what is there within waitMs; false once the child closed its output.
    bool pump(int waitMs) {
        pollfd p{out, POLLIN, 0};
        // A timeout or a failed poll says nothing about the end of the output, so the caller is
        // told to go on.
        if (::poll(&p, 1, waitMs) <= 0) return true;
        char chunk[4096];
        const ssize_t n = ::read(out, chunk, sizeof chunk);
        // A read of 0 bytes means every write end is closed, normally because the game ended; a
        // read error is treated the same way.
        if (n <= 0) return false;
        buffer.append(chunk, std::size_t(n));
        for (std::size_t eol; (eol = buffer.find('\n')) != std::string::npos;) {
            std::string line = buffer.substr(0, eol);
            buffer.erase(0, eol + 1);
            // Only successful calls and preference writes count. Counting any other reply would
            // shift the number against the list of prefixes.
            if (line.find("\"ok\":\"call\"") != std::string::npos || line.find("\"ok\":\"pref set\"") != std::string::npos)
                ++reported;
            lines.push_back(std::move(line));
        }
        return true;
    }
};

// An empty fileSize leaves the child with the limits it inherits.
struct Limits {
    std::optional<rlim_t> fileSize;
};

Child spawn(const fs::path& dir, const fs::path& script, const fs::path& errFile, Limits limits = {}) {
    int fds[2];
    // With O_CLOEXEC the original pipe descriptors vanish at exec, while the copy made by dup2
    // stays open as the game's standard output.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const std::string data = FURROW_KILL_DATA;
    // Built before the fork, so the child only needs to point at strings that already exist.
    std::vector<std::string> args = {FURROW_KILL_GAME, "--headless", "--assets", data, "--scene", "Empty",
                                     "--data-dir", dir.string(), "--script", script.string()};
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        // If the file cannot be opened, the child keeps the standard error it inherited.
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        // Both an ignored signal and a resource limit survive execv, so they can be set here on
        // behalf of the game.
        if (limits.fileSize) {
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails as on a full disk
            // Soft and hard limit are equal, so an unprivileged game cannot raise its own limit
            // again.
            rlimit r{*limits.fileSize, *limits.fileSize};
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
        // execv wants mutable strings and a null pointer at the end. The pointers refer to args,
        // which must stay alive and unchanged until the call.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has just closed its own write end; if it kept it, the pipe would never report its
    // end and reap() would wait for ever.
    Child c;
    c.pid = pid;
    c.out = fds[0];
    return c;
}

// Drains the output first and waits for the process afterwards: a game blocked on a full pipe
// would never exit. Draining also counts reports still in the pipe, so c.reported is final only
// after this call.
int reap(Child& c) {
    while (c.pump(1000)) {
    }
    ::close(c.out);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    return status;
}

// The object and its probe must exist before the first operation calls them. The closing quit lets
// a run that is not killed end by itself.
void writeScript(const fs::path& file, const std::vector<Op>& ops) {
    std::ofstream out(file);
    out << "create /Probe\nadd /Probe ProgressProbe\n";
    for (const Op& op : ops) out << op.line() << "\n";
    out << "quit\n";
}

// A file that cannot be opened gives an empty string, so the checks on it fail with an empty
// message.
std::string readText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string describe(const State& s) {
    std::string out;
    for (auto& [k, v] : s) out += k + "=" + v + " ";
    return out;
}

struct KillTest : ::testing::Test {
    fs::path root;
    void SetUp() override {
        furrow::log::setEchoToStderr(false);
        // The process id keeps test processes running side by side out of each other's folders;
        // leftovers under the same id are removed next.
        root = fs::path(::testing::TempDir()) / ("furrow-kill-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // A store holding a first-run state, closed again.
    fs::path seededDir(const std::string& name, int coins) {
        const fs::path dir = root / name;
        furrow::SettingsStore s(dir / furrow::SettingsStore::kFileName);
        s.setInt("money", coins);
        // Level 0 is open from the start, since the highest playable level is one less than this
        // value.
        s.setInt("unlockedlevel", 1);
        s.flush();
        return dir;
    }
};

}  // namespace

TEST_F(KillTest, NoCommittedWriteIsLostAndNoWinOrPurchaseIsHalfApplied) {
    // Chains of restarts on one data folder, until 200 runs were killed (a run may end
    // before its kill moment).
    constexpr int kKills = 200, kRoundsPerChain = 20, kMaxRounds = 400, kOps = 40;
    // The fixed seed repeats the same draws, but the moment a kill lands still depends on the
    // machine.
    std::mt19937 rng(20261223);
    const fs::path script = root / "script.txt", errFile = root / "stderr.txt";

    // One run to the end: the script works and gives the time a whole run takes.
    auto calibration = seededDir("calibration", 0);
    const auto ops = makeOps(openStore(calibration).state, rng, kOps);
    writeScript(script, ops);
    const auto t0 = Clock::now();
    Child whole = spawn(calibration, script, errFile);
    const int status = reap(whole);
    const auto runTime = Clock::now() - t0;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << readText(errFile);
    // Exactly one report per operation is what lets c.reported serve as an index into the prefixes
    // later.
    ASSERT_EQ(whole.reported, kOps) << readText(errFile);
    State expected = {{"money", "0"}, {"unlockedlevel", "1"}};
    for (const Op& op : ops) op.apply(expected);
    // Proves that model and game agree when nothing is killed, so a mismatch further down points
    // at the kill and not at the model.
    EXPECT_EQ(openStore(calibration).state, expected);
    const auto runMicros = std::chrono::duration_cast<std::chrono::microseconds>(runTime).count();

    int kills = 0, unlocks = 0, purchases = 0, rounds = 0;
    // The round limit is tested between chains only, which is enough: a chain adds at most 20
    // rounds, so 20 chains reach 400 exactly.
    for (int chain = 0; kills < kKills && rounds < kMaxRounds; ++chain) {
        // Chains start with different purses, from 0 coins upwards in steps of 500, so purchases
        // become possible at different points.
        const fs::path dir = seededDir("chain" + std::to_string(chain), 500 * chain);
        State start = openStore(dir).state;
        for (int round = 0; round < kRoundsPerChain && kills < kKills; ++round, ++rounds) {
            SCOPED_TRACE("chain " + std::to_string(chain) + " round " + std::to_string(round));
            const auto roundOps = makeOps(start, rng, kOps);
            writeScript(script, roundOps);
            // prefixes[j] is the state after the first j operations, with the untouched start at
            // 0, so there are 41 entries for 40 operations.
            std::vector<State> prefixes{start};
            for (const Op& op : roundOps) {
                prefixes.push_back(prefixes.back());
                op.apply(prefixes.back());
            }

            // Half the kills at a random time of a whole run (start-up included), half
            // just after a random reported write, with a random few microseconds more.
            const bool byTime = rng() % 2 == 0;
            // The deadline is set before the game is spawned so that start-up can be hit too. The
            // max avoids a modulo by zero.
            const auto killAt = Clock::now() + std::chrono::microseconds(rng() % std::max<long long>(1, runMicros));
            // Draws 0 to 39; the loop waits for more reports than that, so at least one write is
            // reported before such a kill.
            const int afterWrites = int(rng() % kOps);
            const auto extra = std::chrono::microseconds(rng() % 400);
            Child c = spawn(dir, script, errFile);
            bool open = true;
            while (open) {
                if (byTime && Clock::now() >= killAt) break;
                if (!byTime && c.reported > afterWrites) {
                    std::this_thread::sleep_for(extra);
                    break;
                }
                open = c.pump(byTime ? 1 : 50);
            }
            ::kill(c.pid, SIGKILL);
            // A game that has already finished is not waited for until here, so its pid cannot
            // have been reused when the signal is sent.
            const int st = reap(c);
            // A run that ended before its signal is not counted as a kill, but its store is
            // checked all the same.
            if (WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL) ++kills;

            const StoreView after = openStore(dir);
            ASSERT_FALSE(after.movedAside) << "the store was taken for damaged after a kill";
            ASSERT_TRUE(after.persistent);
            ASSERT_EQ(after.errors, 0u);
            int matched = -1;
            // The search starts at the reported count: with 12 reports, prefix 11 would mean a
            // lost write. Later prefixes are fine, because a write can be on disk before its
            // report gets out.
            for (int j = c.reported; j <= kOps && matched < 0; ++j)
                if (prefixes[std::size_t(j)] == after.state) matched = j;
            ASSERT_GE(matched, 0) << c.reported << " writes reported; on disk: " << describe(after.state)
                                  << "\nafter the reported prefix: " << describe(prefixes[std::size_t(c.reported)]);
            if (intOf(after.state, "unlockedlevel") > intOf(start, "unlockedlevel")) ++unlocks;
            for (int v = 1; v <= 6; ++v)
                if (intOf(after.state, "Gun" + std::to_string(v)) > intOf(start, "Gun" + std::to_string(v))) ++purchases;
            // The next round builds on what really survived, including writes that were stored but
            // not reported.
            start = after.state;
        }
    }
    std::printf("kill test: %d kills in %d runs, %d with unlocks, %d purchases, 0 lost writes; a whole run %lld us\n",
                kills, rounds, unlocks, purchases, static_cast<long long>(runMicros));
    // These three guard against a hollow pass, in which too few runs were killed or no unlock or
    // purchase ever reached the disk.
    EXPECT_GE(kills, kKills);
    EXPECT_GT(unlocks, 0);
    EXPECT_GT(purchases, 0);
}

// A disk that takes no more bytes: the game starts, says why it cannot save, still shows
// the saved coins, and the file is left exactly as it was.
TEST_F(KillTest, FullDiskGivesAMessageAndLosesNothing) {
    const fs::path dir = seededDir("full", 1234);
    const State before = openStore(dir).state;
    const fs::path script = root / "full.txt", errFile = root / "full-stderr.txt";
    // The temporary stream closes at the end of the statement, so the script is complete before
    // the game reads it.
    std::ofstream(script) << "create /Probe\nadd /Probe ProgressProbe\ncall /Probe ProgressProbe.Win 0\n"
                             "pref get money\nquit\n";
    // The limit holds for every regular file the game writes, its standard error included, so only
    // the first 1024 bytes of messages can be read back.
    Child c = spawn(dir, script, errFile, Limits{.fileSize = 1024});
    const int status = reap(c);
    const std::string err = readText(errFile);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << err;
    EXPECT_NE(err.find("settings:"), std::string::npos) << err;
    EXPECT_NE(err.find("will not be saved"), std::string::npos) << err;
    // The last line about money decides. It must show 1484, the saved 1234 plus 250 for level 0,
    // although the win cannot be stored.
    bool sawCoins = false;
    for (auto& line : c.lines)
        if (line.find("\"pref\":\"money\"") != std::string::npos)
            sawCoins = line.find(std::to_string(1234 + rewardFor(0))) != std::string::npos;
    EXPECT_TRUE(sawCoins) << "the running game lost the saved coins or the win";
    const StoreView after = openStore(dir);
    EXPECT_FALSE(after.movedAside);
    EXPECT_EQ(after.state, before);
}

// A data folder that cannot be written: as above (permissions do not bind root).
TEST_F(KillTest, ReadOnlyDataFolderGivesAMessageAndLosesNothing) {
    const fs::path dir = seededDir("readonly", 800);
    const State before = openStore(dir).state;
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // Tries the permissions out: if a file can still be created, the folder is not really
    // read-only and the test would prove nothing.
    if (std::ofstream(dir / "probe")) {
        fs::permissions(dir, fs::perms::owner_all);
        GTEST_SKIP() << "permissions are not enforced for this user (root?)";
    }
    const fs::path script = root / "ro.txt", errFile = root / "ro-stderr.txt";
    std::ofstream(script) << "create /Probe\nadd /Probe ProgressProbe\ncall /Probe ProgressProbe.Buy 1\n"
                             "pref get money\nquit\n";
    Child c = spawn(dir, script, errFile);
    const int status = reap(c);
    // Write access comes back before the first ASSERT, which may leave the test early; TearDown
    // needs it to delete the folder.
    fs::permissions(dir, fs::perms::owner_all);
    const std::string err = readText(errFile);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << err;
    EXPECT_NE(err.find("not writable"), std::string::npos) << err;
    const StoreView after = openStore(dir);
    EXPECT_FALSE(after.movedAside);
    // Vehicle 1 costs 550 and the purse holds 800, so the purchase is affordable and an unchanged
    // state shows that none of it was written.
    EXPECT_EQ(after.state, before);
}
