#include "metadata/MarkupRecord.h"

#include "com/NoDestructor.h"

#include <atomic>
#include <mutex>

namespace tessel::record {

using KVXCore::KVXString;

namespace {

// Toolkit texts live in toolkit memory: they are freed by the detach sequence
// before it unloads the toolkit, and never at exit, when they would be freed
// into a toolkit that may be detached already, taking a lock that a killed
// thread may hold.
struct RecordTexts {
    KVXString plainCategory{L""};
    KVXString hiddenCategory{kHiddenCategory};
    KVXString stringType{kStringType};
    KVXString timeInstantType{kTimeInstantType};
};

struct MadeTexts {
    std::mutex lock;
    // Made under the lock and read without it once made: every record write asks for the texts.
    std::atomic<RecordTexts*> texts = nullptr;
};

MadeTexts& madeTexts()
{
    static NoDestructor<MadeTexts> made;
    return *made;
}

const RecordTexts& recordTexts()
{
    MadeTexts& made = madeTexts();
    if (const RecordTexts* texts = made.texts.load(std::memory_order_acquire)) {
        return *texts;
    }
    const std::lock_guard guard(made.lock);
    if (!made.texts.load(std::memory_order_relaxed)) {
        made.texts.store(new RecordTexts, std::memory_order_release);
    }
    return *made.texts.load(std::memory_order_relaxed);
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
    MadeTexts& made = madeTexts();
    const std::lock_guard guard(made.lock);
    delete made.texts.exchange(nullptr, std::memory_order_acq_rel);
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
