/*
 * An ordered list of borrowed property pointers: removing an entry or destroying the list deletes
 * no property. Nulls and duplicates are accepted, so callers that need distinct entries must check
 * first.
 */
#include "contracts/kvx/KVXPropertyList.h"

#include <algorithm>
#include <vector>

namespace KVXToolkit {

struct KVXPropertyList::Items {
    std::vector<KVXProperty*> pointers;
};

KVXPropertyList::KVXPropertyList() : items_(new Items)
{
}

KVXPropertyList::~KVXPropertyList()
{
    delete items_;
}

void KVXPropertyList::append(KVXProperty* property)
{
    items_->pointers.push_back(property);
}

unsigned KVXPropertyList::size() const
{
    return static_cast<unsigned>(items_->pointers.size());
}

// An index past the end throws std::out_of_range, here and in replace.
KVXProperty* KVXPropertyList::at(unsigned index) const
{
    return items_->pointers.at(index);
}

void KVXPropertyList::replace(unsigned index, KVXProperty* property)
{
    items_->pointers.at(index) = property;
}

// Ignores an index past the end. Later entries move down by one: removing 0 from A, B, C puts B at
// 0.
void KVXPropertyList::removeAt(unsigned index)
{
    std::vector<KVXProperty*>& pointers = items_->pointers;
    if (index < pointers.size()) {
        pointers.erase(pointers.begin() + index);
    }
}

// Compares addresses, not names or values, and gives the first match or -1, so test the result
// before converting it to unsigned.
int KVXPropertyList::indexOf(const KVXProperty* property) const
{
    const std::vector<KVXProperty*>& pointers = items_->pointers;
    const auto entry = std::find(pointers.begin(), pointers.end(), property);
    return entry == pointers.end() ? -1 : static_cast<int>(entry - pointers.begin());
}

} // namespace KVXToolkit
