#include "registration/Registrar.h"

#include "registration/RegistryKeys.h"
#include "com/TextConversion.h"

#include <algorithm>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

namespace tessel {

namespace {

constexpr wchar_t kPlaceholderMark = L'%';
constexpr wchar_t kPathSeparator = L'\\';
constexpr wchar_t kCommentMark = L';';
// A line may end in a carriage return, taken as a blank.
constexpr std::wstring_view kBlanks = L" \t\r";
constexpr std::wstring_view kKeyVerb = L"key";
constexpr std::wstring_view kFreshKeyVerb = L"fresh";
constexpr std::wstring_view kValueVerb = L"value";
constexpr std::wstring_view kDefaultValueName = L"@";
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

const HRESULT kInvalidScript = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

enum class StatementKind { Key, FreshKey, Value };

struct Statement {
    StatementKind kind = StatementKind::Key;
    // Path and text are copies, so a statement does not depend on the script text it was parsed
    // from.
    std::wstring path;
    // Null for the key's default value.
    std::optional<std::wstring> name;
    std::wstring text;
};

std::optional<std::wstring> scriptText(std::string_view script)
{
    if (script.starts_with(kByteOrderMark)) {
        script.remove_prefix(sizeof(kByteOrderMark) - 1);
    }
    return fromUtf8(script);
}

// One pass from left to right: with X given as 1, "a%X%b" appends "a", then "1", and goes on with
// "b". Inserted text is not scanned again, so a percent sign inside a replacement stays as it is.
// The pass runs before comments are recognised, so a percent sign in a comment line must also
// belong to a known placeholder.
std::optional<std::wstring> replacePlaceholders(std::wstring_view script,
                                                std::span<const ScriptReplacement> replacements)
{
    std::wstring result;
    while (!script.empty()) {
        const std::size_t open = script.find(kPlaceholderMark);
        // Without a further mark, open is npos and substr takes all the remaining text.
        result.append(script.substr(0, open));
        if (open == std::wstring_view::npos) {
            break;
        }
        const std::size_t close = script.find(kPlaceholderMark, open + 1);
        if (close == std::wstring_view::npos) {
            return std::nullopt;
        }
        const std::wstring_view name = script.substr(open + 1, close - open - 1);
        const auto replacement = std::ranges::find(replacements, name, &ScriptReplacement::name);
        if (replacement == replacements.end()) {
            return std::nullopt;
        }
        result.append(replacement->text);
        script.remove_prefix(close + 1);
    }
    return result;
}

std::wstring_view trimmed(std::wstring_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::wstring_view::npos) {
        return {};
    }
    // The length counts both ends: for " ab " first is 1 and the last non-blank is 2, giving 2 - 1
    // + 1 = 2 characters.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The first word of `text` and, in `text`, what follows it with its leading blanks taken away.
std::wstring_view takeWord(std::wstring_view& text)
{
    // Text without a blank gives npos, which min turns into the full length; empty text gives an
    // empty word, by which callers notice a missing part.
    const std::size_t end = std::min(text.find_first_of(kBlanks), text.size());
    const std::wstring_view word = text.substr(0, end);
    text.remove_prefix(end);
    text = trimmed(text);
    return word;
}

// A line that holds only a verb has an empty path and fails here, so no statement can name the
// root itself.
bool isPlainPath(std::wstring_view path)
{
    // The braces build a string of two separators; parentheses would read the first as a count.
    return !path.empty() && path.front() != kPathSeparator && path.back() != kPathSeparator &&
           path.find(std::wstring{kPathSeparator, kPathSeparator}) == std::wstring_view::npos;
}

// Words are taken off the front, and what is left is the value's text, with its inner blanks kept.
// "value A\B @ some text" gives path A\B, no name and the text "some text". The text may be empty,
// but the name may not.
std::optional<Statement> parseStatement(std::wstring_view line)
{
    const std::wstring_view verb = takeWord(line);
    Statement statement;
    statement.path = takeWord(line);
    if (!isPlainPath(statement.path)) {
        return std::nullopt;
    }
    if (verb == kKeyVerb || verb == kFreshKeyVerb) {
        statement.kind = verb == kKeyVerb ? StatementKind::Key : StatementKind::FreshKey;
        // A key statement ends with its path; a further word, such as the second half of a path
        // with a blank in it, makes it invalid.
        return line.empty() ? std::optional(statement) : std::nullopt;
    }
    if (verb != kValueVerb) {
        return std::nullopt;
    }
    const std::wstring_view name = takeWord(line);
    if (name.empty()) {
        return std::nullopt;
    }
    statement.kind = StatementKind::Value;
    if (name != kDefaultValueName) {
        statement.name = std::wstring(name);
    }
    statement.text = line;
    return statement;
}

std::optional<std::vector<Statement>> parseScript(std::wstring_view script)
{
    std::vector<Statement> statements;
    for (const auto range : std::views::split(script, L'\n')) {
        const std::wstring_view line = trimmed(std::wstring_view(range.begin(), range.end()));
        // The comment mark counts only as the first non-blank character; later in a line it is
        // ordinary text.
        if (line.empty() || line.front() == kCommentMark) {
            continue;
        }
        std::optional<Statement> statement = parseStatement(line);
        if (!statement) {
            return std::nullopt;
        }
        statements.push_back(std::move(*statement));
    }
    return statements;
}

// The pointer is into the statement and holds only while the statement lives unchanged.
const wchar_t* valueName(const Statement& statement)
{
    return statement.name ? statement.name->c_str() : nullptr;
}

HRESULT apply(HKEY root, const Statement& statement)
{
    switch (statement.kind) {
    case StatementKind::Value:
        return setRegistryString(root, statement.path, valueName(statement), statement.text);
    case StatementKind::FreshKey: {
        // A missing key counts as success, so a first registration passes through to the creation;
        // any other failure leaves the key uncreated.
        const HRESULT hr = deleteRegistryTree(root, statement.path);
        return FAILED(hr) ? hr : createRegistryKey(root, statement.path);
    }
    case StatementKind::Key:
        break;
    }
    return createRegistryKey(root, statement.path);
}

HRESULT undo(HKEY root, const Statement& statement)
{
    // Undoing a value leaves its key in place, even if registration created that key only to hold
    // the value.
    return statement.kind == StatementKind::Value ? deleteRegistryValue(root, statement.path, valueName(statement))
                                                  : deleteRegistryTree(root, statement.path);
}

// Whether `path` is `scope` or a key below it; every path is in an empty scope. Registry paths
// compare without regard to case.
bool inScope(std::wstring_view path, std::wstring_view scope)
{
    if (scope.empty()) {
        return true;
    }
    // The size test comes first because the comparison reads scope.size() characters of the path.
    if (path.size() < scope.size() || CompareStringOrdinal(path.data(), static_cast<int>(scope.size()), scope.data(),
                                                           static_cast<int>(scope.size()), TRUE) != CSTR_EQUAL) {
        return false;
    }
    // The match must end at a key boundary: scope A\B takes in A\B and A\B\C but not A\BC. The
    // index is in range, since the path is longer than the scope when it is reached.
    return path.size() == scope.size() || path[scope.size()] == kPathSeparator;
}

} // namespace

HRESULT runRegistryScript(HKEY root, std::string_view script, std::span<const ScriptReplacement> replacements,
                          ScriptMode mode, std::wstring_view scope)
{
    const std::optional<std::wstring> text = scriptText(script);
    const std::optional<std::wstring> expanded = text ? replacePlaceholders(*text, replacements) : std::nullopt;
    const std::optional<std::vector<Statement>> statements = expanded ? parseScript(*expanded) : std::nullopt;
    if (!statements) {
        return kInvalidScript;
    }
    if (mode == ScriptMode::Register) {
        for (const Statement& statement : *statements) {
            const HRESULT hr = apply(root, statement);
            if (FAILED(hr)) {
                return hr;
            }
        }
    } else {
        for (const Statement& statement : *statements | std::views::reverse) {
            if (!inScope(statement.path, scope)) {
                continue;
            }
            const HRESULT hr = undo(root, statement);
            if (FAILED(hr)) {
                return hr;
            }
        }
    }
    return S_OK;
}

HRESULT runRegistryScriptResource(HMODULE module, const wchar_t* type, WORD id, HKEY root,
                                  std::span<const ScriptReplacement> replacements, ScriptMode mode,
                                  std::wstring_view scope)
{
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const auto* bytes = static_cast<const char*>(loaded ? LockResource(loaded) : nullptr);
    // A failure in any of the three steps above leaves bytes null, so one test covers them all.
    if (!bytes) {
        return HRESULT_FROM_WIN32(ERROR_RESOURCE_DATA_NOT_FOUND);
    }
    // Resource data carries no closing null to rely on, so its length comes from SizeofResource.
    return runRegistryScript(root, std::string_view(bytes, SizeofResource(module, resource)), replacements, mode,
                             scope);
}

} // namespace tessel
