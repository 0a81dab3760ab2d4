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

namespace demo {

namespace {

// Works on the stored forms of two documents and builds a third from them, so neither input is
// changed. Merger starts from a copy of the open document, settles clashing instance ids first,
// then takes the incoming markups in file order: one whose instance id is held here by the same
// markup is joined in place, and the others are appended. Fresh ids come through a callback, which
// mergeFile backs with the id map of the open document. mergeFile also reads the file, loads the
// merged result as a new document, and prints the lines gathered during the merge only once that
// load has succeeded.
constexpr MarkupId kLargestMarkupId = std::numeric_limits<MarkupId>::max();

// The fields compared for conflicts, beside the history.
constexpr std::wstring_view kComparedFields[] = {
    record::kStatus,  record::kLabel,      record::kName,        record::kAuthor,     record::kView,
    record::kVersion, record::kMarkupType, record::kDisplayType, record::kMirrorText, record::kParentId};

// The entries of a history, newest first, each with the "----" line that ends
// it; text after the last such line is one entry more.
std::vector<std::wstring> historyEntries(std::wstring_view history)
{
    // An entry runs from start to the end of its closing "----" line. For example,
    // "B\r\n----\r\nA\r\n----\r\n" gives two entries, B's first. An empty history gives none.
    std::vector<std::wstring> entries;
    std::size_t start = 0;
    std::size_t line = 0;
    while (line < history.size()) {
        const std::size_t lineEnd = history.find(L'\n', line);
        const std::size_t next = lineEnd == std::wstring_view::npos ? history.size() : lineEnd + 1;
        std::wstring_view text = history.substr(line, next - line);
        // The line end is stripped for the comparison only, so "----" is recognised with or
        // without a carriage return, and also on a last line that has no newline. The entry itself
        // keeps its line ends, because the joined text is made by plain concatenation.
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

// Here own and theirs count the entries that the later and the earlier copy hold beyond their
// common tail, before repeats are dropped. Their sum with common can therefore exceed entries,
// which counts what the text really holds.
struct JoinedHistory {
    std::wstring text;
    std::size_t entries = 0;
    std::size_t own = 0;
    std::size_t theirs = 0;
    std::size_t common = 0;
};

// Takes histories that are newest first, so what both copies share is a common tail. With later =
// C, B, A and earlier = D, A the tail is A, and the result is C, B, D, A with own 2, theirs 1,
// common 1 and entries 4.
JoinedHistory joinHistories(const std::vector<std::wstring>& later, const std::vector<std::wstring>& earlier)
{
    JoinedHistory joined;
    // Compares from the oldest entry upwards and stops at the first difference. Both bounds are
    // tested before the indexes are computed, since an index past the front would wrap around.
    while (joined.common < later.size() && joined.common < earlier.size() &&
           later[later.size() - 1 - joined.common] == earlier[earlier.size() - 1 - joined.common]) {
        ++joined.common;
    }
    const std::size_t laterOwn = later.size() - joined.common;
    const std::size_t earlierOwn = earlier.size() - joined.common;
    // An entry can stand in both copies' own parts without belonging to the common tail. With
    // later = X, B, A and earlier = X, A the tail is only A, and X is written once, giving 3
    // entries.
    std::unordered_set<std::wstring> seen;
    for (std::size_t at = 0; at < laterOwn; ++at) {
        if (seen.insert(later[at]).second) {
            joined.text += later[at];
            ++joined.entries;
        }
    }
    for (std::size_t at = 0; at < earlierOwn; ++at) {
        if (seen.insert(earlier[at]).second) {
            joined.text += earlier[at];
            ++joined.entries;
        }
    }
    for (std::size_t at = later.size() - joined.common; at < later.size(); ++at) {
        joined.text += later[at];
    }
    joined.entries += joined.common;
    joined.own = laterOwn;
    joined.theirs = earlierOwn;
    return joined;
}

// The pointer refers into the instance's property list, so it is valid only until a property is
// added to that list. Null when the instance has no property of that name.
StoredProperty* propertyOf(StoredInstance& instance, std::wstring_view name)
{
    const auto found = std::find_if(instance.properties.begin(), instance.properties.end(),
                                    [name](const StoredProperty& property) { return property.name == name; });
    return found == instance.properties.end() ? nullptr : &*found;
}

// The order of the properties counts, and lists of different lengths are unequal. The instance's
// own name, markup id and parent link are not compared here.
bool sameProperties(const StoredInstance& a, const StoredInstance& b)
{
    return std::equal(a.properties.begin(), a.properties.end(), b.properties.begin(), b.properties.end(),
                      [](const StoredProperty& x, const StoredProperty& y) {
                          return x.name == y.name && x.value == y.value && x.category == y.category &&
                                 x.type == y.type && x.units == y.units;
                      });
}

// An unnamed instance is told by its markup id, which is why add assigns the new id before it asks
// for the label.
std::wstring labelOf(const StoredInstance& instance)
{
    return instance.name.empty() ? L"markup " + std::to_wstring(instance.markupId.value_or(0)) : instance.name;
}

std::wstring shown(std::wstring_view stamp)
{
    return stamp.empty() ? L"never" : std::wstring(stamp);
}

// Serves one merge: run moves the result out at its end. The documents and the callback are held
// by reference and must outlive the object.
class Merger {
public:
    Merger(const StoredDocument& open, const StoredDocument& incoming,
           const std::function<std::wstring()>& nextInstanceId)
        : open_(open), incoming_(incoming), nextInstanceId_(nextInstanceId)
    {
        // The indexes kept in openAt_ also hold for the result's instances, because those start as
        // a copy in the same order and markups are only ever appended after them.
        for (std::size_t at = 0; at < open.instances.size(); ++at) {
            openAt_.emplace(open.instances[at].instanceId, at);
            used_.insert(open.instances[at].instanceId);
            if (!open.instances[at].name.empty()) {
                names_.insert(open.instances[at].name);
            }
        }
        // Ids from the incoming document count as used too. Otherwise a fresh id could equal that
        // of an incoming markup that is yet to be added.
        for (const StoredInstance& instance : incoming.instances) {
            used_.insert(instance.instanceId);
        }
        result_.document.instances = open.instances;
        result_.document.nextMarkupId = open.nextMarkupId;
        // Instance numbers are handed out downwards, so the lower of the two stays below the ids
        // of both documents: 900 here and 850 in the file give 850.
        result_.document.nextInstanceNumber = std::min(open.nextInstanceNumber, incoming.nextInstanceNumber);
    }

    MergedDocument run()
    {
        // This has to finish before the first instance is added, because a reply may come before
        // its parent in the file and still needs the parent's fresh id.
        renumberCollisions();
        for (const StoredInstance& original : incoming_.instances) {
            // An instance without a markup id is counted and otherwise passed over.
            if (!original.markupId) {
                ++result_.leftOut;
                continue;
            }
            StoredInstance instance = followRenumbering(original);
            const auto here = openAt_.find(original.instanceId);
            // A renumbered instance still finds its old id in openAt_, where it belongs to another
            // markup. Without the second test it would be joined with that one.
            if (here != openAt_.end() && !renumbered_.contains(original.instanceId)) {
                join(result_.document.instances[here->second], instance);
            } else {
                add(std::move(instance), original.instanceId);
            }
        }
        return std::move(result_);
    }

private:
    // Same instance id and another creation stamp: another markup, which takes a fresh id.
    void renumberCollisions()
    {
        for (const StoredInstance& instance : incoming_.instances) {
            const auto here = openAt_.find(instance.instanceId);
            // Only a mapped instance whose id is held here under a different creation stamp goes
            // on to take a fresh id. Equal stamps mean the same markup, which run joins.
            if (!instance.markupId || here == openAt_.end() ||
                record::valueOf(open_.instances[here->second], record::kCreated) ==
                    record::valueOf(instance, record::kCreated)) {
                continue;
            }
            std::wstring fresh = nextInstanceId_();
            // The callback may offer an id that the incoming document already holds, so it is
            // asked until one is free in both.
            while (used_.contains(fresh)) {
                fresh = nextInstanceId_();
            }
            used_.insert(fresh);
            // The merged document's next number moves below each id taken: with 500 as the next
            // number and a fresh id numbered 480 it becomes 479. An id without a readable number
            // leaves it alone.
            if (const std::optional<long> number = instanceNumberOf(fresh)) {
                result_.document.nextInstanceNumber =
                    std::min(result_.document.nextInstanceNumber, std::int64_t{*number} - 1);
            }
            renumbered_.emplace(instance.instanceId, std::move(fresh));
        }
    }

    // The instance with the fresh ids of itself and of its parent, when they were renumbered.
    StoredInstance followRenumbering(const StoredInstance& original) const
    {
        // Changes a copy and leaves the incoming document as read. Each id stands twice, in the
        // instance's field and in its record property, and both are set so that they agree. A
        // missing property is not created.
        StoredInstance instance = original;
        if (const auto fresh = renumbered_.find(original.instanceId); fresh != renumbered_.end()) {
            instance.instanceId = fresh->second;
            if (StoredProperty* id = propertyOf(instance, record::kInstanceId)) {
                id->value = fresh->second;
            }
        }
        if (const auto parent = renumbered_.find(original.parent); parent != renumbered_.end()) {
            instance.parent = parent->second;
            if (StoredProperty* id = propertyOf(instance, record::kParentId)) {
                id->value = parent->second;
            }
        }
        return instance;
    }

    MarkupId nextMarkupId()
    {
        // Tested before the increment, so the counter never passes the largest value. The
        // exception ends the whole merge, and the partial result is dropped with the Merger.
        if (result_.document.nextMarkupId == kLargestMarkupId) {
            throw DocumentError(L"the merged document would need markup ids above " +
                                std::to_wstring(kLargestMarkupId));
        }
        // Added markups get consecutive ids in file order: with 8 as the next id, two of them take
        // 8 and 9 and leave 10.
        return result_.document.nextMarkupId++;
    }

    // Reserves the name it returns, so later additions avoid it too. If "Note" is taken, the first
    // newcomer becomes "Note-2" and the next "Note-3". An empty name stays empty and may occur
    // many times.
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

    void add(StoredInstance instance, const std::wstring& originalId)
    {
        instance.markupId = nextMarkupId();
        const std::wstring given = instance.name;
        instance.name = freeName(instance.name);
        std::wstring line;
        // A changed instance id is the sign that renumberCollisions gave this markup a fresh one.
        // It is then counted as renumbered and not as added.
        if (instance.instanceId != originalId) {
            ++result_.renumbered;
            std::size_t replies = 0;
            for (const StoredInstance& other : incoming_.instances) {
                replies += other.parent == originalId ? 1 : 0;
            }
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
        result_.lines.push_back(std::move(line));
        result_.document.instances.push_back(std::move(instance));
    }

    // Merges the incoming copy into the markup at its place in the result. The label is taken at
    // the start, from the open copy.
    void join(StoredInstance& here, const StoredInstance& theirs)
    {
        ++result_.joined;
        const std::wstring label = labelOf(here) + L" [" + here.instanceId + L"]";
        if (sameProperties(here, theirs)) {
            result_.lines.push_back(L"  joined " + label + L": the same in both");
            return;
        }
        const std::wstring hereModified = record::valueOf(here, record::kModified);
        const std::wstring theirModified = record::valueOf(theirs, record::kModified);
        // The stamps are compared as texts, which works because their stored form has a fixed
        // width with the largest unit first. The comparison is strict, so equal stamps favour the
        // open copy, and a missing stamp sorts before any other.
        const bool theirsLater = theirModified > hereModified;
        const StoredInstance& later = theirsLater ? theirs : here;
        const StoredInstance& earlier = theirsLater ? here : theirs;
        const JoinedHistory history = joinHistories(historyEntries(record::valueOf(later, record::kHistory)),
                                                    historyEntries(record::valueOf(earlier, record::kHistory)));
        // When only one copy has entries beyond the common tail, a differing field is an ordinary
        // later edit. It is called a conflict only when both have moved on.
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
        // Built as a separate copy because later and earlier refer to here and theirs. Writing
        // into here before the end would change a source still being read.
        StoredInstance merged = later;
        // Properties that only the earlier copy has are carried over rather than lost. This comes
        // before the history is stored, so that a history property held by the earlier copy alone
        // is found as well.
        for (const StoredProperty& property : earlier.properties) {
            if (!propertyOf(merged, property.name)) {
                merged.properties.push_back(property);
            }
        }
        if (StoredProperty* stored = propertyOf(merged, record::kHistory)) {
            stored->value = history.text;
        }
        // The markup keeps the identity it has in the open document even when the incoming copy
        // supplies the fields.
        merged.instanceId = here.instanceId;
        merged.markupId = here.markupId;
        merged.name = here.name;
        // Taken from the merged property, so that the link and the record name the same parent
        // whichever copy won.
        merged.parent = record::valueOf(merged, record::kParentId);
        // Counts markups, not fields: one markup with three conflicting fields adds one.
        if (!conflicts.empty()) {
            ++result_.conflicts;
        }
        // The joined counts are by later and earlier, while the message speaks of here and the
        // file, so they swap when the file's copy is the later one. With own 2 and theirs 1 it
        // then says 1 from here and 2 from the file.
        const std::size_t laterHere = theirsLater ? history.theirs : history.own;
        const std::size_t laterTheirs = theirsLater ? history.own : history.theirs;
        result_.lines.push_back(L"  joined " + label + L": fields of the " + (theirsLater ? L"merged" : L"open") +
                                L" copy (modified " + shown(theirsLater ? theirModified : hereModified) +
                                L", the other " + shown(theirsLater ? hereModified : theirModified) +
                                L"); history entries: " + std::to_wstring(history.entries) + L" (" +
                                std::to_wstring(laterHere) + L" from here, " + std::to_wstring(laterTheirs) +
                                L" from the file, " + std::to_wstring(history.common) + L" in common)" + conflicts);
        here = std::move(merged);
    }

    const StoredDocument& open_;
    const StoredDocument& incoming_;
    const std::function<std::wstring()>& nextInstanceId_;
    // Instance id to index in the open document's list, and so in the result's.
    std::unordered_map<std::wstring, std::size_t> openAt_;
    std::unordered_set<std::wstring> used_;
    std::unordered_set<std::wstring> names_;
    // The incoming instance ids that another markup holds here, with their fresh ids.
    std::unordered_map<std::wstring, std::wstring> renumbered_;
    MergedDocument result_;
};

// The open document's id map hands out the fresh ids: its sequence is derived
// again from the markups it indexes, and numbers above the document's next
// instance number (ids of markups gone before the document was saved) are
// passed over, as create does. It is derived again once more at the end, so
// that a merge that does not happen leaves the sequence as create meets it.
class FreshInstanceIds {
public:
    explicit FreshInstanceIds(OpenDocument& document) : document_(document)
    {
        // If this throws, the object was never constructed and its destructor does not run.
        check(document_.host.idMap().initializeInstanceIdSeq(), L"initializeInstanceIdSeq");
    }
    // The result is not checked, because a destructor that throws while an exception is already
    // passing would end the program.
    ~FreshInstanceIds() { document_.host.idMap().initializeInstanceIdSeq(); }
    FreshInstanceIds(const FreshInstanceIds&) = delete;
    FreshInstanceIds& operator=(const FreshInstanceIds&) = delete;

    std::wstring operator()()
    {
        hostcom::ScopedBstr instanceId;
        std::optional<long> number;
        // With 40 as the document's next number and a sequence giving 42, 41, 40, the first two
        // are passed over and 40 is returned. An id without a readable number ends the loop at
        // once.
        do {
            check(document_.host.idMap().getNextInstanceId(instanceId.resetAndReceive()), L"getNextInstanceId");
            number = instanceNumberOf(bstrText(instanceId.get()));
        } while (number && *number > document_.nextInstanceNumber);
        return bstrText(instanceId.get());
    }

private:
    OpenDocument& document_;
};

} // namespace

// The Merger lives only for this expression, so the references it holds to the arguments stay
// valid throughout.
MergedDocument mergeDocuments(const StoredDocument& open, const StoredDocument& incoming,
                              const std::function<std::wstring()>& nextInstanceId)
{
    return Merger(open, incoming, nextInstanceId).run();
}

std::unique_ptr<OpenDocument> mergeFile(OpenDocument& open, const std::wstring& path, Output& out, HostSteps& steps)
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
        const StoredDocument incoming = readDocument(bytes);
        // Lives to the end of the try block, so the sequence is derived again after the load, and
        // equally when a step after this one throws, before the handler runs.
        FreshInstanceIds fresh(open);
        // Passed by reference because std::function needs a callable it can copy, and
        // FreshInstanceIds cannot be copied.
        merged = mergeDocuments(storeDocument(open), incoming, std::ref(fresh));
        out.line(L"  merging " + path + L" into the open document, as a new document");
        document = loadDocument(merged.document, out, steps);
    } catch (const HostError& error) {
        throw CommandError(path + L": " + error.message() + unchanged);
    }
    // Printed only now, so a merge that fails while loading reports no markup as added or joined.
    for (const std::wstring& line : merged.lines) {
        out.line(line);
    }
    out.line(L"  merged " + path + L": " + std::to_wstring(merged.added) + L" added, " +
             std::to_wstring(merged.joined) + L" joined (" + std::to_wstring(merged.conflicts) +
             L" with a conflict), " + std::to_wstring(merged.renumbered) + L" renumbered" +
             (merged.leftOut == 0
                  ? L""
                  : L", " + std::to_wstring(merged.leftOut) + L" instance(s) of no mapped markup left out") +
             L"; " + std::to_wstring(document->host.document().size()) + L" instance(s) now; undo takes it back");
    // The open document is not replaced here. The caller receives the new one and still holds the
    // old one.
    return document;
}

} // namespace demo
