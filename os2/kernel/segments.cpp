// DosAllocSeg and its companions (free, resize, size, lock), and the selector-to-pointer step behind MAKEP.
#include "machine.h"

#include "os2.h"

#include <cstdlib>
#include <cstring>

namespace os2 {

// Keeps heap blocks in a fixed table of slots and names them by selector; the Dos functions below
// check their arguments and pass on to it. A slot is in use exactly while its pv is not null.
// Changes are made under mutex_, but Pointer reads pv without it, so Alloc and Realloc store pv
// last, once the memory is ready. The destructor takes no lock: no other thread may use the table
// by then.
SegmentTable::~SegmentTable()
{
    for (auto &slot : slots_)
        std::free(slot.pv.load());
}

USHORT SegmentTable::Alloc(size_t cb, USHORT fsAlloc, SEL &sel)
{
    std::lock_guard lock(mutex_);
    // Slot 0 stays empty so that no selector is 0 or 7.
    for (size_t i = 1; i < kSlots; ++i) {
        Slot &slot = slots_[i];
        // Relaxed is enough here, since slots change only under the mutex held now.
        if (slot.pv.load(std::memory_order_relaxed) != nullptr)
            continue;
        void *pv = std::calloc(1, cb);
        if (pv == nullptr)
            return ERROR_NOT_ENOUGH_MEMORY;
        slot.cb = cb;
        slot.fsAlloc = fsAlloc;
        slot.pv.store(pv, std::memory_order_release);
        // Slot 1 gives 1 << 3 | 7 = 15, and the last slot, 8191, gives 65535, which just fits 16
        // bits.
        sel = SelectorOf(i);
        return NO_ERROR;
    }
    return ERROR_NOT_ENOUGH_MEMORY;
}

SegmentTable::Slot *SegmentTable::Find(SEL sel)
{
    // SlotOf answers 0 for a selector whose low three bits are not all set, such as 8. As slot 0
    // is never filled, 0 can stand for "no slot". A 16-bit selector shifted by 3 cannot pass 8191,
    // so the index stays in range.
    size_t i = SlotOf(sel);
    if (i == 0 || slots_[i].pv.load(std::memory_order_relaxed) == nullptr)
        return nullptr;
    return &slots_[i];
}

USHORT SegmentTable::Free(SEL sel)
{
    std::lock_guard lock(mutex_);
    Slot *slot = Find(sel);
    if (slot == nullptr)
        return ERROR_ACCESS_DENIED;
    // pv is cleared before the memory goes, which also makes the slot free for Alloc. Pointers
    // taken earlier dangle from here on. cb and fsAlloc keep old values until Alloc overwrites
    // them.
    std::free(slot->pv.exchange(nullptr));
    return NO_ERROR;
}

USHORT SegmentTable::Realloc(SEL sel, size_t cb)
{
    std::lock_guard lock(mutex_);
    Slot *slot = Find(sel);
    if (slot == nullptr)
        return ERROR_ACCESS_DENIED;
    // Others may hold a shared segment at its old size, so it may not shrink under them.
    if ((slot->fsAlloc & (SEG_GIVEABLE | SEG_GETTABLE)) && cb < slot->cb)
        return ERROR_ACCESS_DENIED;
    void *pvOld = slot->pv.load(std::memory_order_relaxed);
    // On failure realloc leaves the old block alone, so the segment keeps its memory and size.
    void *pv = std::realloc(pvOld, cb);
    if (pv == nullptr)
        return ERROR_NOT_ENOUGH_MEMORY;
    // realloc does not clear what it adds. Growing from 100 to 300 bytes zeroes bytes 100 to 299,
    // which needs the old slot->cb, so that is updated afterwards.
    if (cb > slot->cb)
        std::memset(static_cast<BYTE *>(pv) + slot->cb, 0, cb - slot->cb);
    slot->cb = cb;
    slot->pv.store(pv, std::memory_order_release);
    return NO_ERROR;
}

USHORT SegmentTable::Size(SEL sel, ULONG &cb)
{
    std::lock_guard lock(mutex_);
    Slot *slot = Find(sel);
    if (slot == nullptr)
        return ERROR_ACCESS_DENIED;
    cb = static_cast<ULONG>(slot->cb);
    return NO_ERROR;
}

USHORT SegmentTable::Check(SEL sel)
{
    std::lock_guard lock(mutex_);
    return Find(sel) == nullptr ? ERROR_ACCESS_DENIED : NO_ERROR;
}

void *SegmentTable::Pointer(SEL sel) const
{
    size_t i = SlotOf(sel);
    // The acquire pairs with the release stores, so a thread that sees the pointer also sees the
    // zeroed memory behind it. A free slot gives null as well.
    return i == 0 ? nullptr : slots_[i].pv.load(std::memory_order_acquire);
}

}  // namespace os2

using namespace os2;

namespace {

// 65536 does not fit a USHORT, so 0 stands for it. This also keeps a size of 0 from reaching
// calloc or realloc.
size_t SegmentBytes(USHORT usSize) { return usSize == 0 ? 65536 : usSize; }

}  // namespace

extern "C" {

USHORT APIENTRY DosAllocSeg(USHORT usSize, PSEL psel, USHORT fsAlloc)
{
    // Flags other than these three are refused, not ignored.
    if (psel == nullptr || (fsAlloc & ~(SEG_GIVEABLE | SEG_GETTABLE | SEG_DISCARDABLE)))
        return ERROR_INVALID_PARAMETER;
    return Machine::Get().segments().Alloc(SegmentBytes(usSize), fsAlloc, *psel);
}

USHORT APIENTRY DosFreeSeg(SEL sel) { return Machine::Get().segments().Free(sel); }

USHORT APIENTRY DosReallocSeg(USHORT usNewSize, SEL sel)
{
    return Machine::Get().segments().Realloc(sel, SegmentBytes(usNewSize));
}

USHORT APIENTRY DosSizeSeg(SEL sel, PULONG pulSize)
{
    if (pulSize == nullptr)
        return ERROR_INVALID_PARAMETER;
    return Machine::Get().segments().Size(sel, *pulSize);
}

// Segments are never discarded here, so locking only checks the selector.
USHORT APIENTRY DosLockSeg(SEL sel) { return Machine::Get().segments().Check(sel); }

// No lock count is kept, so an unlock without a lock before it succeeds for any allocated
// selector.
USHORT APIENTRY DosUnlockSeg(SEL sel) { return Machine::Get().segments().Check(sel); }

PVOID APIENTRY Os2SelectorToPointer(SEL sel) { return Machine::Get().segments().Pointer(sel); }
}
