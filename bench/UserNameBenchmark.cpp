// The cost of the user name that every history write asks for: the whole `GetUsername` of
// Tessel.dll, the check that it makes at each call (asking COM for the viewer utility's class
// object, so that one that the host registered or revoked counts), and beside it the floor, the
// creation of the utility through a class object kept from one call to the next, which skips
// that check. Then the write that uses the name, `put_Status`. Each figure is the median of
// kRuns runs of kCalls calls, with the fastest and the slowest run.
#include "Review.h"

#include "com/Scoped.h"

#include "Tessel.h"

#include <wrl/client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using Microsoft::WRL::ComPtr;
using tessel::ScopedBstr;

namespace {

constexpr int kRuns = 7;

struct Figure {
    double median = 0;
    double fastest = 0;
    double slowest = 0;
};

// Microseconds per call of `calls` calls, over kRuns runs.
template <class Call>
Figure perCall(std::size_t calls, Call&& call)
{
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < calls; ++i) {
            call(i);
        }
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        runs.push_back(spent.count() / static_cast<double>(calls));
    }
    std::sort(runs.begin(), runs.end());
    return {runs[runs.size() / 2], runs.front(), runs.back()};
}

void print(const char* name, const Figure& figure)
{
    std::printf("%-58s %9.2f us  (runs %.2f .. %.2f)\n", name, figure.median, figure.fastest, figure.slowest);
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t calls = 2000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--calls") == 0) {
            calls = std::strtoul(argv[i + 1], nullptr, 10);
        }
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 2;
    }
    int failed = 0;
    {
        tessel::bench::Review review;
        CLSID utilityClass;
        ComPtr<IClassFactory> kept;
        if (!review.ready() || FAILED(CLSIDFromProgID(L"OxCommon.OxViewerUtility.1", &utilityClass)) ||
            FAILED(CoGetClassObject(utilityClass, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&kept)))) {
            std::printf("FAILED: the review or the host's viewer utility cannot be had\n");
            CoUninitialize();
            return 1;
        }
        std::vector<tessel::bench::Markup> markups = review.markups(calls);
        std::printf("User name of a write: microseconds per call, median of %d runs of %zu calls\n", kRuns, calls);
        const Figure name = perCall(calls, [&](std::size_t) {
            ScopedBstr user;
            if (FAILED(review.factory()->GetUsername(user.receive())) || user.empty()) {
                ++failed;
            }
        });
        print("GetUsername (Tessel.dll)", name);
        const Figure check = perCall(calls, [&](std::size_t) {
            ComPtr<IClassFactory> classObject;
            if (FAILED(CoGetClassObject(utilityClass, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&classObject)))) {
                ++failed;
            }
        });
        print("the check: CoGetClassObject for the utility's class", check);
        const Figure floor = perCall(calls, [&](std::size_t) {
            ComPtr<IUnknown> utility;
            if (FAILED(kept->CreateInstance(nullptr, IID_PPV_ARGS(&utility)))) {
                ++failed;
            }
        });
        print("floor: CreateInstance through a kept class object", floor);
        if (markups.size() == calls) {
            const Figure status = perCall(calls, [&](std::size_t i) {
                if (FAILED(markups[i].metaData->put_Status(ScopedBstr(i % 2 ? L"Done" : L"For Review").get()))) {
                    ++failed;
                }
            });
            print("put_Status (Tessel.dll)", status);
        } else {
            ++failed;
        }
        std::printf("summary: user name check per write %.2f us (runs %.2f .. %.2f), GetUsername %.2f us\n",
                    check.median, check.fastest, check.slowest, name.median);
    }
    CoUninitialize();
    if (failed) {
        std::printf("FAILED: %d calls failed\n", failed);
        return 1;
    }
    return 0;
}
