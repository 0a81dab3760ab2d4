// History, notes and status of CMetaData. "History" is the pending entry, made
// afresh from the notes and the status change since the object was made,
// followed by the history as it stood then; repeated changes therefore replace
// the entry instead of adding entries.
#include "metadata/CMetaData.h"

#include "metadata/ClockTexts.h"
#include "metadata/MetaDataConstants.h"
#include "com/HResult.h"
#include "locale/ResourceStrings.h"
#include "locale/StringIds.h"

#include <cstddef>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessel {

namespace {

// A BSTR's text, its length as SysStringLen gives it; null is the empty text.
std::wstring_view textOf(BSTR text)
{
    return std::wstring_view(text ? text : L"", SysStringLen(text));
}

// The locale string that shows a status to the user.
UINT displayNameId(std::wstring_view status)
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

// Record fields as they stood before a change, written back when the change runs out of memory
// part-way, so that it leaves nothing of itself. A field that could not be read is left as the
// change left it. The values are read when the change starts (which may throw std::bad_alloc,
// before anything changed); putting them back is best effort, as it needs memory too.
class FieldsBefore {
public:
    FieldsBefore(CMetaData& metaData, std::initializer_list<const record::Property*> wanted)
        : metaData_(metaData), fields_(wanted), wanted_(wanted), spans_(wanted.size())
    {
        metaData_.readRecord(fields_, texts_, spans_.data());
    }

    void putBack() noexcept
    {
        for (std::size_t i = 0; i < wanted_.size(); ++i) {
            if (!spans_[i].read) {
                continue;
            }
            try {
                const std::wstring_view text = spans_[i].in(texts_);
                const ScopedBstr value(text.data(), static_cast<UINT>(text.size()));
                metaData_.writeRecord(*wanted_[i], value.get(), RecordWrite::Store);
            } catch (...) {
                // The field keeps what the change wrote: putting it back ran out of memory too.
                continue;
            }
        }
    }

private:
    CMetaData& metaData_;
    RecordFields fields_;
    std::vector<const record::Property*> wanted_;
    std::wstring texts_;
    std::vector<TextSpan> spans_;
};

} // namespace

HRESULT CMetaData::initHistory(BSTR text)
{
    originalHistory = ScopedBstr::copyOf(text);
    return writeRecord(record::kHistory, text, RecordWrite::Store);
}

HRESULT CMetaData::writeNotes(BSTR text, RecordWrite write)
{
    FieldsBefore before(*this, {&record::kHistory, &record::kModified});
    ScopedBstr notes = ScopedBstr::copyOf(text);
    std::swap(pendingNotes, notes);
    HRESULT written = E_FAIL;
    try {
        written = [&] {
            ScopedBstr composed;
            TESSEL_RETURN_IF_FAILED(composeHistory(composed.receive()));
            return writeRecord(record::kHistory, composed.get(), write);
        }();
    } catch (const std::bad_alloc&) {
        written = E_OUTOFMEMORY;
    } catch (...) {
        // A toolkit exception: the write failed, and E_FAIL stands for it.
    }
    if (written == E_OUTOFMEMORY) {
        std::swap(pendingNotes, notes);
        before.putBack();
    }
    return written;
}

HRESULT CMetaData::makeStatusHeader(ScopedBstr& header)
{
    // A user name or clock text that cannot be had leaves its part empty, the separators staying;
    // one that ran out of memory fails the header, which would otherwise name no one or the
    // system's user, or have no time.
    ScopedBstr user;
    if (factory) {
        TESSEL_RETURN_HR_IF(E_OUTOFMEMORY, factory->GetUsername(user.receive()) == E_OUTOFMEMORY);
    }
    ScopedBstr localDate;
    ScopedBstr localTime;
    ScopedBstr utcText;
    TESSEL_RETURN_HR_IF(E_OUTOFMEMORY,
                        clockTexts(localDate.receive(), localTime.receive(), utcText.receive()) == E_OUTOFMEMORY);
    std::wstring text = metadata::kHeaderOpen;
    text += user.c_str();
    text += metadata::kHeaderSeparator;
    appendClockText(text, localDate.c_str(), localTime.c_str(), utcText.c_str());
    text += metadata::kHeaderClose;
    header = ScopedBstr(text.c_str(), static_cast<UINT>(text.size()));
    return S_OK;
}

HRESULT CMetaData::writeStatus(BSTR text, RecordWrite write)
{
    // What can run out of memory before the first write is made first; a write that runs out
    // after it puts back what the status write changed.
    ScopedBstr header;
    TESSEL_RETURN_IF_FAILED(makeStatusHeader(header));
    FieldsBefore before(*this, {&record::kStatus, &record::kHistory, &record::kModified});
    bool renewed = false;
    HRESULT written = E_FAIL;
    try {
        written = [&] {
            TESSEL_RETURN_IF_FAILED(writeRecord(record::kStatus, text, write));
            std::swap(statusHeader, header);
            renewed = true;
            ScopedBstr composed;
            TESSEL_RETURN_IF_FAILED(composeHistory(composed.receive()));
            return writeRecord(record::kHistory, composed.get(), write);
        }();
    } catch (const std::bad_alloc&) {
        written = E_OUTOFMEMORY;
    } catch (...) {
        // A toolkit exception: the write failed, and E_FAIL stands for it.
    }
    if (written == E_OUTOFMEMORY) {
        if (renewed) {
            std::swap(statusHeader, header);
        }
        before.putBack();
    }
    return written;
}

HRESULT CMetaData::statusLine(std::wstring& line)
{
    line.clear();
    if (!statusChanged) {
        return S_OK;
    }
    ScopedBstr current;
    TESSEL_RETURN_IF_FAILED(get_Status(current.receive()));
    const std::wstring_view status = textOf(current.get());
    if (status == textOf(initialStatus.get())) {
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
    std::wstring entry(textOf(pendingNotes.get()));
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
        entry = textOf(statusHeader.get());
        entry += metadata::kLineEnd;
        entry += line;
        entry += metadata::kSeparatorLine;
    }
    entry += textOf(originalHistory.get());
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
