// Memory segments by 16-bit selector, as DosAllocSeg hands them out.
#pragma once

#include "os2_types.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace os2 {

class SegmentTable {
public:
    SegmentTable() = default;
    ~SegmentTable();
    SegmentTable(const SegmentTable &) = delete;
    SegmentTable &operator=(const SegmentTable &) = delete;

    // A zero-filled segment of cb bytes (1 to 65536). ERROR_NOT_ENOUGH_MEMORY when none is left.
    USHORT Alloc(size_t cb, USHORT fsAlloc, SEL &sel);
    USHORT Free(SEL sel);
    // New size, contents kept up to the smaller size, new bytes zero; the selector stays but its
    // memory may move, so a pointer taken before is stale. Shared segments only grow.
    USHORT Realloc(SEL sel, size_t cb);
    USHORT Size(SEL sel, ULONG &cb);
    // The selector names a segment: ERROR_ACCESS_DENIED when it does not.
    USHORT Check(SEL sel);
    // The memory of a selector, or null; safe from any thread without a lock.
    void *Pointer(SEL sel) const;

private:
    // Selectors look like those of a local descriptor table: index, table bit, ring 3.
    static constexpr size_t kSlots = 8192;
    static SEL SelectorOf(size_t i) { return static_cast<SEL>(i << 3 | 7); }
    static size_t SlotOf(SEL sel) { return (sel & 7) == 7 ? sel >> 3 : 0; }

    struct Slot {
        std::atomic<void *> pv{nullptr};
        size_t cb = 0;        // under mutex_
        USHORT fsAlloc = 0;  // under mutex_
    };
    // The slot of an allocated selector, or null; called with mutex_ held.
    Slot *Find(SEL sel);

    std::mutex mutex_;
    std::array<Slot, kSlots> slots_{};
};

}  // namespace os2
