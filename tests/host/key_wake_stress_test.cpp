// Key wakes under load: a helper thread posts typed characters to the real
// window in short bursts while the application thread takes them with
// get_key, so that the GUI loop queues keys at the moment the application
// hands back a key wake. A key whose wake is lost leaves get_key blocked with
// a code in the queue; a watchdog turns that stall into a failure that shows
// the wake counters, and rescues the reader so that the test ends.
#include "host/host_state.h"
#include "tests/harness/loop_input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr int BURSTS = 20000;
constexpr int LONGEST_BURST = 8;
// Far longer than any key takes through the loop, even on a loaded machine.
constexpr DWORD STALL_MS = 3000;

int expected_code(int index)
{
    return 'a' + index % 26;
}

struct stall_report {
    uint32_t wakes_posted, wakes_taken;
    int write_index, read_index;
};

std::string describe(const stall_report& r, int keys_taken)
{
    return "stalled after " + std::to_string(keys_taken) + " keys: key_wakes_posted " +
           std::to_string(r.wakes_posted) + ", key_wakes_taken " + std::to_string(r.wakes_taken) +
           ", write index " + std::to_string(r.write_index) + ", read index " +
           std::to_string(r.read_index);
}

TEST(KeyWakes, BurstsOfKeysWhileTheApplicationTakesThemNeverStall)
{
    int total = 0;
    for (int b = 0; b < BURSTS; ++b)
        total += 2 + b % (LONGEST_BURST - 1);
    // Written by the reader (the application thread); read by the others.
    std::atomic<int> taken{0};
    // Written by the watchdog before it rescues the reader.
    std::atomic<bool> stalled{false};
    stall_report report = {};
    DWORD app_thread = GetCurrentThreadId();

    std::thread poster([&] {
        int posted = 0;
        for (int b = 0; b < BURSTS && !stalled.load(); ++b) {
            // Each burst starts once the previous one is taken, so that the
            // reader is about to wait, or waiting, when the first key comes.
            while (taken.load() < posted && !stalled.load())
                Sleep(0);
            int length = 2 + b % (LONGEST_BURST - 1);
            for (int i = 0; i < length; ++i)
                post_to_window(WM_CHAR, static_cast<WPARAM>(expected_code(posted + i)), 1);
            posted += length;
        }
    });
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        int last = -1;
        DWORD since = GetTickCount();
        while (!done.load()) {
            Sleep(50);
            int now = taken.load();
            if (now != last) {
                last = now;
                since = GetTickCount();
                continue;
            }
            if (GetTickCount() - since < STALL_MS)
                continue;
            report = {key_wakes_posted.load(), key_wakes_taken.load(),
                      key_queue.write_index.load(), key_queue.read_index.load()};
            stalled.store(true);
            // The reader may wait on an empty queue or on one whose wake was
            // lost: give it a code and a wake of its own.
            post_to_window(WM_CHAR, '!', 1);
            while (!key_available())
                Sleep(1);
            PostThreadMessageA(app_thread, WAKE_KEY, 0, 0);
            return;
        }
    });

    DWORD start = GetTickCount();
    int wrong = 0;
    for (int i = 0; i < total && !stalled.load(); ++i) {
        int code = get_key();
        if (!stalled.load() && code != expected_code(i) && wrong++ == 0)
            ADD_FAILURE() << "key " << i << " is " << code << ", expected " << expected_code(i);
        taken.store(i + 1);
    }
    DWORD elapsed = GetTickCount() - start;
    done.store(true);
    poster.join();
    watchdog.join();
    if (stalled.load())
        ADD_FAILURE() << describe(report, taken.load()) << " (" << elapsed << " ms)";
    std::printf("%d bursts, %d keys in %lu ms\n", BURSTS, taken.load(),
                static_cast<unsigned long>(elapsed));
    EXPECT_EQ(wrong, 0);
}

} // namespace
