#include "metadata/MarkupRecord.h"

#include <initializer_list>
#include <memory>
#include <mutex>

namespace tessel::record {

using KVXCore::KVXString;

namespace {

// Toolkit texts live in toolkit memory: they are freed by the detach sequence
// before it unloads the toolkit, not by the static destructors that run after it.
struct RecordTexts {
    KVXString plainCategory{L""};
    KVXString hiddenCategory{kHiddenCategory};
    KVXString stringType{kStringType};
    KVXString timeInstantType{kTimeInstantType};
};

std::mutex textsLock;
std::unique_ptr<RecordTexts> texts;

const RecordTexts& recordTexts()
{
    const std::lock_guard guard(textsLock);
    if (!texts) {
        texts = std::make_unique<RecordTexts>();
    }
    return *texts;
}

} // namespace

const KVXString& categoryText(bool hidden)
{
    const RecordTexts& made = recordTexts();
    return hidden ? made.hiddenCategory : made.plainCategory;
}

const KVXString& typeText(bool timeInstant)
{
    const RecordTexts& made = recordTexts();
    return timeInstant ? made.timeInstantType : made.stringType;
}

void releaseTexts()
{
    const std::lock_guard guard(textsLock);
    texts.reset();
}

const KVXString& categoryOfName(const wchar_t* name)
{
    return categoryText(name && name[0] == L'_');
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
