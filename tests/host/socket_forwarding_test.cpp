// Forwarding of socket messages by the GUI loop to the thread that owns the
// socket-message slot, and its retry when the post fails.
#include "host/zerud32_net.h"
#include "net/net_host.h"
#include "support/support.h"
#include "tests/harness/loop_input.h"
#include "tests/harness/text_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<uint32_t> owners[socket_slot_count];

TEST(SocketForwarding, BeforeTheTableExistsTheMessageIsIgnored)
{
    post_to_window(SOCKET_MESSAGE_BASE + 3, 0, 0x10);
    codes_before_marker();
    EXPECT_EQ(count_pending(WAKE_SOCKET), 0);
}

TEST(SocketForwarding, EventsReachTheSlotOwnerOnly)
{
    // The last message slot of the table, and the message just past it.
    constexpr int LAST_SLOT = 543;
    static_assert(LAST_SLOT == socket_slot_count - 1);
    struct forward_case {
        int message_slot;
        bool owned;
    };
    const forward_case cases[] = {{7, true}, {8, false}, {LAST_SLOT, true}, {LAST_SLOT + 1, false}};
    slot_owner_threads.store(owners);
    // One message slot at a time: waiting for the marker puts unwanted wakes back as one.
    for (const forward_case& c : cases) {
        if (c.owned)
            owners[c.message_slot].store(GetCurrentThreadId());
        post_to_window(SOCKET_MESSAGE_BASE + static_cast<UINT>(c.message_slot), 0, 0x10);
        codes_before_marker();
        EXPECT_EQ(count_pending(WAKE_SOCKET), c.owned ? 1 : 0) << c.message_slot;
        if (c.owned)
            wait_for_input(WAIT_SOCKET, 0);
        EXPECT_EQ(count_pending(WAKE_SOCKET), 0) << c.message_slot;
    }
}

TEST(SocketForwarding, FailingPostIsRetriedUntilTheOwnerIsCleared)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + "veldra_forward.log";
    std::string backup = path + ".bak";
    ASSERT_EQ(log_open(path.c_str(), backup.c_str(), 1 << 20, 0, 0, 0), 1);

    // The id of a thread that has ended: every post to it fails.
    DWORD gone = 0;
    std::thread([&gone] { gone = GetCurrentThreadId(); }).join();
    slot_owner_threads.store(owners);
    owners[12].store(gone);
    post_to_window(SOCKET_MESSAGE_BASE + 12, 0, 0x0010);

    DWORD start = GetTickCount();
    while (text_file_lines(path).size() < 100 && GetTickCount() - start < 10000)
        Sleep(20);
    Sleep(200);
    std::vector<std::string> lines = text_file_lines(path);
    ASSERT_EQ(lines.size(), 100u) << "at most 100 failures are logged for one message";
    std::string expected_start = "error: zerud32 : socket event 0x0010 on slot 12 ThreadId " +
                                 std::to_string(gone) + " - PostThreadMessage() returned ";
    EXPECT_EQ(lines.front().rfind(expected_start, 0), 0u) << lines.front();
    EXPECT_EQ(lines.back(), lines.front());

    // Clearing the owner lets the GUI thread leave the retry.
    owners[12].store(0);
    EXPECT_TRUE(codes_before_marker().empty());
    lines = text_file_lines(path);
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines.back(), "error: zerud32 : leaving loop");
    log_close();
    DeleteFileA(path.c_str());
}

} // namespace
