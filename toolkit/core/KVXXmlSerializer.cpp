/*
 * Builds up markup in one growing buffer. Callers send fixed markup through write and variable
 * text through writeEscaped, and read the result with text.
 */
#include "contracts/kvx/KVXXmlSerializer.h"

#include <string>

namespace KVXCore {

struct KVXXmlSerializer::Buffer {
    std::wstring text;
};

KVXXmlSerializer::KVXXmlSerializer() : buffer_(new Buffer)
{
}

KVXXmlSerializer::~KVXXmlSerializer()
{
    delete buffer_;
}

void KVXXmlSerializer::write(const wchar_t* markup)
{
    if (markup) {
        buffer_->text += markup;
    }
}

// Works one character at a time, so entities already in the input are escaped again. For example,
// a&b is stored as 7 characters. Null adds nothing.
void KVXXmlSerializer::writeEscaped(const wchar_t* text)
{
    for (; text && *text; ++text) {
        switch (*text) {
        case L'&':
            buffer_->text += L"&amp;";
            break;
        case L'<':
            buffer_->text += L"&lt;";
            break;
        case L'>':
            buffer_->text += L"&gt;";
            break;
        case L'"':
            buffer_->text += L"&quot;";
            break;
        default:
            buffer_->text += *text;
            break;
        }
    }
}

// The pointer goes stale with the next write or when the serializer is destroyed.
const wchar_t* KVXXmlSerializer::text() const
{
    return buffer_->text.c_str();
}

} // namespace KVXCore
