// reserve_std_descriptors in this process, with descriptors 0..2 closed. A
// child started without standard handles cannot show this path under Wine:
// its C runtime keeps 0..2 taken, so a later file gets 3 with or without the
// reservation; here the descriptors are truly free.
#include "host/host_state.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

TEST(StdDescriptors, ClosedDescriptorsAreHeldByTheExecutable)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    struct _stat exe = {};
    ASSERT_EQ(_stat(path, &exe), 0);

    int saved[3];
    for (int fd = 0; fd < 3; ++fd)
        saved[fd] = _dup(fd);
    for (int fd = 0; fd < 3; ++fd)
        _close(fd);

    reserve_std_descriptors();
    bool held[3];
    for (int fd = 0; fd < 3; ++fd) {
        struct _stat st = {};
        held[fd] = _fstat(fd, &st) == 0 && st.st_size == exe.st_size;
    }
    int fresh = _open(path, _O_RDONLY | _O_BINARY);

    for (int fd = 0; fd < 3; ++fd)
        if (saved[fd] >= 0)
            _dup2(saved[fd], fd);
    for (int fd = 0; fd < 3; ++fd)
        EXPECT_TRUE(held[fd]) << fd;
    EXPECT_GT(fresh, 2);
}

} // namespace
