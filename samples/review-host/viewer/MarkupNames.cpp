// The names a session gives its markups, with each one's markup id and instance id.
#include "viewer/MarkupNames.h"

#include "console/Failures.h"
#include "console/Text.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace demo {

namespace {

// Keeps a session's markups in one vector, with three hash maps that hold positions in it, by
// name, by instance id and by mapped id. Each change to the vector has to leave the maps pointing
// at the right positions, so add rolls back on failure and remove rebuilds them. Lookups for
// callers return copies, while find gives the class itself a pointer for changing an entry.
bool isNameCharacter(wchar_t c)
{
    return std::iswalnum(c) || c == L'-' || c == L'_';
}

// Returns a copy, so the result stays valid when a later add or remove moves the vector's
// elements.
template <class Key>
std::optional<NamedMarkup> lookUp(const std::unordered_map<Key, std::size_t>& index, const Key& key,
                                  const std::vector<NamedMarkup>& markups)
{
    const auto found = index.find(key);
    return found == index.end() ? std::nullopt : std::optional(markups[found->second]);
}

} // namespace

std::optional<std::wstring> MarkupNames::nearest(std::wstring_view name) const
{
    std::optional<std::wstring> best;
    std::size_t bestDistance = 0;
    for (const NamedMarkup& markup : markups_) {
        const std::optional<std::size_t> distance = nearness(name, markup.name);
        // The strict comparison keeps the earlier markup when two names are equally close.
        if (distance && (!best || *distance < bestDistance)) {
            best = markup.name;
            bestDistance = *distance;
        }
    }
    return best;
}

void MarkupNames::checkNew(std::wstring_view name) const
{
    // The empty test must come first, as front() on an empty view is undefined.
    if (name.empty() || !std::iswalpha(name.front()) || !std::all_of(name.begin(), name.end(), isNameCharacter)) {
        throw CommandError(L"expected a markup name that starts with a letter and holds letters, digits, - and _, "
                           L"not \"" +
                           std::wstring(name) + L"\"");
    }
    if (byName(name)) {
        throw CommandError(L"the name \"" + std::wstring(name) + L"\" is taken; expected a new name");
    }
}

void MarkupNames::add(NamedMarkup markup)
{
    // Both duplicate checks run before anything is changed, so a refused markup leaves no trace.
    checkNew(markup.name);
    if (const auto held = byInstanceId_.find(markup.instanceId); held != byInstanceId_.end()) {
        throw CommandError(L"the instance id " + markup.instanceId + L" is named \"" + markups_[held->second].name +
                           L"\" already");
    }
    // Either wholly in or not at all: an index entry made before a failure is taken out again.
    const std::size_t at = markups_.size();
    markups_.push_back(std::move(markup));
    const NamedMarkup& added = markups_.back();
    // Each handler undoes the one step made before its try block and rethrows. If the instance id
    // entry fails, for example, the name entry is erased first and then the vector's last element
    // is dropped.
    try {
        byName_.emplace(added.name, at);
        try {
            byInstanceId_.emplace(added.instanceId, at);
            if (added.mapped) {
                try {
                    // Assignment, not emplace: when another mapped markup has the same id, the
                    // newest takes it over.
                    byMappedId_[added.id] = at;
                } catch (...) {
                    byInstanceId_.erase(added.instanceId);
                    throw;
                }
            }
        } catch (...) {
            byName_.erase(added.name);
            throw;
        }
    } catch (...) {
        markups_.pop_back();
        throw;
    }
}

void MarkupNames::remove(std::wstring_view name)
{
    const auto found = byName_.find(std::wstring(name));
    if (found == byName_.end()) {
        return;
    }
    const std::size_t at = found->second;
    markups_.erase(markups_.begin() + static_cast<std::ptrdiff_t>(at));
    // Erasing moves each later markup down one place, so positions in the maps would be off: with
    // four markups and the second removed, 2 and 3 become 1 and 2. All three maps are therefore
    // built anew.
    byName_.clear();
    byInstanceId_.clear();
    byMappedId_.clear();
    for (std::size_t index = 0; index < markups_.size(); ++index) {
        byName_.emplace(markups_[index].name, index);
        byInstanceId_.emplace(markups_[index].instanceId, index);
        if (markups_[index].mapped) {
            byMappedId_[markups_[index].id] = index;
        }
    }
}

// The pointer goes into the vector, so it must not be kept across add or remove.
NamedMarkup* MarkupNames::find(std::wstring_view name)
{
    const auto found = byName_.find(std::wstring(name));
    return found == byName_.end() ? nullptr : &markups_[found->second];
}

std::optional<NamedMarkup> MarkupNames::byName(std::wstring_view name) const
{
    return lookUp(byName_, std::wstring(name), markups_);
}

void MarkupNames::setMapped(std::wstring_view name, bool mapped)
{
    NamedMarkup* markup = find(name);
    if (!markup) {
        return;
    }
    // Mapping takes the id over from any earlier holder. Unmapping removes the id only while it
    // still leads to this markup: if A and then B were mapped under 7, unmapping A leaves 7 with
    // B.
    if (mapped) {
        byMappedId_[markup->id] = byName_.at(markup->name);
    } else if (const auto held = byMappedId_.find(markup->id);
               held != byMappedId_.end() && markups_[held->second].name == markup->name) {
        byMappedId_.erase(held);
    }
    markup->mapped = mapped;
}

std::optional<NamedMarkup> MarkupNames::byMappedId(MarkupId id) const
{
    return lookUp(byMappedId_, id, markups_);
}

std::optional<NamedMarkup> MarkupNames::byInstanceId(std::wstring_view instanceId) const
{
    return lookUp(byInstanceId_, std::wstring(instanceId), markups_);
}

} // namespace demo
