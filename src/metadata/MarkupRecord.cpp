#include "metadata/MarkupRecord.h"

#include "com/NoDestructor.h"

#include <initializer_list>
#include <mutex>
#include <optional>
#include <utility>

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
    std::optional<RecordTexts> texts;
};

MadeTexts& madeTexts()
{
    static NoDestructor<MadeTexts> made;
    return *made;
}

const RecordTexts& recordTexts()
{
    MadeTexts& made = madeTexts();
    const std::lock_guard guard(made.lock);
    if (!made.texts) {
        made.texts.emplace();
    }
    return *made.texts;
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
    made.texts.reset();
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
    if (category.chars() == 0) {
        for (const Property* plain : {&kStatus, &kAuthor, &kCreated, &kModified, &kLabel, &kHistory, &kName}) {
            if (name == plain->name) {
                return true;
            }
        }
        return false;
    }
    return category == kHiddenCategory && (name == kVersion.name || name == kView.name);
}

} // namespace tessel::record
