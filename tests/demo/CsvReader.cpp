/*
 * Splits CSV bytes into records of wide strings in a single pass, for tests that check an exported
 * report. The scan works on bytes and converts a field only once it is complete, which is sound
 * because no byte of a multi-byte UTF-8 character equals a comma, a quote or a line break.
 * Malformed text records a test failure and ends the scan with the records completed so far, so
 * callers should check the number of rows before they index them.
 */
#include "CsvReader.h"

#include "DemoRun.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace demotest {

namespace {

std::wstring wide(const std::string& bytes)
{
    // MultiByteToWideChar fails for a length of 0, which would report an empty field as bad UTF-8.
    if (bytes.empty()) {
        return {};
    }
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    EXPECT_GT(length, 0) << "a field is not UTF-8";
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, text.data(), length);
    return text;
}

} // namespace

std::vector<std::vector<std::wstring>> readCsv(const std::string& bytes)
{
    std::vector<std::vector<std::wstring>> records;
    std::size_t at = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::vector<std::wstring> record;
    std::string field;
    bool quoted = false;
    // Tells a field that was opened from one not yet begun, which an empty text cannot: input that
    // ends after "" still gives a record with one empty field.
    bool fieldStarted = false;
    while (at < bytes.size()) {
        const char c = bytes[at];
        if (quoted) {
            // Has to be tested before the closing quote, as both begin with the same character:
            // "a""b" reads as a"b.
            if (c == '"' && at + 1 < bytes.size() && bytes[at + 1] == '"') {
                field += '"';
                at += 2;
            } else if (c == '"') {
                quoted = false;
                ++at;
                if (at < bytes.size() && bytes[at] != ',' && bytes[at] != '\r') {
                    ADD_FAILURE() << "text after a closing quote at byte " << at;
                    return records;
                }
            } else {
                field += c;
                ++at;
            }
            continue;
        }
        if (c == '"' && !fieldStarted && field.empty()) {
            quoted = true;
            fieldStarted = true;
            ++at;
        } else if (c == ',') {
            record.push_back(wide(field));
            field.clear();
            fieldStarted = false;
            ++at;
        } else if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
            record.push_back(wide(field));
            records.push_back(std::move(record));
            record.clear();
            field.clear();
            fieldStarted = false;
            at += 2;
        } else if (c == '"' || c == '\r' || c == '\n') {
            ADD_FAILURE() << "a quote or a line break outside quotes at byte " << at;
            return records;
        } else {
            field += c;
            fieldStarted = true;
            ++at;
        }
    }
    EXPECT_FALSE(quoted) << "a quoted field is not closed";
    // Takes in a last record without its line break. After a final CR LF all three are empty, so
    // no extra record appears, while a text ending in a comma still gets its empty last field.
    if (fieldStarted || !field.empty() || !record.empty()) {
        record.push_back(wide(field));
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace demotest
