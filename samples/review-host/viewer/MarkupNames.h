// The names that a session gives its markups, with the markup id and the
// instance id of each. A markup is named from just before its creation, so
// that the creation message can be told by name. A name stays taken for the
// whole session: a markup that leaves the id map keeps it, for the undo that
// brings it back.
#pragma once

#include <Tessel.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace demo {

struct NamedMarkup {
    std::wstring name;
    MarkupId id;
    std::wstring instanceId;
    // Whether the markup is in the id map.
    bool mapped;
};

class MarkupNames {
public:
    // Throws CommandError as checkNew does.
    void add(NamedMarkup markup);
    // A creation that did not happen gives its name back.
    void remove(std::wstring_view name);
    void setMapped(std::wstring_view name, bool mapped);

    std::optional<NamedMarkup> byName(std::wstring_view name) const;
    // Only a markup that is in the id map.
    std::optional<NamedMarkup> byMappedId(MarkupId id) const;
    std::optional<NamedMarkup> byInstanceId(std::wstring_view instanceId) const;
    // The name closest to a mistyped one (letter case ignored), when one is
    // close enough to be meant: at most two letters added, dropped or changed,
    // and fewer than the name has.
    std::optional<std::wstring> nearest(std::wstring_view name) const;

    // Throws CommandError saying what is expected when the name is taken or not
    // a name: a letter first, then letters, digits, - and _.
    void checkNew(std::wstring_view name) const;

private:
    NamedMarkup* find(std::wstring_view name);

    // In the order they were named, so that a suggestion among equally close names is the first.
    std::vector<NamedMarkup> markups_;
    // Indexes into markups_, so that every lookup takes the same time however many markups there are.
    std::unordered_map<std::wstring, std::size_t> byName_;
    std::unordered_map<std::wstring, std::size_t> byInstanceId_;
    std::unordered_map<MarkupId, std::size_t> byMappedId_;
};

} // namespace demo
