/*
 * Keeps the session's list of named markups and finds entries by name, by mapped id or by instance
 * id. add lets an entry in only after checkNew has passed its name, so names stay well formed and
 * distinct. Look-ups hand out copies, so changing one does not change the list; setMapped does
 * that. nearest finds a suggestion for a name that matches no entry by edit distance.
 */
#include "MarkupNames.h"

#include "Failures.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace demo {

namespace {

bool isNameCharacter(wchar_t c)
{
    return std::iswalnum(c) || c == L'-' || c == L'_';
}

constexpr std::size_t kFarthestSuggestion = 2;

wchar_t folded(wchar_t c)
{
    return static_cast<wchar_t>(std::towlower(c));
}

// Letters to add, drop or change to make one text the other.
std::size_t editDistance(std::wstring_view a, std::wstring_view b)
{
    // One row stands for the whole table: before round i, row[j] is the distance from the first i
    // - 1 letters of a to the first j of b. diagonal keeps the old row[j - 1], which the round has
    // already overwritten. Against "note", "nite" gives 1 and "noet" gives 2, since a swap counts
    // as two changes.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t change = diagonal + (folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1);
            row[j] = std::min({change, above + 1, row[j - 1] + 1});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::optional<std::wstring> MarkupNames::nearest(std::wstring_view name) const
{
    std::optional<std::wstring> best;
    std::size_t bestDistance = kFarthestSuggestion + 1;
    for (const NamedMarkup& markup : markups_) {
        const std::size_t distance = editDistance(name, markup.name);
        // The second test refuses a suggestion that would replace every letter typed: a one-letter
        // name at distance 1 gets none. On a tie the earlier entry stays.
        if (distance < bestDistance && distance < name.size()) {
            best = markup.name;
            bestDistance = distance;
        }
    }
    return best;
}

void MarkupNames::checkNew(std::wstring_view name) const
{
    // The empty test comes first because front() must not be called on an empty text.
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
    checkNew(markup.name);
    markups_.push_back(std::move(markup));
}

void MarkupNames::remove(std::wstring_view name)
{
    std::erase_if(markups_, [name](const NamedMarkup& markup) { return markup.name == name; });
}

std::optional<NamedMarkup> MarkupNames::byName(std::wstring_view name) const
{
    // Case counts here, though not in nearest: "Note" and "note" can both be in the list.
    const auto found = std::find_if(markups_.begin(), markups_.end(),
                                    [name](const NamedMarkup& markup) { return markup.name == name; });
    return found == markups_.end() ? std::nullopt : std::optional(*found);
}

void MarkupNames::setMapped(std::wstring_view name, bool mapped)
{
    for (NamedMarkup& markup : markups_) {
        if (markup.name == name) {
            markup.mapped = mapped;
        }
    }
}

std::optional<NamedMarkup> MarkupNames::byMappedId(MarkupId id) const
{
    // An entry out of the id map keeps its id but is passed over here.
    const auto found = std::find_if(markups_.begin(), markups_.end(),
                                    [id](const NamedMarkup& markup) { return markup.mapped && markup.id == id; });
    return found == markups_.end() ? std::nullopt : std::optional(*found);
}

std::optional<NamedMarkup> MarkupNames::byInstanceId(std::wstring_view instanceId) const
{
    const auto found = std::find_if(markups_.begin(), markups_.end(), [instanceId](const NamedMarkup& markup) {
        return markup.instanceId == instanceId;
    });
    return found == markups_.end() ? std::nullopt : std::optional(*found);
}

} // namespace demo
