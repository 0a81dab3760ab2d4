/*
 * Keeps two maps that mirror each other, so a pair can be found and removed from either side.
 * Every change must touch both.
 */
#include "factory/CreationRecords.h"

namespace tessel {

void CreationRecords::remember(void* undoRecord, TypedInstance* instance)
{
    // emplace keeps an existing entry, so old pairs go first: after (R, A), remembering (R, B)
    // would otherwise still answer A for R.
    forgetRecord(undoRecord);
    forgetInstance(instance);
    records.emplace(instance, undoRecord);
    try {
        instances.emplace(undoRecord, instance);
    } catch (...) {
        // Takes back the half-made pair; pairs dropped above stay dropped.
        records.erase(instance);
        throw;
    }
}

TypedInstance* CreationRecords::instanceOf(void* undoRecord) const
{
    const auto found = instances.find(undoRecord);
    return found == instances.end() ? nullptr : found->second;
}

void CreationRecords::forgetRecord(void* undoRecord) noexcept
{
    if (const auto found = instances.find(undoRecord); found != instances.end()) {
        // The mirror entry goes first, while the iterator can still be read.
        records.erase(found->second);
        instances.erase(found);
    }
}

void CreationRecords::forgetInstance(TypedInstance* instance) noexcept
{
    if (const auto found = records.find(instance); found != records.end()) {
        instances.erase(found->second);
        records.erase(found);
    }
}

} // namespace tessel
