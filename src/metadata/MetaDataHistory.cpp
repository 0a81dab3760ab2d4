// History, notes and status of CMetaData. "History" is the pending entry, made
// afresh from the notes and the status change since the object was made,
// followed by the history as it stood then; repeated changes therefore replace
// the entry instead of adding entries.
#include "metadata/CMetaData.h"

#include "metadata/ClockTexts.h"
#include "metadata/MetadataConstants.h"
#include "com/HResult.h"
#include "locale/ResourceStrings.h"
#include "locale/StringIds.h"

#include <new>
#include <string>

namespace tessel {

namespace {

// A BSTR as a string, its length as SysStringLen gives it; null is the empty string.
std::wstring stringOf(BSTR text)
{
    return std::wstring(text ? text : L"", SysStringLen(text));
}

// The locale string that shows a status to the user.
UINT displayNameId(const std::wstring& status)
{
    if (status == record::kQuestionStatus) {
        return strings::kQuestionStatusName;
    }
    if (status == record::kForReviewStatus) {
        return strings::kForReviewStatusName;
    }
    if (status == record::kDoneStatus) {
        return strings::kDoneStatusName;
    }
    return strings::kOtherStatusName;
}

} // namespace

HRESULT CMetaData::initHistory(BSTR text)
{
    originalHistory = ScopedBstr::copyOf(text);
    return writeRecord(record::kHistory, text, RecordWrite::Store);
}

HRESULT CMetaData::writeNotes(BSTR text, RecordWrite write)
{
    pendingNotes = ScopedBstr::copyOf(text);
    ScopedBstr composed;
    TESSEL_RETURN_IF_FAILED(composeHistory(composed.receive()));
    return writeRecord(record::kHistory, composed.get(), write);
}

HRESULT CMetaData::writeStatus(BSTR text, RecordWrite write)
{
    TESSEL_RETURN_IF_FAILED(writeRecord(record::kStatus, text, write));

    // A missing user name or clock text leaves its part empty; the separators stay.
    ScopedBstr user;
    if (factory) {
        factory->GetUsername(user.receive());
    }
    ScopedBstr localDate;
    ScopedBstr localTime;
    ScopedBstr utcText;
    clockTexts(localDate.receive(), localTime.receive(), utcText.receive());
    std::wstring header = metadata::kHeaderOpen;
    header += user.c_str();
    header += metadata::kHeaderSeparator;
    header += localDate.c_str();
    header += metadata::kHeaderSeparator;
    header += localTime.c_str();
    header += metadata::kHeaderSeparator;
    header += metadata::kHeaderUtcOpen;
    header += utcText.c_str();
    header += metadata::kHeaderClose;
    statusHeader = ScopedBstr(header.c_str(), static_cast<UINT>(header.size()));

    ScopedBstr composed;
    TESSEL_RETURN_IF_FAILED(composeHistory(composed.receive()));
    return writeRecord(record::kHistory, composed.get(), write);
}

HRESULT CMetaData::statusLine(std::wstring& line)
{
    line.clear();
    if (!statusChanged) {
        return S_OK;
    }
    ScopedBstr current;
    TESSEL_RETURN_IF_FAILED(get_Status(current.receive()));
    const std::wstring status = stringOf(current.get());
    if (status == stringOf(initialStatus.get())) {
        return S_OK;
    }
    line = loadResourceString(strings::kStatusLinePrefix);
    line += loadResourceString(displayNameId(status));
    line += metadata::kLineEnd;
    return S_OK;
}

HRESULT CMetaData::composeHistory(BSTR* result)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, result);
    std::wstring entry = stringOf(pendingNotes.get());
    std::wstring line;
    TESSEL_RETURN_IF_FAILED(statusLine(line));
    if (!entry.empty()) {
        entry += metadata::kEntryEnd;
        if (!line.empty()) {
            // The status line goes right below the header line of the notes.
            const std::size_t header = entry.find(metadata::kHeaderLineEnd);
            TESSEL_RETURN_HR_IF(E_FAIL, header == std::wstring::npos);
            entry.insert(header + std::char_traits<wchar_t>::length(metadata::kHeaderLineEnd), line);
        }
    } else if (!line.empty()) {
        entry = stringOf(statusHeader.get());
        entry += metadata::kLineEnd;
        entry += line;
        entry += metadata::kSeparatorLine;
    }
    entry += stringOf(originalHistory.get());
    ScopedBstr(entry.c_str(), static_cast<UINT>(entry.size())).replaceInto(result);
    return S_OK;
}

STDMETHODIMP CMetaData::put_Status(BSTR newVal)
{
    return comCall(unknown(), [&] {
        if (!statusChanged) {
            // A read that fails, by its result or by a toolkit exception, leaves
            // the initial status as it was and the put goes on. One that ran out
            // of memory ends the put before anything changed, so that the next
            // put reads the initial status again.
            HRESULT read = E_FAIL;
            try {
                read = readProperty(record::kStatus.name, initialStatus.address());
            } catch (const std::bad_alloc&) {
                throw;
            } catch (...) {
                // A toolkit exception: the read failed.
            }
            TESSEL_RETURN_HR_IF(E_OUTOFMEMORY, read == E_OUTOFMEMORY);
            statusChanged = true;
        }
        return writeStatus(newVal, RecordWrite::StampAndAnnounce);
    });
}

STDMETHODIMP CMetaData::put_notes(BSTR newVal)
{
    return comCall(unknown(), [&] { return writeNotes(newVal, RecordWrite::StampAndAnnounce); });
}

namespace {

// Optional texts: an empty one is reported with S_FALSE and the caller's variable left alone.
HRESULT getOptional(const ScopedBstr& member, BSTR* value)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, value);
    TESSEL_RETURN_HR_IF(S_FALSE, member.empty());
    return comBoundary([&] {
        *value = ScopedBstr::copyOf(member.get()).release();
        return S_OK;
    });
}

} // namespace

STDMETHODIMP CMetaData::get_notes(BSTR* pVal)
{
    return getOptional(pendingNotes, pVal);
}

STDMETHODIMP CMetaData::get_originalHistory(BSTR* pVal)
{
    return getOptional(originalHistory, pVal);
}

} // namespace tessel
