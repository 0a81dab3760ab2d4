#include "MarkupNames.h"

#include "Failures.h"

#include <algorithm>
#include <cwctype>

namespace demo {

namespace {

bool isNameCharacter(wchar_t c)
{
    return std::iswalnum(c) || c == L'-' || c == L'_';
}

} // namespace

void MarkupNames::checkNew(std::wstring_view name) const
{
    if (name.empty() || !std::iswalpha(name.front()) || !std::all_of(name.begin(), name.end(), isNameCharacter)) {
        throw CommandError(L"expected a markup name that starts with a letter and holds letters, digits, - and _, "
                           L"not \"" + std::wstring(name) + L"\"");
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
