// A DLL that binds the toolkit as Tessel.dll does, lazily on first call.
#pragma once

// Uses each of the three toolkit libraries; gives 0, or the number of the first
// check that failed.
using KvxProbeRun = int(__cdecl*)();
constexpr char kvxProbeRunName[] = "kvxProbeRun";
