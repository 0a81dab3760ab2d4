// Part of every GoogleTest program of a checked build (see cmake/checked-run.sh, which reads
// what this prints):
// - an exception that no handler takes (an undefined-behaviour trap is an illegal instruction)
//   is reported as "checked: fault CODE at MODULE+OFFSET" before Wine ends the process, the
//   offset counted from the module's load address, whatever address the module was loaded at;
// - at the end of each test every heap of the process is validated, so that a damaged block is
//   reported by Wine's heap checks ("err:heap") within the test that damaged it, not at some
//   later allocation or never.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

LONG WINAPI reportFault(EXCEPTION_POINTERS* pointers)
{
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    const auto address = reinterpret_cast<ULONG_PTR>(record.ExceptionAddress);
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH] = L"?";
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(record.ExceptionAddress), &module)) {
        GetModuleFileNameW(module, path, MAX_PATH);
    }
    const ULONG_PTR offset = address - reinterpret_cast<ULONG_PTR>(module);
    std::fprintf(stderr, "checked: fault 0x%08lX at %ls+0x%llX\n", static_cast<unsigned long>(record.ExceptionCode),
                 path, static_cast<unsigned long long>(offset));
    std::fflush(stderr);
    return EXCEPTION_CONTINUE_SEARCH;
}

class HeapValidation : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& test) override
    {
        std::vector<HANDLE> heaps(64);
        DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
        if (count > heaps.size()) {
            heaps.resize(count);
            count = GetProcessHeaps(count, heaps.data());
        }
        for (DWORD index = 0; index < count && index < heaps.size(); ++index) {
            if (!HeapValidate(heaps[index], 0, nullptr)) {
                std::fprintf(stderr, "checked: a heap is damaged at the end of %s.%s\n", test.test_suite_name(),
                             test.name());
                std::fflush(stderr);
            }
        }
    }
};

[[maybe_unused]] const bool installed = [] {
    SetUnhandledExceptionFilter(reportFault);
    testing::UnitTest::GetInstance()->listeners().Append(new HeapValidation);
    return true;
}();

} // namespace
