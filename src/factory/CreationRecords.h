// The instances that the factory's undoable creations made, by the helper's undo
// record of each. Undoing a creation deletes its instance without naming it, so
// the factory looks it up here to have the metadata objects bound to it let go
// of it. An entry goes when its creation is undone or its instance is deleted
// through the factory; after that the helper may give the record's address, or
// the instance's, to a new creation.
#pragma once

#include <unordered_map>

class TypedInstance;

namespace tessel {

class CreationRecords {
public:
    // Throws std::bad_alloc; a record given again names its new instance.
    void remember(void* undoRecord, TypedInstance* instance);
    // The instance of an undo record, or null.
    TypedInstance* instanceOf(void* undoRecord) const;
    void forgetRecord(void* undoRecord) noexcept;
    void forgetInstance(TypedInstance* instance) noexcept;

private:
    std::unordered_map<void*, TypedInstance*> instances;
    std::unordered_map<TypedInstance*, void*> records;
};

} // namespace tessel
