// An ordered index of property pointers keyed by (category, name), ordered by
// category first. The index holds pointers only and never frees them.
#pragma once

#include "contracts/kvx/KVXExport.h"
#include "contracts/kvx/KVXString.h"
#include "contracts/kvx/KVXToolkitMemory.h"

namespace KVXToolkit {
class KVXProperty;
} // namespace KVXToolkit

namespace KVXCore {

class KVXChainedSkipList {
public:
    // Walks the entries in key order over the live index: changing the index
    // while an iterator is in use leaves that iterator undefined. Made by
    // iterate(); the caller deletes it.
    class Iterator : public _KVXToolkitMemory {
    public:
        KVXCORE_API ~Iterator();
        Iterator(const Iterator&) = delete;
        Iterator& operator=(const Iterator&) = delete;

        KVXCORE_API bool valid() const;
        KVXCORE_API void next();
        // The current entry's property pointer; only while valid().
        KVXCORE_API KVXToolkit::KVXProperty* value() const;

    private:
        struct Position;
        explicit Iterator(Position* position);
        friend class KVXChainedSkipList;

        Position* position_;
    };

    KVXCORE_API KVXChainedSkipList();
    KVXCORE_API ~KVXChainedSkipList();
    KVXChainedSkipList(const KVXChainedSkipList&) = delete;
    KVXChainedSkipList& operator=(const KVXChainedSkipList&) = delete;

    // Gives true if the key was new and the entry is added. For a key already
    // present it gives false, and the entry's value becomes value only if
    // replace is true.
    KVXCORE_API bool insert(const KVXString& category, const KVXString& name, KVXToolkit::KVXProperty* value,
                            bool replace);

    // The value under the key, or null.
    KVXCORE_API KVXToolkit::KVXProperty* find(const KVXString& category, const KVXString& name) const;

    // Gives whether there was an entry under the key.
    KVXCORE_API bool erase(const KVXString& category, const KVXString& name);

    KVXCORE_API unsigned size() const;

    // A new iterator over the entries of category, or over every entry when
    // category is empty.
    KVXCORE_API Iterator* iterate(const KVXString& category) const;

private:
    struct Entries;

    Entries* entries_;
};

} // namespace KVXCore
