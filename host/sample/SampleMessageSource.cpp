/*
 * Replaces the caller's string with one built from the stored text.
 */
#include "samplehost/SampleMessageSource.h"

#include "contracts/kvx/KVXString.h"

namespace samplehost {

void SampleMessageSource::describe(KVXCore::KVXString& text) const
{
    text = KVXCore::KVXString(text_.c_str());
}

} // namespace samplehost
