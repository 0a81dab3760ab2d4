/*
 * Stores property pointers in a sorted map keyed by category and then name, so that the entries of
 * one category lie side by side. Lookups build the same pair key, and iterate hands out a walker
 * over either one category's run or the whole map. The pointers are borrowed: erasing an entry or
 * destroying the list frees no property.
 */
#include "contracts/kvx/KVXChainedSkipList.h"

#include <map>
#include <memory>
#include <utility>

namespace KVXCore {

namespace {

using Key = std::pair<KVXString, KVXString>;
using Map = std::map<Key, KVXToolkit::KVXProperty*>;

} // namespace

struct KVXChainedSkipList::Entries {
    Map map;
};

// Holds live map iterators, not a copy: erasing the entry at current, or the one at end,
// invalidates the walk, while insertions do not.
struct KVXChainedSkipList::Iterator::Position {
    Map::const_iterator current;
    Map::const_iterator end;
};

KVXChainedSkipList::Iterator::Iterator(Position* position) : position_(position)
{
}

KVXChainedSkipList::Iterator::~Iterator()
{
    delete position_;
}

bool KVXChainedSkipList::Iterator::valid() const
{
    return position_->current != position_->end;
}

// Call this and value only while valid() is true, as neither checks for the end.
void KVXChainedSkipList::Iterator::next()
{
    ++position_->current;
}

KVXToolkit::KVXProperty* KVXChainedSkipList::Iterator::value() const
{
    return position_->current->second;
}

KVXChainedSkipList::KVXChainedSkipList() : entries_(new Entries)
{
}

KVXChainedSkipList::~KVXChainedSkipList()
{
    delete entries_;
}

// Gives true only for a new key. An existing key gives false even when replace stores the new
// pointer over the old one.
bool KVXChainedSkipList::insert(const KVXString& category, const KVXString& name, KVXToolkit::KVXProperty* value,
                                bool replace)
{
    const auto [entry, added] = entries_->map.try_emplace(Key(category, name), value);
    if (!added && replace) {
        entry->second = value;
    }
    return added;
}

// Null means an absent key or a key stored with a null pointer.
KVXToolkit::KVXProperty* KVXChainedSkipList::find(const KVXString& category, const KVXString& name) const
{
    const auto entry = entries_->map.find(Key(category, name));
    return entry == entries_->map.end() ? nullptr : entry->second;
}

bool KVXChainedSkipList::erase(const KVXString& category, const KVXString& name)
{
    return entries_->map.erase(Key(category, name)) != 0;
}

unsigned KVXChainedSkipList::size() const
{
    return static_cast<unsigned>(entries_->map.size());
}

KVXChainedSkipList::Iterator* KVXChainedSkipList::iterate(const KVXString& category) const
{
    const Map& map = entries_->map;
    Map::const_iterator first = map.begin();
    Map::const_iterator last = map.end();
    if (category.chars() != 0) {
        // Keys order by category first, and within it the empty name first.
        first = map.lower_bound(Key(category, KVXString()));
        last = first;
        // With keys (a,x), (b,y), (b,z), (c,x), category b starts at (b,y) and stops at (c,x),
        // which is excluded.
        while (last != map.end() && last->first.first == category) {
            ++last;
        }
    }
    auto position = std::make_unique<Iterator::Position>(Iterator::Position{first, last});
    Iterator* const iterator = new Iterator(position.get());
    // Released only after the iterator has taken the pointer, so a failed allocation of the
    // iterator does not leak the position.
    position.release();
    return iterator;
}

} // namespace KVXCore
