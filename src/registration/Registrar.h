// The module's registrar: runs registry scripts, which state keys and string values below a root
// key, to write them (registration) or take them away again (removal).
//
// A script is UTF-8 text, one statement per line; words are separated by blanks (spaces and
// tabs; a carriage return ending a line counts as one):
//   key <path>                    a key: registration creates it, removal deletes it with
//                                 everything under it
//   fresh <path>                  a key that registration replaces: it deletes the key with
//                                 everything under it, then creates it; removal deletes it
//                                 with everything under it
//   value <path> <name> <text>    a string value of a key, "@" naming the default value; the text
//                                 is the rest of the line
// Lines that are empty or begin with ";" are comments. Paths are relative to the root, their
// parts separated by single backslashes, and hold no blanks. Before the lines are read, every
// "%NAME%" is replaced by the text given for NAME; a "%" that opens no known placeholder, like
// any other malformed line, makes the whole script invalid and nothing is written.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>

namespace tessel {

enum class ScriptMode { Register, Unregister };

struct ScriptReplacement {
    std::wstring_view name;
    std::wstring_view text;
};

// Registration runs the statements in order; removal runs them backwards, deleting each value
// and key (a missing one is no failure). A removal with a scope, a key path, leaves alone the
// statements whose path is not the scope or below it; registration ignores the scope. The first
// failure ends the run and is returned; an invalid script gives
// HRESULT_FROM_WIN32(ERROR_INVALID_DATA).
HRESULT runRegistryScript(HKEY root, std::string_view script, std::span<const ScriptReplacement> replacements,
                          ScriptMode mode, std::wstring_view scope = {});

// The same for a script stored as a resource of `module`.
HRESULT runRegistryScriptResource(HMODULE module, const wchar_t* type, WORD id, HKEY root,
                                  std::span<const ScriptReplacement> replacements, ScriptMode mode,
                                  std::wstring_view scope = {});

} // namespace tessel
