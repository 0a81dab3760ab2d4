// Another reviewer's saved document merged into the open one, on the stored forms.
#include "document/ReviewMerge.h"

#include "console/Failures.h"
#include "console/HResultNames.h"
#include "console/Text.h"
#include "document/DocumentSnapshot.h"
#include "document/FileBytes.h"
#include "document/RecordProperties.h"

#include "hostcom/Scoped.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace demo {

namespace {

constexpr MarkupId kLargestMarkupId = std::numeric_limits<MarkupId>::max();

// The fields compared for conflicts, beside the history.
constexpr std::wstring_view kComparedFields[] = {
    record::kStatus,  record::kLabel,      record::kName,        record::kAuthor,     record::kView,
    record::kVersion, record::kMarkupType, record::kDisplayType, record::kMirrorText, record::kParentId};

// The entries of a history, newest first, each with the "----" line that ends
// it; text after the last such line is one entry more.
std::vector<std::wstring> historyEntries(std::wstring_view history)
{
    std::vector<std::wstring> entries;
    std::size_t start = 0;
    std::size_t line = 0;
    while (line < history.size()) {
        const std::size_t lineEnd = history.find(L'\n', line);
        const std::size_t next = lineEnd == std::wstring_view::npos ? history.size() : lineEnd + 1;
        std::wstring_view text = history.substr(line, next - line);
        while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) {
            text.remove_suffix(1);
        }
        if (text == L"----") {
            entries.emplace_back(history.substr(start, next - start));
            start = next;
        }
        line = next;
    }
    if (start < history.size()) {
        entries.emplace_back(history.substr(start));
    }
    return entries;
}

struct JoinedHistory {
    std::wstring text;
    std::size_t entries = 0;
    std::size_t own = 0;
    std::size_t theirs = 0;
    std::size_t common = 0;
};

// Each entry that both copies added since their common history (the same text
// in both) is kept once, at the later copy's place, and counted as common:
// the counts of here, of the file and in common add up to the entries kept.
JoinedHistory joinHistories(const std::vector<std::wstring>& later, const std::vector<std::wstring>& earlier)
{
    JoinedHistory joined;
    std::size_t tail = 0;
    while (tail < later.size() && tail < earlier.size() &&
           later[later.size() - 1 - tail] == earlier[earlier.size() - 1 - tail]) {
        ++tail;
    }
    const std::size_t laterOwn = later.size() - tail;
    const std::size_t earlierOwn = earlier.size() - tail;
    // How many times each of the later copy's own entries is there yet to be matched.
    std::unordered_map<std::wstring, std::size_t> unmatched;
    for (std::size_t at = 0; at < laterOwn; ++at) {
        joined.text += later[at];
        ++unmatched[later[at]];
    }
    std::size_t matched = 0;
    for (std::size_t at = 0; at < earlierOwn; ++at) {
        const auto same = unmatched.find(earlier[at]);
        if (same != unmatched.end() && same->second != 0) {
            --same->second;
            ++matched;
        } else {
            joined.text += earlier[at];
        }
    }
    for (std::size_t at = laterOwn; at < later.size(); ++at) {
        joined.text += later[at];
    }
    joined.own = laterOwn - matched;
    joined.theirs = earlierOwn - matched;
    joined.common = tail + matched;
    joined.entries = joined.own + joined.theirs + joined.common;
    return joined;
}

StoredProperty* propertyOf(StoredInstance& instance, std::wstring_view name)
{
    const auto found = std::find_if(instance.properties.begin(), instance.properties.end(),
                                    [name](const StoredProperty& property) { return property.name == name; });
    return found == instance.properties.end() ? nullptr : &*found;
}

bool sameProperties(const StoredInstance& a, const StoredInstance& b)
{
    return std::equal(a.properties.begin(), a.properties.end(), b.properties.begin(), b.properties.end(),
                      [](const StoredProperty& x, const StoredProperty& y) {
                          return x.name == y.name && x.value == y.value && x.category == y.category &&
                                 x.type == y.type && x.units == y.units;
                      });
}

std::wstring labelOf(const StoredInstance& instance)
{
    return instance.name.empty() ? L"markup " + std::to_wstring(instance.markupId.value_or(0)) : instance.name;
}

std::wstring shown(std::wstring_view stamp)
{
    return stamp.empty() ? L"never" : std::wstring(stamp);
}

// Where an incoming markup goes: onto a markup here (the same markup), under
// a fresh instance id (its own is another markup's here), or in as it is.
struct Placement {
    enum class Kind { Join, Renumber, Add } kind = Kind::Add;
    // The instance id it has in the merged document.
    std::wstring instanceId;
};

class Merger {
public:
    Merger(StoredDocument open, const StoredDocument& incoming, const std::function<std::wstring()>& nextInstanceId,
           bool keepMarkupIds)
        : openCount_(open.instances.size()), incoming_(incoming), nextInstanceId_(nextInstanceId),
          keepMarkupIds_(keepMarkupIds)
    {
        for (std::size_t at = 0; at < open.instances.size(); ++at) {
            const StoredInstance& instance = open.instances[at];
            openAt_.emplace(instance.instanceId, at);
            used_.insert(instance.instanceId);
            if (!instance.name.empty()) {
                names_.insert(instance.name);
            }
            if (!instance.renumberedFrom.empty()) {
                openByOrigin_.emplace(instance.renumberedFrom, at);
            }
            if (instance.markupId) {
                markupIds_.insert(*instance.markupId);
            }
        }
        for (const StoredInstance& instance : incoming.instances) {
            used_.insert(instance.instanceId);
            if (instance.markupId) {
                mappedIncoming_.insert(instance.instanceId);
                if (!instance.parent.empty()) {
                    ++repliesTo_[instance.parent];
                }
            }
        }
        // The open document's instances become the merged one's, in place: a copy of a hundred thousand would
        // cost as much as the merge itself. Until the joins, the merged document's instances are the open ones.
        result_.document.instances = std::move(open.instances);
        result_.document.nextMarkupId = open.nextMarkupId;
        result_.document.nextInstanceNumber = std::min(open.nextInstanceNumber, incoming.nextInstanceNumber);
    }

    MergedDocument run()
    {
        placeAll();
        std::unordered_set<std::wstring> addedIds;
        for (const StoredInstance& original : incoming_.instances) {
            if (!original.markupId) {
                ++result_.leftOut;
                continue;
            }
            const Placement& placement = placements_.at(original.instanceId);
            StoredInstance instance = followRenumbering(original);
            if (placement.kind == Placement::Kind::Join) {
                StoredInstance& here = result_.document.instances[openAt_.at(placement.instanceId)];
                // The reply's parent is gone from the file only: the copy here knows it.
                if (!original.parent.empty() && !mappedIncoming_.contains(original.parent)) {
                    setParent(instance, record::valueOf(here, record::kParentId));
                }
                join(here, instance);
            } else {
                const std::wstring orphaned = detachFromAbsentParent(instance, original);
                if (placement.kind == Placement::Kind::Add) {
                    addedIds.insert(instance.instanceId);
                }
                add(std::move(instance), original.instanceId, orphaned);
            }
        }
        detachOpenRepliesFrom(addedIds);
        return std::move(result_);
    }

private:
    // Every mapped markup of the file placed before any joins, so that replies
    // follow their renumbered parents whichever comes first.
    void placeAll()
    {
        for (const StoredInstance& instance : incoming_.instances) {
            if (!instance.markupId) {
                continue;
            }
            const std::wstring created = record::valueOf(instance, record::kCreated);
            Placement placement{Placement::Kind::Add, instance.instanceId};
            const auto here = openAt_.find(instance.instanceId);
            if (here != openAt_.end() &&
                record::valueOf(result_.document.instances[here->second], record::kCreated) == created) {
                placement.kind = Placement::Kind::Join;
            } else if (const std::optional<std::size_t> before = renumberedBefore(instance.instanceId, created)) {
                placement = {Placement::Kind::Join, result_.document.instances[*before].instanceId};
            } else if (here != openAt_.end()) {
                placement = {Placement::Kind::Renumber, freshInstanceId()};
            }
            if (placement.instanceId != instance.instanceId) {
                renumbered_.emplace(instance.instanceId, placement.instanceId);
            }
            placements_.emplace(instance.instanceId, std::move(placement));
        }
    }

    // The markup here that an earlier merge renumbered from this instance id,
    // when it was created at the same time: the same markup, come again.
    std::optional<std::size_t> renumberedBefore(const std::wstring& instanceId, const std::wstring& created) const
    {
        const auto [first, last] = openByOrigin_.equal_range(instanceId);
        for (auto candidate = first; candidate != last; ++candidate) {
            if (record::valueOf(result_.document.instances[candidate->second], record::kCreated) == created) {
                return candidate->second;
            }
        }
        return std::nullopt;
    }

    // One call of the sequence: its id when that is free and within the
    // merged document's numbers, else the merged document's next number,
    // which neither document holds (each one's next number lies below all of
    // its own). No stepping through numbers, however far the sequence is off.
    std::wstring freshInstanceId()
    {
        const std::int64_t highest = result_.document.nextInstanceNumber;
        if (highest < 1) {
            throw DocumentError(L"every instance number is used; the merged document has no fresh instance id");
        }
        std::wstring fresh = nextInstanceId_();
        const std::optional<long> number = instanceNumberOf(fresh);
        if (!number || *number > highest || used_.contains(fresh)) {
            fresh = instanceIdText(highest);
        }
        used_.insert(fresh);
        result_.document.nextInstanceNumber = std::int64_t{*instanceNumberOf(fresh)} - 1;
        return fresh;
    }

    static void setParent(StoredInstance& instance, const std::wstring& parent)
    {
        instance.parent = parent;
        if (StoredProperty* id = propertyOf(instance, record::kParentId)) {
            id->value = parent;
        }
    }

    // A reply whose parent is not a markup of its own document keeps no
    // parent where that instance id stands for another markup here (another
    // reviewer's); where nothing here holds it, the reply keeps its link as
    // open keeps it. Returns the parent it had, or empty.
    std::wstring detachFromAbsentParent(StoredInstance& instance, const StoredInstance& original)
    {
        if (original.parent.empty() || mappedIncoming_.contains(original.parent) ||
            !openAt_.contains(original.parent)) {
            return std::wstring();
        }
        setParent(instance, std::wstring());
        ++result_.orphaned;
        return original.parent;
    }

    // A reply here whose parent was gone before the merge must not hang under
    // a markup that the merge adds under that instance id.
    void detachOpenRepliesFrom(const std::unordered_set<std::wstring>& addedIds)
    {
        if (addedIds.empty()) {
            return;
        }
        for (std::size_t at = 0; at < openCount_; ++at) {
            StoredInstance& instance = result_.document.instances[at];
            const std::wstring parent = record::valueOf(instance, record::kParentId);
            if (!instance.markupId || parent.empty() || !addedIds.contains(parent)) {
                continue;
            }
            setParent(instance, std::wstring());
            ++result_.orphaned;
            result_.lines.push_back(
                L"  detached " + labelOf(instance) + L" [" + instance.instanceId + L"]: its parent [" + parent +
                L"] was gone here, and the file's markup of that id is another; it is no reply now");
        }
    }

    // The instance with the ids of itself and of its parent that it has in the merged document.
    StoredInstance followRenumbering(const StoredInstance& original) const
    {
        StoredInstance instance = original;
        if (const auto fresh = renumbered_.find(original.instanceId); fresh != renumbered_.end()) {
            instance.instanceId = fresh->second;
            if (StoredProperty* id = propertyOf(instance, record::kInstanceId)) {
                id->value = fresh->second;
            }
        }
        if (const auto parent = renumbered_.find(original.parent); parent != renumbered_.end()) {
            setParent(instance, parent->second);
        }
        return instance;
    }

    MarkupId nextMarkupId()
    {
        // Only ids that an import kept lie at or above the next one: the loop passes over those alone.
        while (result_.document.nextMarkupId <= kLargestMarkupId &&
               markupIds_.contains(static_cast<MarkupId>(result_.document.nextMarkupId))) {
            ++result_.document.nextMarkupId;
        }
        if (result_.document.nextMarkupId > kLargestMarkupId) {
            throw DocumentError(L"the merged document would need markup ids above " +
                                std::to_wstring(kLargestMarkupId));
        }
        const auto id = static_cast<MarkupId>(result_.document.nextMarkupId++);
        markupIds_.insert(id);
        return id;
    }

    // The markup's own id where that is kept and free, else the next one.
    MarkupId markupIdFor(const StoredInstance& instance)
    {
        if (keepMarkupIds_ && instance.markupId && markupIds_.insert(*instance.markupId).second) {
            result_.document.nextMarkupId =
                std::max<std::int64_t>(result_.document.nextMarkupId, std::int64_t{*instance.markupId} + 1);
            return *instance.markupId;
        }
        return nextMarkupId();
    }

    std::wstring freeName(const std::wstring& name)
    {
        if (name.empty() || names_.insert(name).second) {
            return name;
        }
        for (std::size_t suffix = 2;; ++suffix) {
            std::wstring candidate = name + L"-" + std::to_wstring(suffix);
            if (names_.insert(candidate).second) {
                return candidate;
            }
        }
    }

    void add(StoredInstance instance, const std::wstring& originalId, const std::wstring& orphanedFrom)
    {
        instance.markupId = markupIdFor(instance);
        const std::wstring given = instance.name;
        instance.name = freeName(instance.name);
        std::wstring line;
        if (instance.instanceId != originalId) {
            ++result_.renumbered;
            instance.renumberedFrom = originalId;
            const auto counted = repliesTo_.find(originalId);
            const std::size_t replies = counted == repliesTo_.end() ? 0 : counted->second;
            line = L"  renumbered " + labelOf(instance) + L": [" + originalId +
                   L"] is another markup here; it joins as markup " + std::to_wstring(*instance.markupId) + L" [" +
                   instance.instanceId + L"]" +
                   (replies == 0 ? L""
                                 : L", and its " + std::to_wstring(replies) + L" repl" +
                                       (replies == 1 ? L"y follows" : L"ies follow") + L" it");
        } else {
            ++result_.added;
            line = L"  added " + labelOf(instance) + L" as markup " + std::to_wstring(*instance.markupId) + L" [" +
                   instance.instanceId + L"]";
        }
        if (instance.name != given) {
            line += L" (the name " + given + L" is taken here)";
        }
        if (!orphanedFrom.empty()) {
            line += L"; its parent [" + orphanedFrom +
                    L"] is not a markup of the file, and that id is another markup's here, so it joins as no reply";
        }
        result_.lines.push_back(std::move(line));
        result_.document.instances.push_back(std::move(instance));
    }

    void join(StoredInstance& here, const StoredInstance& theirs)
    {
        ++result_.joined;
        // A copy here that is out of the id map takes the mapped copy's place in it.
        std::wstring mapping;
        if (!here.markupId) {
            here.markupId = nextMarkupId();
            if (here.name.empty()) {
                here.name = freeName(theirs.name);
            }
            mapping = L"; it was out of the id map here and joins it as markup " + std::to_wstring(*here.markupId);
        }
        const std::wstring label = labelOf(here) + L" [" + here.instanceId + L"]";
        if (sameProperties(here, theirs)) {
            result_.lines.push_back(L"  joined " + label + L": the same in both" + mapping);
            return;
        }
        const std::wstring hereModified = record::valueOf(here, record::kModified);
        const std::wstring theirModified = record::valueOf(theirs, record::kModified);
        const bool theirsLater = theirModified > hereModified;
        const StoredInstance& later = theirsLater ? theirs : here;
        const StoredInstance& earlier = theirsLater ? here : theirs;
        const JoinedHistory history = joinHistories(historyEntries(record::valueOf(later, record::kHistory)),
                                                    historyEntries(record::valueOf(earlier, record::kHistory)));
        const bool bothChanged = history.own != 0 && history.theirs != 0;

        std::wstring conflicts;
        for (const std::wstring_view field : kComparedFields) {
            const std::wstring kept = record::valueOf(later, field);
            const std::wstring lost = record::valueOf(earlier, field);
            if (bothChanged && kept != lost) {
                conflicts +=
                    L"; conflict on " + std::wstring(field) + L": " + inQuotes(kept) + L" kept over " + inQuotes(lost);
            }
        }
        StoredInstance merged = later;
        for (const StoredProperty& property : earlier.properties) {
            if (!propertyOf(merged, property.name)) {
                merged.properties.push_back(property);
            }
        }
        if (StoredProperty* stored = propertyOf(merged, record::kHistory)) {
            stored->value = history.text;
        }
        merged.instanceId = here.instanceId;
        merged.markupId = here.markupId;
        merged.name = here.name;
        merged.renumberedFrom = here.renumberedFrom;
        merged.parent = record::valueOf(merged, record::kParentId);
        if (!conflicts.empty()) {
            ++result_.conflicts;
        }
        const std::size_t laterHere = theirsLater ? history.theirs : history.own;
        const std::size_t laterTheirs = theirsLater ? history.own : history.theirs;
        result_.lines.push_back(L"  joined " + label + L": fields of the " + (theirsLater ? L"merged" : L"open") +
                                L" copy (modified " + shown(theirsLater ? theirModified : hereModified) +
                                L", the other " + shown(theirsLater ? hereModified : theirModified) +
                                L"); history entries: " + std::to_wstring(history.entries) + L" (" +
                                std::to_wstring(laterHere) + L" from here, " + std::to_wstring(laterTheirs) +
                                L" from the file, " + std::to_wstring(history.common) + L" in common)" + conflicts +
                                mapping);
        here = std::move(merged);
    }

    // The open document's instances, which stand first in the merged one.
    const std::size_t openCount_;
    const StoredDocument& incoming_;
    const std::function<std::wstring()>& nextInstanceId_;
    const bool keepMarkupIds_;
    // The markup ids the merged document holds so far.
    std::unordered_set<MarkupId> markupIds_;
    std::unordered_map<std::wstring, std::size_t> openAt_;
    // The markups here that merges renumbered, by the instance id each had before.
    std::unordered_multimap<std::wstring, std::size_t> openByOrigin_;
    std::unordered_set<std::wstring> used_;
    std::unordered_set<std::wstring> names_;
    std::unordered_set<std::wstring> mappedIncoming_;
    std::unordered_map<std::wstring, Placement> placements_;
    // The incoming mapped replies, counted by the instance id they name as parent.
    std::unordered_map<std::wstring, std::size_t> repliesTo_;
    // The incoming instance ids that stand under another id in the merged document.
    std::unordered_map<std::wstring, std::wstring> renumbered_;
    MergedDocument result_;
};

// The open document's id map hands out the fresh ids, one call each: its
// sequence is derived again from the markups it indexes; an id it gives above
// the merged document's next instance number (ids of markups gone before a
// document was saved) is replaced by that number, as create does. It is
// derived again once more at the end, so that a merge that does not happen
// leaves the sequence as create meets it.
class FreshInstanceIds {
public:
    explicit FreshInstanceIds(OpenDocument& document) : document_(document)
    {
        check(document_.host.idMap().initializeInstanceIdSeq(), L"initializeInstanceIdSeq");
    }
    ~FreshInstanceIds() { document_.host.idMap().initializeInstanceIdSeq(); }
    FreshInstanceIds(const FreshInstanceIds&) = delete;
    FreshInstanceIds& operator=(const FreshInstanceIds&) = delete;

    std::wstring operator()()
    {
        hostcom::ScopedBstr instanceId;
        check(document_.host.idMap().getNextInstanceId(instanceId.receive()), L"getNextInstanceId");
        return bstrText(instanceId.get());
    }

private:
    OpenDocument& document_;
};

// The file is checked exactly as open checks it, by loading it as open would,
// unheard: a markup that open refuses must not join a copy here whose fields
// would cover it.
void checkAsOpened(const StoredDocument& incoming)
{
    Output unheard;
    HostSteps plainSteps;
    loadDocument(incoming, unheard, plainSteps);
}

} // namespace

MergedDocument mergeDocuments(StoredDocument open, const StoredDocument& incoming,
                              const std::function<std::wstring()>& nextInstanceId, bool keepMarkupIds)
{
    return Merger(std::move(open), incoming, nextInstanceId, keepMarkupIds).run();
}

std::wstring mergeCount(const MergedDocument& merged)
{
    return std::to_wstring(merged.added) + L" added, " + std::to_wstring(merged.joined) + L" joined (" +
           std::to_wstring(merged.conflicts) + L" with a conflict), " + std::to_wstring(merged.renumbered) +
           L" renumbered" +
           (merged.orphaned == 0
                ? L""
                : L", " + std::to_wstring(merged.orphaned) + L" repl" + (merged.orphaned == 1 ? L"y" : L"ies") +
                      L" of a markup gone from its own document now no reply") +
           (merged.leftOut == 0
                ? L""
                : L", " + std::to_wstring(merged.leftOut) + L" instance(s) of no mapped markup left out");
}

std::unique_ptr<OpenDocument> mergeFile(OpenDocument& open, const std::wstring& path, Output& out, HostSteps& steps)
{
    return mergeReadFile(open, path, MergeWords{L"merging", L"merged"}, readDocument, out, steps);
}

std::unique_ptr<OpenDocument> mergeReadFile(OpenDocument& open, const std::wstring& path, const MergeWords& words,
                                            const std::function<StoredDocument(std::string_view)>& read, Output& out,
                                            HostSteps& steps, bool keepMarkupIds)
{
    const std::wstring unchanged = L"; the open document is unchanged";
    std::string bytes;
    try {
        bytes = readFileBytes(path);
    } catch (const ComFailure& failure) {
        throw CommandError(L"cannot read " + path + L": " + describeHresult(failure.code()) + unchanged);
    }
    MergedDocument merged;
    std::unique_ptr<OpenDocument> document;
    try {
        const StoredDocument incoming = read(bytes);
        checkAsOpened(incoming);
        FreshInstanceIds fresh(open);
        merged = mergeDocuments(storeDocument(open), incoming, std::ref(fresh), keepMarkupIds);
        out.line(L"  " + std::wstring(words.doing) + L" " + path + L" into the open document, as a new document");
        document = loadDocument(merged.document, out, steps);
    } catch (const HostError& error) {
        throw CommandError(path + L": " + error.message() + unchanged);
    }
    for (const std::wstring& line : merged.lines) {
        out.line(line);
    }
    out.line(L"  " + std::wstring(words.done) + L" " + path + L": " + mergeCount(merged) + L"; " +
             std::to_wstring(document->host.document().size()) + L" instance(s) now; undo takes it back");
    return document;
}

} // namespace demo
