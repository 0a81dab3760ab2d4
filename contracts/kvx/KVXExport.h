// Linkage of the toolkit's functions. Only functions are exported: the module
// binds the toolkit lazily, and a lazy binding can reach functions but no data,
// so no class is exported whole and every virtual function is inline.
//
// Users declare the functions without dllimport and call them through the
// import library's thunks. A call through a dllimport pointer would bypass the
// thunk, and with binutils' delay-load libraries that pointer is left null
// when nothing else references the thunk.
#pragma once

#ifdef KVXCORE_BUILD
#define KVXCORE_API __declspec(dllexport)
#else
#define KVXCORE_API
#endif

#ifdef KVXTK_BUILD
#define KVXTK_API __declspec(dllexport)
#else
#define KVXTK_API
#endif

#ifdef KVXAPP_BUILD
#define KVXAPP_API __declspec(dllexport)
#else
#define KVXAPP_API
#endif
