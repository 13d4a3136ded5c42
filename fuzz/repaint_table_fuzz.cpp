// Fuzz target: the repaint-request table, against a model of the rule of its
// own and the guarantee it exists for: after every request, each rectangle
// requested so far lies inside a stored one, the table never holds more than
// 32, and no stored rectangle ever shrinks.
//
// Input: one request per 5 bytes (small coordinates, so that requests nest
// and overlap often), or, after a byte with its top bit set, per 16 bytes of
// raw 32-bit coordinates.
#include "fuzz/fuzz_check.h"
#include "win/form_rules.h"
#include "win/model.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool inside(const repaint_rect& r, const repaint_rect& s)
{
    return r.left >= s.left && r.top >= s.top && r.right <= s.right && r.bottom <= s.bottom;
}

bool same(const repaint_rect& a, const repaint_rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void model_request(std::vector<repaint_rect>& table, const repaint_rect& r)
{
    std::size_t best = 0;
    int best_count = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const repaint_rect& s = table[i];
        int count = 0;
        count += r.left >= s.left ? 1 : 0;
        count += r.top >= s.top ? 1 : 0;
        count += r.bottom <= s.bottom ? 1 : 0;
        count += r.right <= s.right ? 1 : 0;
        if (count == 4)
            return;
        if (count > best_count) {
            best_count = count;
            best = i;
        }
    }
    if (table.size() < REPAINT_TABLE_SIZE) {
        table.push_back(r);
        return;
    }
    repaint_rect& s = table[best];
    s.left = r.left < s.left ? r.left : s.left;
    s.top = r.top < s.top ? r.top : s.top;
    s.right = r.right > s.right ? r.right : s.right;
    s.bottom = r.bottom > s.bottom ? r.bottom : s.bottom;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    repaint_rect rects[REPAINT_TABLE_SIZE];
    std::memset(rects, 0x5a, sizeof rects);
    int32_t count = 0;
    std::vector<repaint_rect> model;
    std::vector<repaint_rect> requested;

    // Enough requests to fill the table several times over.
    constexpr std::size_t REQUESTS_MAX = 200;
    std::size_t pos = 0;
    while (pos < size && requested.size() < REQUESTS_MAX) {
        repaint_rect r;
        if ((data[pos] & 0x80) != 0 && size - pos > 16) {
            int32_t v[4];
            std::memcpy(v, data + pos + 1, sizeof v);
            r = {v[0], v[1], v[2], v[3]};
            pos += 17;
        } else if (size - pos >= 5) {
            int32_t left = data[pos + 1] % 64, top = data[pos + 2] % 64;
            r = {left, top, left + data[pos + 3] % 40, top + data[pos + 4] % 40};
            pos += 5;
        } else {
            break;
        }
        std::vector<repaint_rect> before(rects, rects + count);
        add_repaint_rect(rects, &count, r);
        model_request(model, r);
        requested.push_back(r);

        REQUIRE(count >= 0 && count <= REPAINT_TABLE_SIZE);
        REQUIRE(static_cast<std::size_t>(count) == model.size());
        for (int32_t i = 0; i < count; ++i)
            REQUIRE(same(rects[i], model[static_cast<std::size_t>(i)]));
        for (std::size_t i = 0; i < before.size(); ++i)
            REQUIRE(inside(before[i], rects[i]));
        for (const repaint_rect& q : requested) {
            bool covered = false;
            for (int32_t i = 0; i < count && !covered; ++i)
                covered = inside(q, rects[i]);
            REQUIRE(covered);
        }
    }
    return 0;
}
