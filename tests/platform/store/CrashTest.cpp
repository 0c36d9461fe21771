// A real child process writes a burst and is killed with SIGKILL; every write it reported
// as returned must be there afterwards.
#include "platform/store/StoreFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

using namespace furrow;
using furrow::test::StoreTest;

namespace {

constexpr int kKeys = 5000;
constexpr int kLimit = 1000000;  // the child stops here if never killed

// Child: k<i> = i for the first kKeys indices, then only the counter; every tenth index
// also writes a pair in one transaction. Index i goes down the pipe once its writes returned.
[[noreturn]] void runChild(const std::filesystem::path& file, int out) {
    log::setEchoToStderr(false);
    SettingsStore s(file);
    if (!s.persistent()) ::_exit(2);
    for (int i = 0; i < kLimit; ++i) {
        if (i < kKeys) s.setInt("k" + std::to_string(i), i);
        s.setInt("counter", i);
        if (i % 10 == 0) s.transaction([&] {
            s.setInt("pairA", i);
            s.setString("pairB", std::to_string(i));
        });
        if (::write(out, &i, sizeof i) != sizeof i) ::_exit(3);
    }
    ::_exit(0);
}

}  // namespace

TEST_F(StoreTest, KilledWriterLosesNoReturnedWrite) {
    // Kill moments: at once, early, mid-burst, near the end of the keys, after them.
    for (int killAfter : {1, 300, 2000, 4990, 6000}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " reports");
        const auto path = dir / ("round" + std::to_string(killAfter)) / SettingsStore::kFileName;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ::fcntl(fds[1], F_SETPIPE_SZ, 4096);  // keep the child close behind the reader
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            runChild(path, fds[1]);
        }
        ::close(fds[1]);

        std::vector<int> reported;
        int index = 0;
        bool killed = false;
        while (::read(fds[0], &index, sizeof index) == sizeof index) {
            reported.push_back(index);
            if (!killed && int(reported.size()) >= killAfter) {
                ::kill(child, SIGKILL);
                killed = true;
            }
        }
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        ASSERT_FALSE(reported.empty());

        log::clearCapture();
        SettingsStore s(path);
        EXPECT_FALSE(s.movedAside());
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(log::count(log::Level::Error), 0u);
        for (int i : reported) {
            if (i >= kKeys) break;
            ASSERT_EQ(s.getInt("k" + std::to_string(i), -1), i);
        }
        EXPECT_GE(s.getInt("counter", -1), reported.back());
        // The pair is written together or not at all, even when the kill lands between.
        EXPECT_EQ(std::to_string(s.getInt("pairA", -1)), s.getString("pairB", "-1"));
        EXPECT_GE(s.getInt("pairA", -1), reported.back() / 10 * 10);
    }
}
