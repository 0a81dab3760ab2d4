#include "metadata/MarkupRecord.h"

#include <atomic>
#include <mutex>

namespace tessel::record {

using KVXCore::KVXString;

namespace {

// Toolkit texts live in toolkit memory: they are freed by the detach sequence
// before it unloads the toolkit, and never by a static destructor: at process
// exit the C run time's exit handlers would free them into a toolkit that may
// be detached already, taking a lock that a killed thread may hold.
struct RecordTexts {
    KVXString plainCategory{L""};
    KVXString hiddenCategory{kHiddenCategory};
    KVXString stringType{kStringType};
    KVXString timeInstantType{kTimeInstantType};
};

std::mutex textsLock;
// Made under the lock and read without it once made: every record write asks for the texts.
std::atomic<RecordTexts*> texts = nullptr;

const RecordTexts& recordTexts()
{
    if (const RecordTexts* made = texts.load(std::memory_order_acquire)) {
        return *made;
    }
    const std::lock_guard guard(textsLock);
    if (!texts.load(std::memory_order_relaxed)) {
        texts.store(new RecordTexts, std::memory_order_release);
    }
    return *texts.load(std::memory_order_relaxed);
}

// Whether a property's category is the one of the record's category: "hidden", or the empty
// text (no character at all).
bool isCategory(const KVXString& category, Category recordCategory)
{
    return recordCategory == Category::Hidden ? category == kHiddenCategory : category.chars() == 0;
}

} // namespace

const KVXString& categoryText(Category category)
{
    const RecordTexts& made = recordTexts();
    return category == Category::Hidden ? made.hiddenCategory : made.plainCategory;
}

const KVXString& typeText(ValueType type)
{
    const RecordTexts& made = recordTexts();
    return type == ValueType::TimeInstant ? made.timeInstantType : made.stringType;
}

void releaseTexts()
{
    const std::lock_guard guard(textsLock);
    delete texts.exchange(nullptr, std::memory_order_acq_rel);
}

const KVXString& categoryOfName(const wchar_t* name)
{
    return categoryText(name && name[0] == L'_' ? Category::Hidden : Category::Plain);
}

bool isRecordProperty(const KVXString& name, const KVXString& category)
{
    if (category == kMarkupCategory) {
        return true;
    }
    for (const Field& field : kFields) {
        if (field.listed && name == field.property->name && isCategory(category, field.property->category)) {
            return true;
        }
    }
    return false;
}

} // namespace tessel::record
