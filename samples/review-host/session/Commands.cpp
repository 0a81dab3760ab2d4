// The table of the session language's commands: syntax, help text, word count and code.
#include "session/Commands.h"

#include "console/Failures.h"
#include "console/Text.h"
#include "session/MarkupProperties.h"

#include <algorithm>
#include <optional>

namespace demo {

namespace {

// These give create its word limits in the table: at least 6, at most 6 + 2 * 2 = 10. A new clause
// needs kClauses raised, or a line that uses every clause exceeds the limit.
constexpr std::size_t kCreateWords = 6;
constexpr std::size_t kClauseWords = 2;
constexpr std::size_t kClauses = 2;
constexpr std::wstring_view kParentClause = L"parent";
constexpr std::wstring_view kTypeClause = L"type";

// Reads the first six words by position and the rest as pairs of clause and value. It does not
// check for the six itself: the lower limit in the table states what it relies on.
void create(CommandContext& context, std::span<const std::wstring> arguments)
{
    // The display type is passed twice: its second use is the markup type, which holds unless a
    // type clause replaces it.
    NewMarkup markup{arguments[0], arguments[1], arguments[2], arguments[3],
                     arguments[4], arguments[5], arguments[1], std::nullopt};
    // Clauses may come in either order. A clause given twice is accepted, and its last value
    // counts.
    for (std::size_t at = kCreateWords; at < arguments.size(); at += kClauseWords) {
        const std::wstring& clause = arguments[at];
        // The word limits admit 7 or 9 words, where the last clause has no value; this test stops
        // the read past the end.
        if (at + 1 == arguments.size()) {
            throw CommandError(L"expected a value after \"" + clause + L"\"");
        }
        const std::wstring& value = arguments[at + 1];
        if (sameWord(clause, kParentClause)) {
            // Resolved while the words are still being read, so an unknown parent throws before
            // the session creates anything.
            markup.parent = context.session.resolve(value);
        } else if (sameWord(clause, kTypeClause)) {
            markup.markupType = value;
        } else {
            throw CommandError(L"expected \"parent <markup>\" or \"type <markup type>\" after the view, not \"" +
                               clause + L"\"");
        }
    }
    context.session.create(markup);
}

// The markup is resolved before the session is asked to change it, so a wrong reference throws
// with the document untouched. The commands below that take a markup work the same way.
void status(CommandContext& context, std::span<const std::wstring> arguments)
{
    context.session.setStatus(context.session.resolve(arguments[0]), arguments[1]);
}

void notes(CommandContext& context, std::span<const std::wstring> arguments)
{
    context.session.setNotes(context.session.resolve(arguments[0]), arguments[1]);
}

void put(CommandContext& context, std::span<const std::wstring> arguments)
{
    // Resolved in a statement of its own, since C++ leaves the order of evaluating arguments open:
    // with both names wrong, the markup is the one reported.
    const MarkupRef markup = context.session.resolve(arguments[0]);
    context.session.put(markup, markupProperty(arguments[1]), arguments[2]);
}

void touch(CommandContext& context, std::span<const std::wstring> arguments)
{
    context.session.updateModified(context.session.resolve(arguments[0]));
}

void select(CommandContext& context, std::span<const std::wstring> arguments)
{
    context.session.select(context.session.resolve(arguments[0]));
}

void remove(CommandContext& context, std::span<const std::wstring> arguments)
{
    context.session.remove(context.session.resolve(arguments[0]));
}

void undo(CommandContext& context, std::span<const std::wstring>)
{
    context.session.undo();
}

void unmap(CommandContext& context, std::span<const std::wstring> arguments)
{
    context.session.unmap(context.session.resolve(arguments[0]));
}

// Adding a word to the table of these makes list accept it, but the error text in list names the
// words by hand.
struct Selection {
    std::wstring_view word;
    PropertySelection selection;
};

constexpr Selection kSelections[] = {
    {L"all", PropertySelection::All},
    {L"record", PropertySelection::Record},
    {L"other", PropertySelection::Other},
};

void list(CommandContext& context, std::span<const std::wstring> arguments)
{
    const MarkupRef markup = context.session.resolve(arguments[0]);
    // Without a second word, list does the same as with all.
    if (arguments.size() == 1) {
        context.session.list(markup, PropertySelection::All);
        return;
    }
    // Compared as command names are, letter case ignored, so RECORD works too.
    const auto found = std::find_if(std::begin(kSelections), std::end(kSelections),
                                    [&](const Selection& selection) { return sameWord(selection.word, arguments[1]); });
    if (found == std::end(kSelections)) {
        throw CommandError(L"expected all, record or other, not \"" + arguments[1] + L"\"");
    }
    context.session.list(markup, found->selection);
}

void history(CommandContext& context, std::span<const std::wstring> arguments)
{
    context.session.history(context.session.resolve(arguments[0]));
}

void show(CommandContext& context, std::span<const std::wstring> arguments)
{
    context.session.show(context.session.resolve(arguments[0]));
}

void report(CommandContext& context, std::span<const std::wstring>)
{
    context.session.report();
}

void markups(CommandContext& context, std::span<const std::wstring>)
{
    context.session.markups();
}

// The name of the file decides the format; the session makes that choice, so nothing is tested
// here.
void exportReport(CommandContext& context, std::span<const std::wstring> arguments)
{
    context.session.exportReport(arguments[0]);
}

void save(CommandContext& context, std::span<const std::wstring> arguments)
{
    // An absent word becomes an empty optional, which the session answers with the document's own
    // file, or with an error when it has none.
    context.session.save(arguments.empty() ? std::nullopt : std::optional(arguments[0]));
}

void open(CommandContext& context, std::span<const std::wstring> arguments)
{
    context.session.open(arguments[0]);
}

void merge(CommandContext& context, std::span<const std::wstring> arguments)
{
    context.session.merge(arguments[0]);
}

void importAnnotations(CommandContext& context, std::span<const std::wstring> arguments)
{
    context.session.importAnnotations(arguments[0]);
}

void summary(CommandContext& context, std::span<const std::wstring> arguments)
{
    context.session.summary(arguments[0]);
}

void reviewer(CommandContext& context, std::span<const std::wstring> arguments)
{
    // Throws on an empty name, so the line below is printed for a name that was taken.
    context.session.setReviewer(arguments[0]);
    context.out.line(L"  the session speaks as " + arguments[0]);
}

// Declared ahead of the table because each needs the other: the table holds the address of help,
// and help goes through the table.
void help(CommandContext& context, std::span<const std::wstring> arguments);

// Sets a request and returns; the context carries it back to the caller, which does the ending.
void quit(CommandContext& context, std::span<const std::wstring>)
{
    context.quit = true;
}

// clang-format off
constexpr Command kCommands[] = {
    {L"create",
     L"create <name> <display type> <label> <author> <markup name> <view> [parent <markup>] [type <markup type>]",
     L"creates a markup, undoably; the markup type is the display type unless given", kCreateWords,
     kCreateWords + kClauses * kClauseWords, create,
     L"create door \"Rectangle Cloud\" \"Door swing clashes with duct\" alice D-101 \"Sheet 1\""},
    {L"status", L"status <markup> <status>", L"sets the review status, such as \"For Review\", Question or Done", 2, 2,
     status, L"status door \"For Review\""},
    {L"notes", L"notes <markup> <text>", L"sets the pending notes; a header line ending in ] goes first", 2, 2, notes,
     L"notes door \"[alice  round 1]\\nTurn the door swing.\""},
    {L"put", L"put <markup> <property> <value>",
     L"puts one property: author, Label, Name, view, version, markupType, created, modified, displayType, mirrorText",
     3, 3, put, L"put door Label \"Door swing\""},
    {L"touch", L"touch <markup>", L"stamps the modification time (UpdateModified)", 1, 1, touch, L"touch door"},
    {L"select", L"select <markup>", L"announces the markup as picked", 1, 1, select, L"select door"},
    {L"delete", L"delete <markup>", L"deletes the markup, undoably", 1, 1, remove, L"delete door"},
    {L"undo", L"undo", L"takes back the last creation, deletion or merge", 0, 0, undo, L"undo"},
    {L"unmap", L"unmap <markup>", L"takes the markup out of the id map; its instance stays", 1, 1, unmap,
     L"unmap door"},
    {L"list", L"list <markup> [all|record|other]", L"lists the instance's properties (Properties 0, 1 or 2)", 1, 2,
     list, L"list door record"},
    {L"history", L"history <markup>", L"shows the history, the original history and the pending notes", 1, 1,
     history, L"history door"},
    {L"show", L"show <markup>", L"shows every field of one markup", 1, 1, show, L"show door"},
    {L"report", L"report", L"prints the id map's report of all markups (getMetaDataMapText) under a header line", 0, 0,
     report, L"report"},
    {L"markups", L"markups", L"lists every mapped markup in the report's order", 0, 0, markups, L"markups"},
    {L"reviewer", L"reviewer <name>",
     L"sets the reviewer the session speaks as: the user name the viewer gives Tessel for history headers", 1, 1,
     reviewer, L"reviewer alice"},
    {L"export", L"export <file>",
     L"writes the report as CSV (UTF-8, a header row, one row per markup, formula-like fields neutralised); to "
     L"<file>.jsonld, web annotations",
     1, 1, exportReport, L"export review.csv"},
    {L"summary", L"summary <file>",
     L"writes the review's summary page (HTML): counts per status, author and day, the report", 1, 1, summary,
     L"summary review.html"},
    {L"save", L"save [<file>]",
     L"saves the document (JSON), without a file to the one it was opened from or last saved to; a failed save "
     L"leaves the file as it was", 0, 1, save, L"save review.json"},
    {L"open", L"open <file>",
     L"opens a saved document in place of this one; a file that cannot be opened changes nothing", 1, 1, open,
     L"open review.json"},
    {L"merge", L"merge <file>",
     L"merges another reviewer's saved document into this one, undoably; a file that cannot be merged changes "
     L"nothing",
     1, 1, merge, L"merge erin-review.json"},
    {L"import", L"import <file>.jsonld",
     L"reads web annotations (JSON-LD) into this document as markups, undoably; a file that cannot be mapped changes "
     L"nothing",
     1, 1, importAnnotations, L"import review.jsonld"},
    {L"help", L"help [<command>]", L"lists the commands, or explains one with an example", 0, 1, help,
     L"help status"},
    {L"quit", L"quit", L"ends the session; unsaved changes are asked about at a console, warned of otherwise", 0, 0,
     quit, L"quit"},
};
// clang-format on

void help(CommandContext& context, std::span<const std::wstring> arguments)
{
    // A word after help is looked up like any command name, so a misspelt one is answered with the
    // nearest command or the list of names.
    if (!arguments.empty()) {
        const Command* command = findCommand(arguments[0]);
        if (!command) {
            throw CommandError(unknownCommand(arguments[0]));
        }
        context.out.line(L"  " + std::wstring(command->syntax));
        context.out.line(L"      " + std::wstring(command->summary));
        context.out.line(L"  for example:");
        context.out.line(L"      " + std::wstring(command->example));
        return;
    }
    // The list leaves out the examples, which appear when one command is asked for. The order is
    // that of the table.
    for (const Command& command : kCommands) {
        context.out.line(L"  " + std::wstring(command.syntax));
        context.out.line(L"      " + std::wstring(command.summary));
    }
    context.out.line(L"  <markup> is a name given by create, an instance id or a markup id;");
    context.out.line(L"  quote texts with blanks: \"For Review\"; in quotes \\n breaks the line;");
    context.out.line(L"  a line starting with # is a comment; help <command> explains one command.");
}

} // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and needs no
// freeing; callers test it for null.
const Command* findCommand(std::wstring_view name)
{
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [name](const Command& command) { return sameWord(command.name, name); });
    // The end of the table is no command, so it must not be handed out as one.
    return found == std::end(kCommands) ? nullptr : found;
}

// Looks for the command with the smallest distance from the word. Where nearness gives no
// distance, the command is passed over; if none is left, the message lists every name instead.
std::wstring unknownCommand(std::wstring_view name)
{
    const Command* nearest = nullptr;
    std::size_t nearestDistance = 0;
    for (const Command& command : kCommands) {
        const std::optional<std::size_t> distance = nearness(name, command.name);
        // A strict comparison keeps the earlier command in the table on a tie: with distances 2, 1
        // and 1 the second is chosen. The test for null comes first because nearestDistance means
        // nothing until a command is held.
        if (distance && (!nearest || *distance < nearestDistance)) {
            nearest = &command;
            nearestDistance = *distance;
        }
    }
    if (nearest) {
        return L"unknown command \"" + std::wstring(name) + L"\"; did you mean " + std::wstring(nearest->name) +
               L"? (" + std::wstring(nearest->syntax) + L")";
    }
    return L"unknown command \"" + std::wstring(name) + L"\"; expected one of " + commandNames();
}

// Joins the names in table order, so a new entry in the table shows up in the message by itself.
std::wstring commandNames()
{
    std::wstring names;
    for (const Command& command : kCommands) {
        // The separator goes before each name but the first, which is known by the text still
        // being empty.
        names += (names.empty() ? L"" : L", ") + std::wstring(command.name);
    }
    return names;
}

} // namespace demo
