/*
 * Holds an owned, terminated wide string together with its length. A null source leaves the
 * pointer null with length 0, while an empty source gets a one-character buffer; the comparisons
 * treat these two states as equal.
 */
#include "contracts/kvx/KVXString.h"

#include <algorithm>
#include <cwchar>

namespace KVXCore {

namespace {

// The text of a string for comparisons, where null stands for the empty text.
const wchar_t* orEmpty(const wchar_t* text)
{
    return text ? text : L"";
}

} // namespace

KVXString::KVXString() : text_(nullptr), length_(0)
{
}

KVXString::KVXString(const wchar_t* text) : text_(nullptr), length_(0)
{
    if (text) {
        assign(text, static_cast<unsigned>(std::wcslen(text)));
    }
}

KVXString::KVXString(const KVXString& other) : text_(nullptr), length_(0)
{
    if (other.text_) {
        assign(other.text_, other.length_);
    }
}

KVXString& KVXString::operator=(const KVXString& other)
{
    if (this != &other) {
        // The copy is made first and then swapped in, so a failed allocation leaves this string
        // unchanged, and the old buffer is freed with the temporary.
        KVXString copy(other);
        std::swap(text_, copy.text_);
        std::swap(length_, copy.length_);
    }
    return *this;
}

KVXString::~KVXString()
{
    delete[] text_;
}

bool KVXString::operator==(const wchar_t* text) const
{
    return std::wcscmp(orEmpty(text_), orEmpty(text)) == 0;
}

bool KVXString::operator==(const KVXString& other) const
{
    return length_ == other.length_ && std::equal(text_, text_ + length_, other.text_);
}

bool KVXString::operator<(const KVXString& other) const
{
    // Compares by character value without regard to locale, and a prefix comes first: ab is less
    // than abc.
    return std::lexicographical_compare(text_, text_ + length_, other.text_, other.text_ + other.length_);
}

std::strong_ordering KVXString::operator<=>(const KVXString& other) const
{
    return std::lexicographical_compare_three_way(text_, text_ + length_, other.text_, other.text_ + other.length_);
}

// Overwrites text_ without freeing it, so it may be called only while the string holds no buffer,
// as in the constructors.
void KVXString::assign(const wchar_t* text, unsigned length)
{
    text_ = new wchar_t[length + 1];
    std::copy(text, text + length, text_);
    text_[length] = L'\0';
    length_ = length;
}

} // namespace KVXCore
