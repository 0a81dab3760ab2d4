// The 64-bit FNV-1a kernel, through its generic kernel base as the module uses it.
#include "contracts/kvx/KVXHashKernel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kernel = KVXCore::tKVXHashKernel<unsigned long long, const char>;
using Fnv1a64 = KVXCore::tKVXFNV1A64HashKernel<const char>;

TEST(HashKernel, Fnv1a64OfByteStrings)
{
    struct Row {
        const char* key;
        unsigned long long hash;
    };
    // The empty string gives the offset basis; "a" and "foobar" are published
    // FNV-1a test vectors; the message name is the identity listeners rely on.
    const Row rows[] = {
        {"", 0xcbf29ce484222325ULL},
        {"a", 0xaf63dc4c8601ec8cULL},
        {"foobar", 0x85944171f73967e8ULL},
        // UTF-8 "café": bytes above 0x7f hash as unsigned values.
        {"caf\xc3\xa9", 0x48e8823acfa40d89ULL},
        {"MarkupModifiedMessage", 0xb906e3c959f158e1ULL},
    };
    const std::unique_ptr<Kernel> kernel = std::make_unique<Fnv1a64>();
    for (const Row& row : rows) {
        EXPECT_EQ(row.hash, (*kernel)(row.key)) << '"' << row.key << '"';
    }
}

} // namespace
