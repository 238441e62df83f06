// DosAllocSeg, DosFreeSeg and the selector-to-pointer step behind MAKEP.
#include "machine.h"

#include "os2.h"

#include <cstdlib>

namespace os2 {

SegmentTable::~SegmentTable()
{
    for (auto &slot : slots_)
        std::free(slot.load());
}

USHORT SegmentTable::Alloc(size_t cb, SEL &sel)
{
    std::lock_guard lock(mutex_);
    // Slot 0 stays empty so that no selector is 0 or 7.
    for (size_t i = 1; i < kSlots; ++i) {
        if (slots_[i].load(std::memory_order_relaxed) != nullptr)
            continue;
        void *pv = std::calloc(1, cb);
        if (pv == nullptr)
            return ERROR_NOT_ENOUGH_MEMORY;
        slots_[i].store(pv, std::memory_order_release);
        sel = SelectorOf(i);
        return NO_ERROR;
    }
    return ERROR_NOT_ENOUGH_MEMORY;
}

USHORT SegmentTable::Free(SEL sel)
{
    std::lock_guard lock(mutex_);
    size_t i = SlotOf(sel);
    void *pv = i == 0 ? nullptr : slots_[i].exchange(nullptr);
    if (pv == nullptr)
        return ERROR_ACCESS_DENIED;
    std::free(pv);
    return NO_ERROR;
}

void *SegmentTable::Pointer(SEL sel) const
{
    size_t i = SlotOf(sel);
    return i == 0 ? nullptr : slots_[i].load(std::memory_order_acquire);
}

}  // namespace os2

using namespace os2;

extern "C" {

USHORT APIENTRY DosAllocSeg(USHORT usSize, PSEL psel, USHORT fsAlloc)
{
    if (psel == nullptr || (fsAlloc & ~(SEG_GIVEABLE | SEG_GETTABLE | SEG_DISCARDABLE)))
        return ERROR_INVALID_PARAMETER;
    return Machine::Get().segments().Alloc(usSize == 0 ? 65536 : usSize, *psel);
}

USHORT APIENTRY DosFreeSeg(SEL sel) { return Machine::Get().segments().Free(sel); }

PVOID APIENTRY Os2SelectorToPointer(SEL sel) { return Machine::Get().segments().Pointer(sel); }
}
