#include "idmap/ReportOrder.h"

#include "idmap/TimestampOrder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>

namespace tessel {

namespace {

bool allPointsKnown(const std::vector<ReportOrderKey>& visited)
{
    return std::all_of(visited.begin(), visited.end(),
                       [](const ReportOrderKey& key) { return key.created && key.modified; });
}

// The insertion, read for one markup m against the listed markups e: when both creation times
// are known, m precedes e exactly when (created, label, modified) of e is at or above m's,
// lexicographically; otherwise the creation times tie, and m precedes e exactly when (label,
// modified) of e is at or above m's. In both, a modification time that cannot be read ties, which
// is the same as e's counting as the latest time and m's as the earliest. So the insertion point
// is the first listed markup whose tuple is at or above a bound, and a tree over the list that
// keeps the largest tuples of each subtree finds it in logarithmic time.
using Triple = std::array<std::int64_t, 3>;
using Pair = std::array<std::int64_t, 2>;

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
// Below every bound: a bound's label rank is never negative and its creation time, a second
// count, never the lowest number.
constexpr Triple kNoTriple = {kLowest, kLowest, kLowest};
constexpr Pair kNoPair = {kLowest, kLowest};
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Each label's rank among the distinct labels, compared as precedes compares them.
std::vector<std::int64_t> labelRanks(const std::vector<ReportOrderKey>& visited)
{
    std::vector<std::uint32_t> byLabel(visited.size());
    for (std::size_t m = 0; m < visited.size(); ++m) {
        byLabel[m] = static_cast<std::uint32_t>(m);
    }
    std::sort(byLabel.begin(), byLabel.end(),
              [&](std::uint32_t a, std::uint32_t b) { return visited[a].label.compare(visited[b].label) < 0; });
    std::vector<std::int64_t> ranks(visited.size());
    std::int64_t rank = 0;
    for (std::size_t i = 0; i < byLabel.size(); ++i) {
        if (i > 0 && visited[byLabel[i - 1]].label.compare(visited[byLabel[i]].label) != 0) {
            ++rank;
        }
        ranks[byLabel[i]] = rank;
    }
    return ranks;
}

// The list as a treap in list order: priorities drawn at random keep it balanced whatever the keys.
class ListedTree {
public:
    explicit ListedTree(const std::vector<ReportOrderKey>& visited) : nodes_(visited.size())
    {
        const std::vector<std::int64_t> ranks = labelRanks(visited);
        std::mt19937 random(0x7E55E1u);
        for (std::size_t m = 0; m < visited.size(); ++m) {
            Node& node = nodes_[m];
            const ReportOrderKey& key = visited[m];
            node.priority = static_cast<std::uint32_t>(random());
            node.createdKnown = key.created.has_value();
            node.created = key.created.value_or(0);
            node.rank = ranks[m];
            node.modifiedAsListed = key.modified.value_or(kHighest);
            node.modifiedAsPlaced = key.modified.value_or(kLowest);
        }
    }

    // Inserts markup m before the first listed markup it precedes.
    void place(std::uint32_t m)
    {
        const Node& node = nodes_[m];
        const Bound bound{
            node.createdKnown, {node.created, node.rank, node.modifiedAsPlaced}, {node.rank, node.modifiedAsPlaced}};
        refresh(m);
        root_ = insertAt(root_, firstPreceded(bound), m);
    }

    std::vector<std::size_t> listed() const
    {
        std::vector<std::size_t> order;
        order.reserve(nodes_.size());
        std::vector<std::uint32_t> path;
        std::uint32_t at = root_;
        while (at != kNone || !path.empty()) {
            while (at != kNone) {
                path.push_back(at);
                at = nodes_[at].left;
            }
            at = path.back();
            path.pop_back();
            order.push_back(at);
            at = nodes_[at].right;
        }
        return order;
    }

private:
    struct Node {
        std::uint32_t left = kNone;
        std::uint32_t right = kNone;
        std::uint32_t priority = 0;
        std::uint32_t size = 1;
        bool createdKnown = false;
        std::int64_t created = 0;
        std::int64_t rank = 0;
        std::int64_t modifiedAsListed = 0;
        std::int64_t modifiedAsPlaced = 0;
        // The largest tuples of the subtree: of the markups whose creation time is known, of
        // those whose creation time is not, and of all.
        Triple largestKnown = kNoTriple;
        Pair largestUnknown = kNoPair;
        Pair largestAll = kNoPair;
    };

    struct Bound {
        bool createdKnown;
        Triple known;
        Pair unknown;
    };

    std::uint32_t size(std::uint32_t at) const { return at == kNone ? 0 : nodes_[at].size; }

    bool anyPreceded(std::uint32_t at, const Bound& bound) const
    {
        if (at == kNone) {
            return false;
        }
        const Node& node = nodes_[at];
        if (!bound.createdKnown) {
            return node.largestAll >= bound.unknown;
        }
        return node.largestKnown >= bound.known || node.largestUnknown >= bound.unknown;
    }

    bool preceded(const Node& node, const Bound& bound) const
    {
        const Pair pair = {node.rank, node.modifiedAsListed};
        if (bound.createdKnown && node.createdKnown) {
            return Triple{node.created, node.rank, node.modifiedAsListed} >= bound.known;
        }
        return pair >= bound.unknown;
    }

    // The number of listed markups before the first that the bound's markup precedes.
    std::uint32_t firstPreceded(const Bound& bound) const
    {
        std::uint32_t position = 0;
        std::uint32_t at = root_;
        while (at != kNone) {
            const Node& node = nodes_[at];
            if (anyPreceded(node.left, bound)) {
                at = node.left;
                continue;
            }
            if (preceded(node, bound)) {
                return position + size(node.left);
            }
            position += size(node.left) + 1;
            at = node.right;
        }
        return position;
    }

    void refresh(std::uint32_t at)
    {
        Node& node = nodes_[at];
        node.size = 1 + size(node.left) + size(node.right);
        const Pair own = {node.rank, node.modifiedAsListed};
        node.largestKnown = node.createdKnown ? Triple{node.created, node.rank, node.modifiedAsListed} : kNoTriple;
        node.largestUnknown = node.createdKnown ? kNoPair : own;
        node.largestAll = own;
        for (const std::uint32_t child : {node.left, node.right}) {
            if (child == kNone) {
                continue;
            }
            const Node& below = nodes_[child];
            node.largestKnown = std::max(node.largestKnown, below.largestKnown);
            node.largestUnknown = std::max(node.largestUnknown, below.largestUnknown);
            node.largestAll = std::max(node.largestAll, below.largestAll);
        }
    }

    // The first `count` markups of the subtree at `at` into `before`, the rest into `after`.
    void split(std::uint32_t at, std::uint32_t count, std::uint32_t& before, std::uint32_t& after)
    {
        if (at == kNone) {
            before = after = kNone;
            return;
        }
        Node& node = nodes_[at];
        const std::uint32_t leftSize = size(node.left);
        if (count <= leftSize) {
            split(node.left, count, before, node.left);
            after = at;
        } else {
            split(node.right, count - leftSize - 1, node.right, after);
            before = at;
        }
        refresh(at);
    }

    std::uint32_t insertAt(std::uint32_t at, std::uint32_t position, std::uint32_t m)
    {
        if (at == kNone) {
            return m;
        }
        Node& node = nodes_[at];
        if (nodes_[m].priority > node.priority) {
            split(at, position, nodes_[m].left, nodes_[m].right);
            refresh(m);
            return m;
        }
        const std::uint32_t leftSize = size(node.left);
        if (position <= leftSize) {
            node.left = insertAt(node.left, position, m);
        } else {
            node.right = insertAt(node.right, position - leftSize - 1, m);
        }
        refresh(at);
        return at;
    }

    std::vector<Node> nodes_;
    std::uint32_t root_ = kNone;
};

} // namespace

bool precedes(const ReportOrderKey& m, const ReportOrderKey& e)
{
    const int created = comparePoints(m.created, e.created);
    if (created != 0) {
        return created < 0;
    }
    const int label = m.label.compare(e.label);
    if (label != 0) {
        return label < 0;
    }
    return comparePoints(m.modified, e.modified) <= 0;
}

std::vector<std::size_t> reportOrder(const std::vector<ReportOrderKey>& visited)
{
    if (allPointsKnown(visited)) {
        // With every point known, precedes(m, e) holds exactly when m's key is not above e's, so
        // each markup goes after every listed one with a lower key and before every one with an
        // equal or higher key: the keys ascend, and markups of equal keys stand in the reverse
        // of their visiting order.
        std::vector<std::size_t> order(visited.size());
        for (std::size_t m = 0; m < visited.size(); ++m) {
            order[m] = m;
        }
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const bool aFirst = precedes(visited[a], visited[b]);
            const bool bFirst = precedes(visited[b], visited[a]);
            return aFirst != bFirst ? aFirst : a > b;
        });
        return order;
    }
    ListedTree tree(visited);
    for (std::size_t m = 0; m < visited.size(); ++m) {
        tree.place(static_cast<std::uint32_t>(m));
    }
    return tree.listed();
}

} // namespace tessel
